// SPDX-License-Identifier: MIT
// Whole writes that answer an ending signal: row pieces for pipes, and a write held
// on a full pipe that gives up within the grace once the signal has come.
#include "base/bounded_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "base/ending_signals.h"

namespace grumbolt {
namespace {

using namespace std::chrono_literals;

TEST(RowPieces, EndAfterALineEndAndFitTheLimit) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t limit;
    std::size_t length;
  };
  const Case cases[] = {
      {"all of it when it fits", "1,2\n3,4\n", 16, 8},
      {"exactly the limit", "1,2\n3,4\n", 8, 8},
      {"the whole rows that fit", "1,2\n3,4\n5,6\n", 9, 8},
      {"one row that fits", "1,2\n3,4\n", 7, 4},
      {"a first row longer than the limit: whole", "12345678\n9\n", 4, 9},
      {"no line end at all: everything", "1234567", 4, 7},
      {"nothing", "", 4, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RowPieceLength(c.bytes, c.limit), c.length) << c.name;
}

// A pipe with a reading end nobody reads, filled up: the next write waits.
struct FullPipe {
  int read = -1;
  int write = -1;
  FullPipe() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("no pipe");
    read = fds[0];
    write = fds[1];
    ::fcntl(write, F_SETFL, ::fcntl(write, F_GETFL) | O_NONBLOCK);
    const std::string filler(4096, 'f');
    while (::write(write, filler.data(), filler.size()) > 0) {
    }
    ::fcntl(write, F_SETFL, ::fcntl(write, F_GETFL) & ~O_NONBLOCK);
  }
  ~FullPipe() {
    ::close(read);
    ::close(write);
  }
};

// Rows, each ending in a line end, many pipes' worth.
std::string Rows() {
  std::string rows;
  while (rows.size() < (1u << 20)) rows += "1,42,100,7,8,9\n";
  return rows;
}

TEST(WholeWrites, AWriteHeldOnAFullPipeAnswersAnEndingSignal) {
  for (const AfterEndingSignal after : {AfterEndingSignal::kStop, AfterEndingSignal::kGrace}) {
    EndingSignals signals;
    FullPipe pipe;
    const std::string rows = Rows();
    const pthread_t writer = ::pthread_self();
    std::chrono::steady_clock::time_point sent;
    std::thread sender([&] {
      std::this_thread::sleep_for(50ms);  // the write has started waiting by then
      sent = std::chrono::steady_clock::now();
      ::pthread_kill(writer, SIGTERM);  // to the thread held in the write
    });
    const WriteOutcome outcome = WriteWhole(pipe.write, rows, after, true);
    const auto took = std::chrono::steady_clock::now() - sent;
    sender.join();
    EXPECT_EQ(outcome.end, WriteOutcome::End::kStopped);
    EXPECT_EQ(outcome.written, 0u) << "the pipe had no room";
    EXPECT_EQ(EndingSignal(), SIGTERM);
    // Generous: the grace is 50 ms; a busy machine may take a while to run the writer.
    EXPECT_LT(took, 5s);
  }
}

TEST(WholeWrites, AfterTheSignalARowsReaderStillGetsWhatItTakes) {
  EndingSignals signals;
  ::raise(SIGTERM);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string rows = "1,42,0,1,2,3\n1,42,100,4,5,6\n";
  EXPECT_EQ(WriteWhole(fds[1], rows, AfterEndingSignal::kGrace, true).end,
            WriteOutcome::End::kDone);
  EXPECT_EQ(WriteWhole(fds[1], rows, AfterEndingSignal::kStop).end, WriteOutcome::End::kStopped)
      << "a frame after the signal is not begun";
  std::string got(rows.size() + 1, '\0');
  EXPECT_EQ(::read(fds[0], got.data(), got.size()), static_cast<ssize_t>(rows.size()));
  EXPECT_EQ(got.substr(0, rows.size()), rows);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(WholeWrites, AFailureTellsItsReason) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ::sigaction(SIGPIPE, &ignore, &previous);
  const WriteOutcome outcome = WriteWhole(fds[1], "1,2\n", AfterEndingSignal::kGrace, true);
  ::sigaction(SIGPIPE, &previous, nullptr);
  ::close(fds[1]);
  EXPECT_EQ(outcome.end, WriteOutcome::End::kFailed);
  EXPECT_EQ(outcome.error, EPIPE);
}

}  // namespace
}  // namespace grumbolt
