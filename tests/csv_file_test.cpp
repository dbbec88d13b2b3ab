// SPDX-License-Identifier: MIT
// The CSV file against other processes and the system's limits: a lock another
// process holds (the rows wait, an ending signal ends the program at once), a write
// cut short by a file size limit (every whole row that fit is kept), and one file
// under two names.
#include "session/csv_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "experiment/batch_mode.h"
#include "support/child_process.h"
#include "support/temp_directory.h"

namespace grumbolt {
namespace {

using testing::ChildProcess;
using testing::FileContents;
using testing::TempDirectory;

// The whole lines of text that end within its first limit bytes.
std::string WholeLinesWithin(const std::string& text, std::size_t limit) {
  const std::size_t end = text.substr(0, limit).rfind('\n');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

CsvRow RowOfRound(std::int64_t round) {
  return {1, 99, {60, 25, 376, 374, 150}, round, 400, 350, 170};
}

// The file's record lock, taken by this process: another process's lock of the file
// is refused while it lives (a record lock belongs to its process). The process lets
// it go when it closes any opening of the file, so the file is read through this one.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // Waits while the program under test holds it for one write.
    while (::fcntl(fd_, F_SETLKW, &whole) != 0 && errno == EINTR) {
    }
  }
  ~HeldLock() { ::close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  std::string Contents() const {
    std::string bytes;
    char buffer[65536];
    for (ssize_t n;
         (n = ::pread(fd_, buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int fd_;
};

// One byte from fd within the seconds; 0 when none came.
char Receive(int fd, int seconds) {
  struct pollfd watched {
    fd, POLLIN, 0
  };
  char byte = 0;
  if (::poll(&watched, 1, seconds * 1000) != 1 || ::read(fd, &byte, 1) != 1) return 0;
  return byte;
}

void Send(int fd, char byte) {
  ASSERT_EQ(::write(fd, &byte, 1), 1);
}

// Two pipes between a test and the child it forks: the child tells each step it
// reaches and waits to be let on; the test waits for the step, then lets it on.
class Handshake {
 public:
  Handshake() { opened_ = ::pipe(toChild_) == 0 && ::pipe(toParent_) == 0; }
  ~Handshake() {
    for (const int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  Handshake(const Handshake&) = delete;
  Handshake& operator=(const Handshake&) = delete;
  bool Opened() const { return opened_; }
  // In the child: the step told, and the test's word waited for.
  bool Tell(char step) {
    char go = 0;
    return ::write(toParent_[1], &step, 1) == 1 && ::read(toChild_[0], &go, 1) == 1;
  }
  // In the test: the child's next step, 0 when none came within the seconds.
  char Await(int seconds) { return Receive(toParent_[0], seconds); }
  void LetOn(char word) { Send(toChild_[1], word); }

 private:
  int toChild_[2] = {-1, -1};
  int toParent_[2] = {-1, -1};
  bool opened_ = false;
};

// While another process holds the lock, Flush comes back at once with the rows still
// in the buffer, so that a run goes on; once the lock is let go the rows follow, the
// header first; rows added in one block wait the same way.
void RowsWaitForTheLock(bool inOneBlock) {
  TempDirectory dir;
  const std::string path = dir.File("rows.csv");
  Handshake steps;
  ASSERT_TRUE(steps.Opened());
  std::string expected = kCsvHeader;
  for (int round = 0; round < 1000; ++round) AppendCsvLine(expected, RowOfRound(round));
  ChildProcess child([&] {
    CsvFile file(path);
    if (!steps.Tell('o')) return 10;
    if (inOneBlock) {
      file.AddRows(std::string_view(expected).substr(std::string_view(kCsvHeader).size()));
    } else {
      for (int round = 0; round < 1000; ++round) file.Add(RowOfRound(round));
    }
    file.Flush();
    if (!steps.Tell('f')) return 11;
    return file.Finish().empty() ? 0 : 12;
  });
  ASSERT_EQ(steps.Await(30), 'o') << "the file did not open";
  {
    const HeldLock lock(path);
    steps.LetOn('l');
    ASSERT_EQ(steps.Await(30), 'f') << "Flush waited for the lock another process holds";
    EXPECT_EQ(lock.Contents(), "") << "written under another process's lock";
  }
  steps.LetOn('r');
  EXPECT_EQ(child.Wait(30), 0);
  EXPECT_EQ(FileContents(path), expected);
}

TEST(CsvFile, RowsWaitWhileAnotherProcessHoldsTheLock) {
  for (const bool inOneBlock : {false, true}) {
    SCOPED_TRACE(inOneBlock ? "in one block" : "one by one");
    RowsWaitForTheLock(inOneBlock);
  }
}

// Rows held for a lock that is never let go would grow without bound: past a few
// megabytes they go out without it, still whole rows, and the rest follows at the end.
TEST(CsvFile, RowsHeldPastTheirBoundGoOutWithoutTheLock) {
  TempDirectory dir;
  const std::string path = dir.File("rows.csv");
  Handshake steps;
  ASSERT_TRUE(steps.Opened());
  constexpr int kRows = 200000;  // about 7 MiB
  std::string expected = kCsvHeader;
  for (int round = 0; round < kRows; ++round) AppendCsvLine(expected, RowOfRound(round));
  ChildProcess child([&] {
    CsvFile file(path);
    if (!steps.Tell('o')) return 10;
    for (int round = 0; round < kRows; ++round) file.Add(RowOfRound(round));
    if (!steps.Tell('a')) return 11;
    return file.Finish().empty() ? 0 : 12;
  });
  ASSERT_EQ(steps.Await(30), 'o') << "the file did not open";
  {
    const HeldLock lock(path);
    steps.LetOn('l');
    ASSERT_EQ(steps.Await(60), 'a') << "the rows waited for the lock without bound";
    const std::string written = lock.Contents();
    EXPECT_GE(written.size(), std::size_t{4} << 20) << "more rows held than the bound";
    EXPECT_LT(written.size(), expected.size());
    EXPECT_EQ(written, expected.substr(0, written.size())) << "not the rows' start";
    EXPECT_EQ(written.back(), '\n') << "a cut row";
    steps.LetOn('r');
    // The last write waits a while for the lock, then goes without it too.
    EXPECT_EQ(child.Wait(60), 0);
  }
  EXPECT_EQ(FileContents(path), expected);
}

ExperimentOptions BatchOptions(const std::string& csv) {
  const CommandLine command = ParseCommandLine(std::vector<std::string_view>{
      "--batch", "--seed", "9", "--every", "1", "--rounds", "1000000000", "--csv", csv});
  EXPECT_EQ(command.action, CommandLine::Action::kRun) << command.error;
  return command.experiment;
}

// The batch under an ending signal while another process holds its file's lock, from
// before the opening or from the middle of the rows: it ends with the signal's status
// instead of waiting for the lock, and the file ends with a whole row.
TEST(CsvFile, AnEndingSignalEndsTheWaitForAHeldLock) {
  struct Case {
    const char* what;
    bool lockedFromTheStart;
    int signal;
  };
  const Case cases[] = {
      {"locked before the opening, SIGTERM", true, SIGTERM},
      {"locked before the opening, SIGINT", true, SIGINT},
      {"locked midway, SIGTERM", false, SIGTERM},
      {"locked midway, SIGHUP", false, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory dir;
    const std::string path = dir.File("rows.csv");
    std::unique_ptr<HeldLock> lock;
    if (c.lockedFromTheStart) lock = std::make_unique<HeldLock>(path);
    // Blocked until the batch's handlers take it: a signal sent early waits for them.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, c.signal);
    sigset_t before;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &ending, &before), 0);
    const ExperimentOptions options = BatchOptions(path);
    ChildProcess batch([&] { return RunBatch(9, options); });
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!lock) {
      for (int wait = 0; wait < 3000 && FileContents(path).size() < 100000; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_GE(FileContents(path).size(), 100000u) << "no rows came";
      lock = std::make_unique<HeldLock>(path);
    }
    // Long enough for the batch to be waiting on the lock, or holding rows back.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::kill(batch.Pid(), c.signal), 0);
    EXPECT_EQ(batch.Wait(30), 128 + c.signal) << "the batch did not end on the signal";
    lock.reset();
    const std::string rows = FileContents(path);
    EXPECT_TRUE(rows.empty() || rows.back() == '\n') << "a cut row at the end";
  }
}

// The rows after the header in blocks of whole rows of at least size bytes each.
std::vector<std::string> RowBlocks(const std::string& rows, std::size_t size) {
  std::vector<std::string> blocks;
  for (std::size_t at = 0; at < rows.size();) {
    const std::size_t last = rows.find('\n', at + size - 1);
    const std::size_t end = last == std::string::npos ? rows.size() : last + 1;
    blocks.push_back(rows.substr(at, end - at));
    at = end;
  }
  return blocks;
}

// A write over the file size limit keeps every whole row that fit, the header first,
// however the limit falls between the buffer's writes; a header alone is kept too.
// The same for rows added in blocks, which are written from where they are.
TEST(CsvFile, AFailedWriteKeepsEveryWholeRowThatFit) {
  struct Case {
    const char* what;
    rlim_t limit;
    std::string header;
    std::string line;       // each line added (empty: rows of rounds 0, 1, ...)
    std::size_t block = 0;  // the rows added in blocks this large (0: one at a time)
  };
  const std::string summaryHeader(240, 's');
  const Case cases[] = {
      {"rows, within the first row", 100, kCsvHeader, ""},
      {"rows, 1 KiB", 1024, kCsvHeader, ""},
      {"rows, 3 KiB", 3 * 1024, kCsvHeader, ""},
      {"rows, 7 KiB", 7 * 1024, kCsvHeader, ""},
      {"rows, 64 KiB", 64 * 1024, kCsvHeader, ""},
      {"long lines, the header alone fits", 300, summaryHeader + "\n", std::string(99, 'x') + "\n"},
      {"long lines, 2 KiB", 2048, summaryHeader + "\n", std::string(99, 'x') + "\n"},
      {"blocks of rows, within the header", 20, kCsvHeader, "", 16 * 1024},
      {"blocks of rows, within the first block", 5000, kCsvHeader, "", 16 * 1024},
      {"blocks of rows, within the third block", 40 * 1024, kCsvHeader, "", 16 * 1024},
      {"small blocks of rows, 7 KiB", 7 * 1024, kCsvHeader, "", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory dir;
    const std::string path = dir.File("limited.csv");
    std::string all = c.header;
    for (int k = 0; k < 5000; ++k) {
      if (c.line.empty()) {
        AppendCsvLine(all, RowOfRound(k));
      } else {
        all += c.line;
      }
    }
    ChildProcess writer([&] {
      const struct rlimit limit { c.limit, c.limit };
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
      CsvFile file(path, c.header);
      try {
        const std::string rows = all.substr(c.header.size());
        for (const std::string& block :
             c.block > 0 ? RowBlocks(rows, c.block) : std::vector<std::string>{}) {
          file.AddRows(block);
        }
        for (int k = 0; k < 5000 && c.block == 0; ++k) {
          if (c.line.empty()) {
            file.Add(RowOfRound(k));
          } else {
            file.AddLine(c.line);
          }
        }
      } catch (const FatalError&) {
        return 0;
      }
      return file.Finish().empty() ? 11 : 0;
    });
    EXPECT_EQ(writer.Wait(30), 0);
    EXPECT_EQ(FileContents(path), WholeLinesWithin(all, c.limit));
  }
}

// Two openings of one file, by device and inode whatever the names; the null device
// takes both. Abandoned, a file the opening made is gone, one that was there stays.
TEST(CsvFile, OneFileUnderTwoNames) {
  TempDirectory dir;
  const std::string file = dir.Write("f.csv", "");
  std::filesystem::create_symlink(file, dir.File("link.csv"));
  std::filesystem::create_hard_link(file, dir.File("hard.csv"));
  std::filesystem::create_directory(dir.File("sub"));
  dir.Write("g.csv", "");
  struct Case {
    std::string first, second;
    bool same;
  };
  const Case cases[] = {
      {file, file, true},
      {file, dir.Path() + "/./f.csv", true},
      {file, dir.File("sub/../f.csv"), true},
      {file, dir.File("link.csv"), true},
      {file, dir.File("hard.csv"), true},
      {file, dir.File("g.csv"), false},
      {"/dev/null", "/dev/null", false},
      {file, "/dev/null", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " and " + c.second);
    CsvFile first(c.first);
    CsvFile second(c.second);
    EXPECT_EQ(first.SameFileAs(second), c.same);
    EXPECT_EQ(second.SameFileAs(first), c.same);
    first.Abandon();
    second.Abandon();
  }
  EXPECT_EQ(FileContents(file), "") << "an abandoned file written to";
  const std::string fresh = dir.File("fresh.csv");
  CsvFile made(fresh);
  made.Abandon();
  EXPECT_FALSE(std::filesystem::exists(fresh)) << "a file the abandoned opening made stays";
  const std::string kept = dir.Write("kept.csv", "");
  CsvFile existing(kept);
  existing.Abandon();
  EXPECT_TRUE(std::filesystem::exists(kept)) << "an abandoned opening removed a file it found";
}

}  // namespace
}  // namespace grumbolt
