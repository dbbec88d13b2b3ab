// The meadow set-up, the bare rules and the drained pseudo-terminal.
#include "bench_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "meadow/meadow.h"
#include "screen/status_panel.h"

namespace grumbolt::bench {

void SetUpMeadow(Program& p, int width, int height) {
  p.settings.delayMs = 0;
  p.settings.fieldWidth = static_cast<std::uint8_t>(width);
  p.settings.fieldHeight = static_cast<std::uint8_t>(height);
  p.random.Seed(kMeadowSeed);
  p.roundCount = 0;
  p.actionCount = 1;
  p.history.sampleCount = 0;
  p.history.sampleInterval = 1;
  // The dialog's defaults: a quarter and one of the cells grass, a third of the
  // rest rabbits, a fifth of what is left then foxes.
  const auto cells = static_cast<std::uint16_t>(width * height);
  const auto grass = static_cast<std::uint16_t>(cells / 4 + 1);
  const auto rabbits = static_cast<std::uint16_t>((cells - grass) / 3);
  const auto foxes = static_cast<std::uint16_t>((cells - grass - rabbits) / 5);
  p.population = {grass, rabbits, foxes};
  ClearGrid(p);
  p.console.TextBackground(0);
  p.console.ClrScr();
  PlaceSpecies(p, grass, kGrass);
  PlaceSpecies(p, rabbits, kRabbit);
  PlaceSpecies(p, foxes, kFox);
  ShowStatus(p, "", 0);
  p.console.TextBackground(0);
  p.console.CursorHidden();
}

BareMeadow::BareMeadow(const Program& p)
    : width_(p.settings.fieldWidth),
      height_(p.settings.fieldHeight),
      stride_(p.settings.fieldHeight + 2u),
      cells_((width_ + 2) * stride_, kEmpty),
      random_(p.random) {
  for (std::uint32_t x = 1; x <= width_; ++x) {
    for (std::uint32_t y = 1; y <= height_; ++y) {
      cells_[x * stride_ + y] = p.grid.At(static_cast<int>(x), static_cast<int>(y));
    }
  }
}

bool BareMeadow::SameField(const MeadowGrid& grid) const {
  for (std::uint32_t x = 1; x <= width_; ++x) {
    for (std::uint32_t y = 1; y <= height_; ++y) {
      if (cells_[x * stride_ + y] != grid.At(static_cast<int>(x), static_cast<int>(y))) {
        return false;
      }
    }
  }
  return true;
}

DrainedTerminal::DrainedTerminal(int columns, int rows) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, slaveName_, sizeof slaveName_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &size);
  reader_ = std::thread([this] { Drain(); });
}

DrainedTerminal::~DrainedTerminal() {
  stop_ = true;
  reader_.join();
  if (slave_ >= 0) ::close(slave_);
  ::close(master_);
}

int DrainedTerminal::Slave() {
  if (slave_ < 0) {
    slave_ = ::open(slaveName_, O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw std::runtime_error(std::string("no terminal ") + slaveName_);
  }
  return slave_;
}

void DrainedTerminal::Drain() {
  char buffer[1 << 16];
  while (!stop_) {
    pollfd master{master_, POLLIN, 0};
    if (::poll(&master, 1, 10) <= 0) continue;
    if ((master.revents & POLLIN) == 0) {
      // Hung up (no slave open at the moment): nothing to read until one opens.
      ::usleep(1000);
      continue;
    }
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) bytesRead_ += static_cast<std::uint64_t>(n);
  }
}

}  // namespace grumbolt::bench
