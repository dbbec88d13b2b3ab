// SPDX-License-Identifier: MIT
// A file read a block at a time and handed out line by line, with the offset after
// each line, so that files of any length are read in little memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace grumbolt {

class FileLines {
 public:
  // Reads block bytes at a time.
  explicit FileLines(int fd, std::size_t block = std::size_t{1} << 20) : fd_(fd), block_(block) {}
  // The next line without its end, valid until the next call; whole is false for a
  // last line without an end; end is the offset after it. False at the end.
  bool Next(std::string_view& line, bool& whole, std::uint64_t& end);
  // The errno of a read that failed (the lines end there), or 0.
  int Error() const { return error_; }

 private:
  int fd_;
  std::size_t block_;
  std::string buffer_;
  std::size_t at_ = 0;
  std::uint64_t offset_ = 0;
  bool eof_ = false;
  int error_ = 0;
};

}  // namespace grumbolt
