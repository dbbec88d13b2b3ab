// SPDX-License-Identifier: MIT
// The graphics driver files: the shipped one, each way a file can fail the checks,
// and what InitGraph reports for a missing or invalid file.
#include "graphics/driver_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "graphics/braille_adapter.h"
#include "graphics/graphics_device.h"
#include "support/temp_directory.h"
#include "testing/graphics_probe.h"
#include "testing/headless_port.h"

namespace grumbolt {
namespace {

using testing::ShippedBrailleDriver;
using testing::ShippedDriverDirectory;
using testing::TempDirectory;

// Checks the graphics driver file at two levels. LoadDriverFile is given a directory and an
// adapter and returns a code, with the geometry on success; InitGraph is then run on a headless
// port to see how the same codes reach GraphResult, the message and the screen state. Code 0 is
// success, -3 a file not found, -4 one whose content or kind is refused, and -12 one that cannot
// be opened. Most broken contents are made from one valid text by a single change, so that each
// refusal has one cause.
const BrailleAdapter kBraille;

// The base of the content cases: the tables derive variants from it and expect it to pass
// unchanged, so an edit here must keep it valid and keep the pieces that WithLine looks for.
constexpr std::string_view kValid =
    "GRUMBOLT GRAPHICS DRIVER 1\n"
    "adapter=BRAILLE\n"
    "width=160\n"
    "height=100\n"
    "cell-width=2\n"
    "cell-height=4\n";

// kValid with one line replaced (by nothing: removed).
std::string WithLine(std::string_view from, std::string_view to) {
  // The piece need not be a whole line: "=BRAILLE" changes just the adapter's value. Only the
  // first match is replaced.
  std::string text(kValid);
  const std::size_t at = text.find(from);
  // A piece that is not found would otherwise leave the valid text unchanged, and the case would
  // no longer try what its label says.
  if (at == std::string::npos) throw std::logic_error("no such line");
  text.replace(at, from.size(), to);
  return text;
}

// A valid file padded with comment lines to exactly the given size.
std::string PaddedTo(std::size_t size) {
  std::string text(kValid);
  // Each comment line costs two bytes beyond its dashes, for '#' and the line end, and has at most
  // 70 dashes. With 100 bytes to fill, the first line takes 72 and the second 28, that is 26
  // dashes. A single byte left over becomes an empty line, so the size is met exactly. A size
  // below that of kValid returns kValid as it is.
  while (text.size() < size) {
    const std::size_t room = size - text.size();
    text += room >= 2 ? "#" + std::string(std::min<std::size_t>(room - 2, 70), '-') + "\n" : "\n";
  }
  return text;
}

TEST(DriverFile, TheShippedBrailleDriverIsValid) {
  // Loads the shipped file through the same checks as the made-up ones, so a change to the file or
  // to the adapter's geometry that leaves the two apart shows up here.
  const DriverCheck check = LoadDriverFile(ShippedDriverDirectory(), kBraille);
  EXPECT_EQ(check.code, 0);
  EXPECT_EQ(check.geometry, kBrailleGeometry);
  const auto description = ParseDriverFile(ShippedBrailleDriver());
  ASSERT_TRUE(description.has_value());
  EXPECT_EQ(description->adapter, "BRAILLE");
}

struct ContentCase {
  const char* what;
  std::string text;
  std::int16_t code;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ContentCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const ContentCase& c, std::ostream* os) {
  *os << c.what;
}

class DriverFileContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(DriverFileContent, IsAcceptedOrRefusedAsInvalid) {
  TempDirectory dir;
  dir.Write("BRAILLE.BGI", GetParam().text);
  const DriverCheck check = LoadDriverFile(dir.Path(), kBraille);
  EXPECT_EQ(check.code, GetParam().code) << GetParam().what;
  // The geometry is compared only for accepted files; nothing is asked of it after a refusal.
  if (GetParam().code == 0) {
    EXPECT_EQ(check.geometry, kBrailleGeometry);
  }
}

// Some refusals concern form, not value: 0000160 equals 160 but has too many digits, and a second
// width=160 is refused although it agrees with the first. The NUL case passes the length 10, nine
// characters and the NUL, because a string built from the literal alone would stop before the NUL
// and be valid.
INSTANTIATE_TEST_SUITE_P(
    Contents, DriverFileContent,
    ::testing::Values(
        ContentCase{"the plain form", std::string(kValid), 0},
        ContentCase{"CR LF line ends, no end on the last line",
                    "GRUMBOLT GRAPHICS DRIVER 1\r\nadapter=BRAILLE\r\nwidth=160\r\n"
                    "height=100\r\ncell-width=2\r\ncell-height=4",
                    0},
        ContentCase{
            "keys in another order, blanks, comments and empty lines",
            "GRUMBOLT GRAPHICS DRIVER 1\n# comment\n\n  cell-height = 4\t\n"
            "height=100\ncell-width=2\nwidth=160\n   # indented comment\nadapter= BRAILLE\n",
            0},
        ContentCase{"exactly the largest size", PaddedTo(kMaxDriverFileBytes), 0},
        ContentCase{"one byte too large", PaddedTo(kMaxDriverFileBytes + 1), -4},
        ContentCase{"empty", "", -4},
        ContentCase{"no header", WithLine("GRUMBOLT GRAPHICS DRIVER 1\n", ""), -4},
        ContentCase{"another version", WithLine("DRIVER 1\n", "DRIVER 2\n"), -4},
        ContentCase{"header in lower case",
                    WithLine("GRUMBOLT GRAPHICS DRIVER 1", "grumbolt graphics driver 1"), -4},
        ContentCase{"header with more after it", WithLine("DRIVER 1\n", "DRIVER 1 x\n"), -4},
        ContentCase{"a blank line before the header", "\n" + std::string(kValid), -4},
        ContentCase{"another adapter", WithLine("=BRAILLE", "=SIXEL"), -4},
        ContentCase{"the adapter in lower case", WithLine("=BRAILLE", "=braille"), -4},
        ContentCase{"no adapter name", WithLine("=BRAILLE", "="), -4},
        ContentCase{"width 0", WithLine("width=160", "width=0"), -4},
        ContentCase{"width beyond any range", WithLine("width=160", "width=99999"), -4},
        ContentCase{"width with too many digits", WithLine("width=160", "width=0000160"), -4},
        ContentCase{"width the adapter cannot show", WithLine("width=160", "width=161"), -4},
        ContentCase{"a negative height", WithLine("height=100", "height=-100"), -4},
        ContentCase{"a letter in a number", WithLine("height=100", "height=1O0"), -4},
        ContentCase{"an empty value", WithLine("height=100", "height="), -4},
        ContentCase{"cells of another size", WithLine("cell-width=2", "cell-width=3"), -4},
        ContentCase{"cells sized by the font, which Braille dots never are",
                    WithLine("cell-width=2", "cell-width=0"), -4},
        ContentCase{"cell size out of range", WithLine("cell-height=4", "cell-height=65"), -4},
        ContentCase{"a key missing", WithLine("cell-height=4\n", ""), -4},
        ContentCase{"a key twice", std::string(kValid) + "width=160\n", -4},
        ContentCase{"an unknown key", std::string(kValid) + "colours=16\n", -4},
        ContentCase{"a line without '='", std::string(kValid) + "load driver\n", -4},
        ContentCase{"a NUL byte", WithLine("width=160", std::string("width=160\0", 10)), -4},
        ContentCase{"a byte above ASCII", WithLine("=BRAILLE", "=BR\xc3\x84ILLE"), -4}));

TEST(DriverFile, AMissingFileOrDirectoryIsNotFound) {
  TempDirectory dir;
  EXPECT_EQ(LoadDriverFile(dir.Path(), kBraille).code, -3);
  EXPECT_EQ(LoadDriverFile(dir.File("no-such-directory"), kBraille).code, -3);
  // A file where a directory is expected.
  dir.Write("plain", "x");
  // Here the path fails because a parent is no directory, a different system error from a name
  // that does not exist, yet the code must be the same.
  EXPECT_EQ(LoadDriverFile(dir.File("plain"), kBraille).code, -3);
  // A link that leads nowhere.
  std::filesystem::create_symlink(dir.File("nowhere"), dir.File("BRAILLE.BGI"));
  EXPECT_EQ(LoadDriverFile(dir.Path(), kBraille).code, -3);
}

TEST(DriverFile, ALinkToAValidFileIsFollowed) {
  TempDirectory dir;
  dir.Write("real.txt", kValid);
  // The relative target is resolved from the link's own directory, so the current directory of the
  // test run does not matter.
  std::filesystem::create_symlink("real.txt", dir.File("BRAILLE.BGI"));
  EXPECT_EQ(LoadDriverFile(dir.Path(), kBraille).code, 0);
}

TEST(DriverFile, SomethingOtherThanARegularFileIsInvalid) {
  {
    TempDirectory dir;
    // The name exists, so this is not -3; the kind of the entry has to be looked at, not just its
    // presence.
    std::filesystem::create_directory(dir.File("BRAILLE.BGI"));
    EXPECT_EQ(LoadDriverFile(dir.Path(), kBraille).code, -4);
  }
  {
    // A pipe with no writer must be refused, not waited on.
    TempDirectory dir;
    // Opening a pipe for reading normally blocks until a writer comes, so a loader that did so
    // would hang the test run instead of failing it.
    ASSERT_EQ(::mkfifo(dir.File("BRAILLE.BGI").c_str(), 0600), 0);
    EXPECT_EQ(LoadDriverFile(dir.Path(), kBraille).code, -4);
  }
}

TEST(DriverFile, AFileThatCannotBeOpenedIsAnInputOutputError) {
  TempDirectory dir;
  // The link points to itself, so resolving it ends in a loop error. That is neither a missing
  // file nor bad content, and unlike file permissions it stops the superuser too.
  std::filesystem::create_symlink("BRAILLE.BGI", dir.File("BRAILLE.BGI"));
  EXPECT_EQ(LoadDriverFile(dir.Path(), kBraille).code, -12);
}

TEST(DriverFile, AnUnreadableFileIsAnInputOutputError) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempDirectory dir;
  const std::string path = dir.Write("BRAILLE.BGI", kValid);
  // The permissions are taken away only after the content is written; the content is valid, so the
  // code can come only from the failed open.
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  EXPECT_EQ(LoadDriverFile(dir.Path(), kBraille).code, -12);
}

struct InitCase {
  const char* what;
  // No value and an empty string differ: the first leaves the directory empty and gives -3, the
  // second would create an empty file, which is refused with -4.
  std::optional<std::string> content;  // none: no file at all
  std::int16_t code;
  const char* text;
};

void PrintTo(const InitCase& c, std::ostream* os) {
  *os << c.what;
}

class InitGraphDriverFile : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitGraphDriverFile, ReportsTheFileByName) {
  TempDirectory dir;
  if (GetParam().content) dir.Write("BRAILLE.BGI", *GetParam().content);
  HeadlessPort port;
  GraphicsDevice graphics(port);
  SetDriverDirectory(graphics, dir.Path());
  std::int16_t driver = 0;
  std::int16_t mode = -1;
  // The empty path makes InitGraph use the directory set above.
  graphics.InitGraph(driver, mode, "");

