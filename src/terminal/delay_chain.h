// SPDX-License-Identifier: MIT
// Where a wait ends: waits that follow one another closely keep their sum of time,
// however late each wake-up is.
#pragma once

#include <cstdint>

namespace grumbolt {

// The last wait, in monotonic nanoseconds: the deadline it had and the time it
// returned (late by however long the system took to wake the program).
struct DelayChain {
  bool started = false;
  std::int64_t lastDeadline = 0;
  std::int64_t lastReturn = 0;
};

// A wait called within kSlack after the last one returned (the program did little in
// between) follows on from that one's deadline, as long as it is no more than kMaxLag
// behind it: the lateness of a wake-up is then made up by the waits after it instead
// of adding up. Any other wait counts from now.
inline constexpr std::int64_t kDelayChainSlack = 5'000'000;
inline constexpr std::int64_t kDelayChainMaxLag = 100'000'000;

inline std::int64_t DelayDeadline(const DelayChain& chain, std::int64_t now, std::int64_t length) {
  const bool followsOn = chain.started && now - chain.lastReturn <= kDelayChainSlack &&
                         now - chain.lastDeadline <= kDelayChainMaxLag;
  return (followsOn ? chain.lastDeadline : now) + length;
}

}  // namespace grumbolt
