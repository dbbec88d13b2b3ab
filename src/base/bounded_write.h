// SPDX-License-Identifier: MIT
// Writing bytes whole to a descriptor that may block (a terminal, a pipe, a FIFO)
// in a way that answers an ending signal at once: the write that waits for room
// gives up instead of holding the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grumbolt {

// How long the way out may still wait for room after an ending signal, counted
// from the signal: the rows and lines due go out where the reader takes them, and
// a reader that takes nothing holds the program no longer than this.
inline constexpr std::int64_t kEndingGraceNanos = 50'000'000;

enum class AfterEndingSignal : std::uint8_t {
  kStop,   // write nothing more (the terminal's frames: the way out redraws nothing)
  kGrace,  // go on while room comes within the grace (rows, seed lines)
};

struct WriteOutcome {
  enum class End : std::uint8_t { kDone, kStopped, kFailed };
  End end = End::kDone;
  int error = 0;            // the errno of a failed write
  std::size_t written = 0;  // bytes written before the end
};

// Writes all of bytes, retrying partial and interrupted writes and waiting for room
// on a non-blocking descriptor, until an ending signal says otherwise. rowPieces:
// each write carries at most PIPE_BUF bytes and ends after a line end, so that on a
// pipe every write is one atomic piece of whole lines.
WriteOutcome WriteWhole(int fd, std::string_view bytes, AfterEndingSignal after,
                        bool rowPieces = false) noexcept;

// Writes as much of bytes as the descriptor takes now, retrying interrupted and
// partial writes, and stops at the first write that takes nothing (a full
// non-blocking descriptor, or an error): never waits. Returns the bytes written.
std::size_t WriteWhatFits(int fd, std::string_view bytes) noexcept;

// The longest start of bytes, at most limit long, that ends after a '\n'; all of
// bytes when it fits; the first line whole when even that is longer than limit.
std::size_t RowPieceLength(std::string_view bytes, std::size_t limit) noexcept;

}  // namespace grumbolt
