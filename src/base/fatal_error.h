// SPDX-License-Identifier: MIT
// The one error that ends the program at once: a console that cannot be written,
// or an opened file that cannot be read or closed. The entry point catches it,
// gives the terminal back, reports it on standard error and exits non-zero.
#pragma once

#include <stdexcept>

namespace grumbolt {

class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A terminal the program cannot work in, found out as it starts: only the reason is
// told, since no run has been shown.
class UnusableTerminal : public FatalError {
 public:
  using FatalError::FatalError;
};

}  // namespace grumbolt
