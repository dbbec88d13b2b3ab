// SPDX-License-Identifier: MIT
// The terminal's file descriptors under stress: writes that come back short, are
// interrupted or find the reader gone; reads at every outcome; input that arrives
// faster than the program takes it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "base/fatal_error.h"
#include "support/pseudo_terminal.h"
#include "terminal/terminal_io.h"
#include "terminal/terminal_port.h"

namespace grumbolt {
namespace {

using namespace std::chrono_literals;

// A pipe with the smallest buffer the system allows, so a big write comes back short.
struct SmallPipe {
  int read = -1;
  int write = -1;
  explicit SmallPipe(bool nonBlockingWrite) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("no pipe");
    read = fds[0];
    write = fds[1];
    ::fcntl(write, F_SETPIPE_SZ, 4096);
    if (nonBlockingWrite) ::fcntl(write, F_SETFL, ::fcntl(write, F_GETFL) | O_NONBLOCK);
  }
  ~SmallPipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  void CloseRead() {
    ::close(read);
    read = -1;
  }
};

// A reader that takes the pipe's bytes slowly, in small pieces, until the end.
class SlowReader {
 public:
  explicit SlowReader(int fd) : thread_([this, fd] { Run(fd); }) {}
  ~SlowReader() {
    if (thread_.joinable()) thread_.join();
  }
  std::string Finish() {
    thread_.join();
    return received_;
  }

 private:
  void Run(int fd) {
    // The test's signals are for the writer.
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    char buffer[700];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return;
      received_.append(buffer, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(50us);
    }
  }
  std::string received_;
  std::thread thread_;
};

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  return bytes;
}

TEST(TerminalWrites, AFrameArrivesWholeThroughShortWrites) {
  const std::string frame = Pattern(1 << 20);
  for (const bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
    SmallPipe pipe(nonBlocking);
    SlowReader reader(pipe.read);
    WriteAll(pipe.write, frame);
    ::close(pipe.write);
    pipe.write = -1;
    EXPECT_TRUE(reader.Finish() == frame) << "the frame was torn";
  }
}

std::atomic<int> gInterruptions = 0;

TEST(TerminalWrites, AFrameArrivesWholeWhileSignalsInterruptTheWrites) {
  // A handler without SA_RESTART: every signal that hits the blocked write cuts it short.
  struct sigaction action {};
  action.sa_handler = [](int) { ++gInterruptions; };
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  ::sigaction(SIGALRM, &action, &previous);
  itimerval every{{0, 200}, {0, 200}};
  ::setitimer(ITIMER_REAL, &every, nullptr);

  const std::string frame = Pattern(1 << 20);
  SmallPipe pipe(false);
  SlowReader reader(pipe.read);
  EXPECT_NO_THROW(WriteAll(pipe.write, frame));
  itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigaction(SIGALRM, &previous, nullptr);
  ::close(pipe.write);
  pipe.write = -1;
  EXPECT_TRUE(reader.Finish() == frame) << "the frame was torn";
  EXPECT_GT(gInterruptions, 0) << "no signal came during the write";
}

TEST(TerminalWrites, AWriteToAVanishedReaderFailsInsteadOfKillingTheProgram) {
  SignalWatch signals;  // ignores SIGPIPE, as the program does
  SmallPipe pipe(false);
  pipe.CloseRead();
  EXPECT_THROW(WriteAll(pipe.write, "frame"), FatalError);
  EXPECT_FALSE(TryWriteAll(pipe.write, "undo"));
}

TEST(TerminalReads, EachOutcomeOfARead) {
  struct Case {
    const char* name;
    std::string written;  // before the read; "" writes nothing
    bool closeWriter;
    ReadOutcome outcome;
  };
  const Case cases[] = {
      {"bytes waiting", "abc", false, ReadOutcome::kBytes},
      {"nothing waiting", "", false, ReadOutcome::kNothing},
      {"the other end gone", "", true, ReadOutcome::kClosed},
      {"bytes, then the other end gone", "xy", true, ReadOutcome::kBytes},
  };
  for (const Case& c : cases) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    if (!c.written.empty()) {
      ASSERT_EQ(::write(fds[1], c.written.data(), c.written.size()),
                static_cast<ssize_t>(c.written.size()));
    }
    if (c.closeWriter) ::close(fds[1]);
    std::string into = "kept:";
    EXPECT_EQ(ReadAvailable(fds[0], into), c.outcome) << c.name;
    EXPECT_EQ(into, "kept:" + c.written) << c.name;
    ::close(fds[0]);
    if (!c.closeWriter) ::close(fds[1]);
  }
  // A descriptor that cannot be read at all counts as a terminal gone.
  const int directory = ::open(".", O_RDONLY | O_DIRECTORY);
  std::string into;
  EXPECT_EQ(ReadAvailable(directory, into), ReadOutcome::kClosed);
  ::close(directory);
}

// Keys typed (or pasted) far faster than the program takes them: what waits is
// bounded to fifteen keys, the newest kept, and the terminal stays responsive.
TEST(TerminalInput, KeysTypedAheadAreBoundedAndTheNewestKept) {
  testing::PseudoTerminal pty;
  SignalWatch signals;
  TerminalPort port(pty.Slave(), pty.Slave(), signals);
  constexpr std::size_t kTyped = 1 << 18;
  std::string keys = "first";
  keys.resize(kTyped - 14, 'k');
  keys += "0123456789last";  // distinct, so that their order shows
  std::atomic<bool> typed = false;
  std::thread typist([&] {
    std::string_view left = keys;
    while (!left.empty()) {
      const ssize_t n = ::write(pty.Master(), left.data(), std::min<std::size_t>(left.size(), 512));
      if (n <= 0) break;
      left.remove_prefix(static_cast<std::size_t>(n));
    }
    typed = true;
  });
  // The program is busy with delays and never reads a key meanwhile.
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (!typed && std::chrono::steady_clock::now() < giveUp) port.Delay(2);
  ASSERT_TRUE(typed) << "the typist was held up for good";
  // The last bytes taken in.
  const auto drained = std::chrono::steady_clock::now() + 10s;
  while (!pty.TypedIsRead() && std::chrono::steady_clock::now() < drained) port.Delay(1);
  ASSERT_TRUE(pty.TypedIsRead()) << "the port stopped reading";
  typist.join();

  std::string waiting;
  while (port.KeyAvailable()) waiting.push_back(static_cast<char>(port.ReadKeyByte()));
  EXPECT_EQ(waiting, keys.substr(keys.size() - TypeAhead::kMostKeys));
}

}  // namespace
}  // namespace grumbolt
