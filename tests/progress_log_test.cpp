// SPDX-License-Identifier: MIT
// The plain progress of a batch whose standard error is a log file: a whole line
// at each pace and one at the end, never rewritten in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>

#include "experiment/batch_progress.h"

namespace grumbolt {
namespace {

std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

TEST(ProgressLog, PlainLinesAtItsPaceAndOneAtTheEnd) {
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);
  {
    // A pace no test reaches: the updates write nothing, the end its line.
    ProgressLog log(pipe[1], std::chrono::hours(1));
    log.Start(4000, 4);
    log.Update(1, 1000, 1000);
    log.Update(3, 3000, 3000);
    EXPECT_EQ(Drain(pipe[0]), "");
    log.Finish();
    log.Finish();  // once only
    const std::string end = Drain(pipe[0]);
    EXPECT_TRUE(std::regex_match(
        end, std::regex("grumbolt: 3 von 4 Läufen fertig:  75 %, [0-9.]+ Mio\\. Runden/s, noch "
                        "0:00:00\n")))
        << end;
  }
  {
    // A pace of zero: a line for every update, each whole, none with a carriage return.
    ProgressLog log(pipe[1], std::chrono::seconds(0));
    log.Start(200, 2);
    log.Update(0, 100, 100);
    log.Update(2, 200, 200);
    log.Finish();
    const std::string lines = Drain(pipe[0]);
    EXPECT_TRUE(std::regex_match(
        lines, std::regex("grumbolt: 0 von 2 Läufen fertig:  50 %, [^\n]*\n"
                          "grumbolt: 2 von 2 Läufen fertig: 100 %, [^\n]*\n"
                          "grumbolt: 2 von 2 Läufen fertig: 100 %, [^\n]*noch 0:00:00\n")))
        << lines;
    EXPECT_EQ(lines.find('\r'), std::string::npos);
  }
  {
    // Never started (a sweep refused before its runs): nothing at the end.
    ProgressLog log(pipe[1]);
    log.Finish();
    EXPECT_EQ(Drain(pipe[0]), "");
  }
  ::close(pipe[0]);
  ::close(pipe[1]);
}

// The terminal's line hands its figures to the log where one is given, and shows
// nothing itself when standard error is no terminal.
TEST(ProgressLog, FedByTheBatchsProgress) {
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);
  ProgressLog log(pipe[1], std::chrono::seconds(0));
  {
    BatchProgress progress(pipe[1], false);
    progress.LogTo(log);
    progress.Start(10, 1);
    progress.Update(1, 10, 10);
  }
  const std::string lines = Drain(pipe[0]);
  EXPECT_TRUE(std::regex_match(lines, std::regex("grumbolt: 1 von 1 Läufen fertig: 100 %[^\n]*\n")))
      << lines;
  ::close(pipe[0]);
  ::close(pipe[1]);
}

}  // namespace
}  // namespace grumbolt
