// SPDX-License-Identifier: MIT
// A pseudo-terminal for tests and benchmarks of the terminal port: the port (or a
// child process) works on its slave side, a thread reads everything written there
// so that no write ever blocks on a full buffer, and the test types into the master
// side. Waits end at deadlines in time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace grumbolt::testing {

class PseudoTerminal {
 public:
  // kKept: the output is kept for Take and WaitFor. kCounted: only counted, for a
  // benchmark that writes far more than is worth keeping.
  enum class Output : std::uint8_t { kKept, kCounted };

  explicit PseudoTerminal(int columns = 80, int rows = 25, Output output = Output::kKept)
      : keep_(output == Output::kKept) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    slaveName_ = ::ptsname(master_);
    slave_ = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw std::runtime_error("no pseudo-terminal slave");
    Resize(columns, rows);
    ::tcgetattr(slave_, &original_);
    reader_ = std::thread([this] { ReadLoop(); });
  }
  ~PseudoTerminal() {
    stop_ = true;
    reader_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int Slave() const { return slave_; }
  int Master() const { return master_; }
  // The slave's path, for a child process to open as its controlling terminal.
  const std::string& SlaveName() const { return slaveName_; }
  // The settings the slave side had when it was opened, and has now.
  const termios& Original() const { return original_; }
  termios Current() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
  }
  std::uint64_t BytesRead() const { return bytesRead_.load(); }

  void Resize(int columns, int rows, int widthPixels = 0, int heightPixels = 0) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_xpixel = static_cast<unsigned short>(widthPixels);
    size.ws_ypixel = static_cast<unsigned short>(heightPixels);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  void Type(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("typing failed");
    }
  }
  // Hangs the terminal up, as closing its window does.
  void HangUp() {
    stop_ = true;
    reader_.join();
    ::close(master_);
    master_ = -1;
    stop_ = false;
    reader_ = std::thread([] {});
  }

  // Everything written since the last Take, once the output has settled: a frame
  // goes out in one write but may reach the reader in pieces, and what WaitFor saw
  // may be only its first part.
  std::string Take() {
    Settle();
    std::lock_guard lock(mutex_);
    std::string out;
    out.swap(output_);
    return out;
  }
  // Waits until nothing more has arrived for 20 ms (a second at most).
  void Settle() {
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    std::uint64_t seen = BytesRead();
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const std::uint64_t now = BytesRead();
      if (now == seen) return;
      seen = now;
    }
  }
  // Waits until the output written since the last Take holds text.
  bool WaitFor(std::string_view text) {
    return WaitUntil([&] {
      std::lock_guard lock(mutex_);
      return output_.find(text) != std::string::npos;
    });
  }
  // Whether everything typed has been read on the slave side, and a wait for it.
  // Bytes typed are on their way to the slave side for a while after the write to
  // the master returns, where FIONREAD does not count them; a poll of the slave side
  // takes them in first, so that nothing readable means nothing left on the way.
  bool TypedIsRead() const {
    pollfd fd{slave_, POLLIN, 0};
    return ::poll(&fd, 1, 0) == 0;
  }
  bool WaitUntilTypedIsRead() {
    return WaitUntil([&] { return TypedIsRead(); });
  }
  // A wait until count bytes typed wait unread on the slave side (raw input: a line
  // being edited is not counted).
  bool WaitUntilTypedArrived(std::size_t count) {
    return WaitUntil([&] {
      pollfd fd{slave_, POLLIN, 0};
      int waiting = 0;
      return ::poll(&fd, 1, 0) > 0 && ::ioctl(slave_, FIONREAD, &waiting) == 0 &&
             static_cast<std::size_t>(waiting) >= count;
    });
  }

 private:
  using Clock = std::chrono::steady_clock;
  // Generous: a wait ends as soon as its state is there, and a loaded machine may
  // take a while to get there.
  static constexpr auto kWaitLimit = std::chrono::seconds(10);

  bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kWaitLimit;
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  void ReadLoop() {
    while (!stop_) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 5) <= 0) continue;
      char buffer[1 << 16];
      const ssize_t n = (fd.revents & POLLIN) != 0 ? ::read(master_, buffer, sizeof buffer) : 0;
      if (n <= 0) {
        // Hung up, or no slave open at the moment: nothing to read until one opens.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (keep_) {
        std::lock_guard lock(mutex_);
        output_.append(buffer, static_cast<std::size_t>(n));
      }
      bytesRead_ += static_cast<std::uint64_t>(n);
    }
  }

  const bool keep_;
  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
  termios original_{};
  std::thread reader_;
  std::atomic<bool> stop_ = false;
  std::atomic<std::uint64_t> bytesRead_ = 0;
  std::mutex mutex_;
  std::string output_;
};

}  // namespace grumbolt::testing
