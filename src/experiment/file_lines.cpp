// SPDX-License-Identifier: MIT
// Lines of a file, read a block at a time.
#include "experiment/file_lines.h"

#include <unistd.h>

#include <cerrno>

namespace grumbolt {

// Hands out lines as views into one buffer, refilled from the descriptor only when no newline is
// left past at_. Each turn of the loop either returns or reads another block.
bool FileLines::Next(std::string_view& line, bool& whole, std::uint64_t& end) {
  while (true) {
    const std::size_t newline = buffer_.find('\n', at_);
    if (newline != std::string::npos) {
      line = std::string_view(buffer_).substr(at_, newline - at_);
      whole = true;
      offset_ += newline + 1 - at_;
      at_ = newline + 1;
      end = offset_;
      return true;
    }
    if (eof_) {
      if (at_ >= buffer_.size()) return false;
      line = std::string_view(buffer_).substr(at_);
      whole = false;
      offset_ += buffer_.size() - at_;
      at_ = buffer_.size();
      end = offset_;
      return true;
    }
    // Bytes already handed out go first, so the buffer holds just the unfinished line and one more
    // block.
    buffer_.erase(0, at_);
    at_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + block_);
    ssize_t n = 0;
    while ((n = ::read(fd_, buffer_.data() + had, block_)) < 0 && errno == EINTR) {
    }
    if (n < 0) {
      // A failed read counts as the end, so bytes still held come out as a last line with whole
      // false.
      error_ = errno;
      n = 0;
    }
    buffer_.resize(had + static_cast<std::size_t>(n));
    eof_ = n == 0;
  }
}

}  // namespace grumbolt
