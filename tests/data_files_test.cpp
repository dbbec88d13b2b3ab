// SPDX-License-Identifier: MIT
// The data files' lookup: the current directory first, then the installed data
// directory found from the executable's own path.
#include "base/data_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "support/temp_directory.h"

namespace grumbolt {
namespace {

// Checks how the directory of a data file is chosen, from pure string work up to real files. First
// the installed directory is derived from an executable's path, then the running process looks up
// its own path. The lookup itself runs twice: over made-up directory lists, with a predicate in
// place of the disk, and over two temporary directories. In the lists an empty string is the
// current directory; as the result of InstalledDataDirectory it means that none is known.
TEST(DataFiles, TheInstalledDirectoryIsBesideTheExecutablesDirectory) {
  const struct {
    const char* executable;
    const char* expected;
  } cases[] = {
      {"/usr/bin/grumbolt", "/usr/share/grumbolt"},
      {"/usr/local/bin/grumbolt", "/usr/local/share/grumbolt"},
      {"/home/u/moved prefix/bin/grumbolt", "/home/u/moved prefix/share/grumbolt"},
      {"/bin/grumbolt", "/share/grumbolt"},
      {"/grumbolt", "/share/grumbolt"},
      {"grumbolt", ""},
      {"bin/grumbolt", ""},
      {"", ""},
  };
  // The file name and the directory above it are replaced by share/grumbolt:
  // "/usr/local/bin/grumbolt" gives "/usr/local/share/grumbolt". "/grumbolt" has no directory left
  // to drop and still gives "/share/grumbolt". A relative path yields an empty string.
  for (const auto& c : cases) {
    EXPECT_EQ(InstalledDataDirectory(c.executable), c.expected) << c.executable;
  }
}

TEST(DataFiles, TheOwnExecutableIsThisTestProgram) {
  const std::string path = OwnExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(PathExists(path));
  // Ties the test to the binary's file name, so renaming the test target breaks it.
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "grumbolt_tests");
}

// The lookup order: which files exist where, and the directory the name is read from.
TEST(DataFiles, TheCurrentDirectoryComesFirstThenTheInstalledOne) {
  const std::vector<std::string> both = DataDirectories("/p/share/grumbolt");
  ASSERT_EQ(both, (std::vector<std::string>{"", "/p/share/grumbolt"}));
  // An unknown installed directory adds no second entry; the list holds just the current
  // directory.
  ASSERT_EQ(DataDirectories(""), std::vector<std::string>{""});
  const struct {
    const char* label;
    std::vector<std::string> directories;
    std::set<std::string> existing;
    const char* expected;
  } cases[] = {
      {"only here", both, {"readme.txt"}, ""},
      {"only installed", both, {"/p/share/grumbolt/readme.txt"}, "/p/share/grumbolt"},
      {"both: the current directory wins",
       both,
       {"readme.txt", "/p/share/grumbolt/readme.txt"},
       ""},
      {"neither: the current directory, which reports it missing", both, {}, ""},
      {"no installed directory known", DataDirectories(""), {"/p/share/grumbolt/readme.txt"}, ""},
      {"another name does not count",
       both,
       {"README.TXT", "/p/share/grumbolt/readme.txt"},
       "/p/share/grumbolt"},
  };
  for (const auto& c : cases) {
    // The predicate sees joined paths: "readme.txt" for the empty directory, then
    // "/p/share/grumbolt/readme.txt". The set compares exactly, so README.TXT is no match.
    const std::string found =
        DirectoryHolding(c.directories, "readme.txt",
                         [&c](const std::string& path) { return c.existing.contains(path); });
    EXPECT_EQ(found, c.expected) << c.label;
  }
}

// The same order on real files: the readme viewer and the driver files look the
// installed directory up only for a file the current directory lacks.
TEST(DataFiles, RealFilesAreFoundInOrderAndADanglingLinkCountsAsMissing) {
  testing::TempDirectory here;
  testing::TempDirectory installed;
  const std::vector<std::string> directories = {here.Path(), installed.Path()};
  installed.Write("BRAILLE.BGI", "x");
  EXPECT_EQ(DirectoryHolding(directories, "BRAILLE.BGI"), installed.Path());
  // The name now exists in the first directory but its target does not, so the check has to follow
  // the link for the search to move on.
  ASSERT_EQ(::symlink("/no/such/file", here.File("BRAILLE.BGI").c_str()), 0);
  EXPECT_EQ(DirectoryHolding(directories, "BRAILLE.BGI"), installed.Path());
  ::unlink(here.File("BRAILLE.BGI").c_str());
  here.Write("BRAILLE.BGI", "y");
  EXPECT_EQ(DirectoryHolding(directories, "BRAILLE.BGI"), here.Path());
  // No directory holds this name; the result is then the first directory, not an empty string.
  EXPECT_EQ(DirectoryHolding(directories, "SIXEL.BGI"), here.Path());
  // An empty directory must add no slash, or the name would point into the root directory.
  EXPECT_EQ(PathInDirectory("", "readme.txt"), "readme.txt");
  EXPECT_EQ(PathInDirectory("/a/", "readme.txt"), "/a/readme.txt");
  EXPECT_EQ(PathInDirectory("/a", "readme.txt"), "/a/readme.txt");
}

}  // namespace
}  // namespace grumbolt