  const std::int16_t code = graphics.GraphResult();
  EXPECT_EQ(code, GetParam().code) << GetParam().what;
  EXPECT_EQ(graphics.GraphErrorMsg(code), GetParam().text);
  // The driver goes in as 0 and comes back as the Braille driver even when its file is missing or
  // invalid.
  EXPECT_EQ(driver, kBrailleDriver);
  // A failed start must leave the port out of graphics and show no frame; a successful one shows
  // exactly one.
  EXPECT_EQ(port.InGraphics(), code == 0);
  EXPECT_EQ(port.GraphicsFrames(), code == 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, InitGraphDriverFile,
                         ::testing::Values(InitCase{"valid", std::string(kValid), 0, "No error"},
                                           InitCase{"missing", std::nullopt, -3,
                                                    "Device driver file not found (BRAILLE.BGI)"},
                                           InitCase{"invalid", WithLine("=BRAILLE", "=SIXEL"), -4,
                                                    "Invalid device driver file (BRAILLE.BGI)"}));

// Several driver directories: the first that holds the file is used, even when its
// file is invalid; with none holding it, the file is missing as before.
TEST(InitGraph, TheFirstDriverDirectoryThatHoldsTheFileIsUsed) {
  // Present but refused, which tells a search by presence from one that goes on until a file is
  // valid.
  const std::string invalid = WithLine("=BRAILLE", "=SIXEL");
  const struct {
    const char* label;
    std::optional<std::string> here, installed;
    std::int16_t code;
  } cases[] = {
      {"only installed", std::nullopt, std::string(kValid), 0},
      {"both valid", std::string(kValid), std::string(kValid), 0},
      {"an invalid file here wins", invalid, std::string(kValid), -4},
      {"neither", std::nullopt, std::nullopt, -3},
  };
  for (const auto& c : cases) {
    TempDirectory here;
    TempDirectory installed;
    if (c.here) here.Write("BRAILLE.BGI", *c.here);
    if (c.installed) installed.Write("BRAILLE.BGI", *c.installed);
    HeadlessPort port;
    GraphicsDevice graphics(port);
    // The order of the list is the order of the search.
    graphics.SetDriverDirectories({here.Path(), installed.Path()});
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    graphics.InitGraph(driver, mode, "");
    const std::int16_t code = graphics.GraphResult();
    EXPECT_EQ(code, c.code) << c.label;
    // The message gives the bare file name, whichever directories were searched.
    if (code == -3) {
      EXPECT_EQ(graphics.GraphErrorMsg(code), "Device driver file not found (BRAILLE.BGI)");
    }
  }
}

TEST(InitGraph, AGivenPathIsSearchedInsteadOfTheDriverDirectory) {
  TempDirectory empty;
  HeadlessPort port;
  GraphicsDevice graphics(port);
  SetDriverDirectory(graphics, empty.Path());
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  graphics.InitGraph(driver, mode, ShippedDriverDirectory());
  EXPECT_EQ(graphics.GraphResult(), 0);
  // The first call changed the driver through its reference, so it is set back to 0 for an equal
  // start. The second call must fail: a path given once is not remembered, and the empty one leads
  // back to the directory without a file.
  driver = 0;
  graphics.InitGraph(driver, mode, "");
  EXPECT_EQ(graphics.GraphResult(), -3);
}

TEST(InitGraph, TheEmptyPathWithNoDirectorySetIsTheCurrentDirectory) {
  TempDirectory dir;
  dir.Write("BRAILLE.BGI", kValid);
  // The current directory belongs to the whole process, so it is saved here and put back right
  // after InitGraph. No assertion that could return early stands in between, and the temporary
  // directory is left before it is destroyed.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  HeadlessPort port;
  GraphicsDevice graphics(port);
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  graphics.InitGraph(driver, mode, "");
  std::filesystem::current_path(before);
  EXPECT_EQ(graphics.GraphResult(), 0);
}

}  // namespace
}  // namespace grumbolt
