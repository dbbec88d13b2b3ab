// SPDX-License-Identifier: MIT
// The progress line against a terminal that takes nothing: its output stopped, or
// its reader fallen behind.
#include "experiment/batch_progress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

namespace grumbolt {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A pseudo-terminal whose master side the test alone reads, when it chooses to.
class UnreadTerminal {
 public:
  UnreadTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    name_ = ::ptsname(master_);
    slave_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw std::runtime_error("no pseudo-terminal slave");
  }
  ~UnreadTerminal() {
    ::close(slave_);
    ::close(master_);
  }
  UnreadTerminal(const UnreadTerminal&) = delete;
  UnreadTerminal& operator=(const UnreadTerminal&) = delete;

  int Slave() const { return slave_; }
  const std::string& Name() const { return name_; }
  void Type(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("typing failed");
    }
  }
  // Whether a write on the slave side would find room now.
  bool TakesOutput() const {
    pollfd room{slave_, POLLOUT, 0};
    return ::poll(&room, 1, 0) == 1 && (room.revents & POLLOUT) != 0;
  }
  // Everything written so far that the master side has not yet read.
  std::string Drain() {
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) {
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + 10s;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A terminal that takes nothing costs the line, never the sweep's time: the update
// comes back at once, and once the terminal takes output again the line does too.
TEST(BatchProgress, ATerminalThatTakesNothingNeverHoldsAnUpdate) {
  struct Case {
    const char* name;
    std::function<void(UnreadTerminal&)> stop;
    std::function<void(UnreadTerminal&)> resume;
  };
  const Case cases[] = {
      {"output stopped (Ctrl-S)", [](UnreadTerminal& t) { t.Type("\x13"); },
       [](UnreadTerminal& t) { t.Type("\x11"); }},
      {"the reader fallen behind (its buffer full)",
       [](UnreadTerminal& t) {
         const int fd = ::open(t.Name().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
         const std::string chunk(4096, 'x');
         while (::write(fd, chunk.data(), chunk.size()) > 0) {
         }
         ::close(fd);
       },
       [](UnreadTerminal& t) { t.Drain(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnreadTerminal terminal;
    // Until it stays so: a full buffer's bytes move on to the master side for a while.
    ASSERT_TRUE(WaitUntil([&] {
      c.stop(terminal);
      return !terminal.TakesOutput();
    }));
    BatchProgress progress(terminal.Slave(), true);
    progress.Start(100, 4);
    auto update = std::async(std::launch::async, [&] { progress.Update(1, 25, 25); });
    // Ten seconds stand for "for ever": an update that waits for the terminal
    // waits until it is resumed below.
    EXPECT_EQ(update.wait_for(10s), std::future_status::ready) << "the update waited";
    c.resume(terminal);
    update.wait();
    std::string shown;
    EXPECT_TRUE(WaitUntil([&] {
      progress.Update(2, 50, 50);
      shown += terminal.Drain();
      return shown.find("2 von 4 Läufen fertig") != std::string::npos;
    })) << "the line did not come back: "
        << shown;
  }
}

}  // namespace
}  // namespace grumbolt
