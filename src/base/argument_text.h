// SPDX-License-Identifier: MIT
// Arguments of the command line as messages show them, and options' spellings:
// shared by the entry's own options and the experiment's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace grumbolt {

// An argument echoed in a message, with every byte but printable ASCII replaced,
// so that a command line cannot send a control code or sequence to the terminal.
std::string Printable(std::string_view text);
// A path of this system shown whole (its UTF-8 as it is, however long), only the
// control characters masked as "?", C1 ones included.
std::string ShownPath(std::string_view path);
// Whether argument spells the option name: 0 for the name alone, the start of the
// value for "name=value" (an option that takes a value only); nothing otherwise.
std::optional<std::size_t> SpelledAs(std::string_view argument, std::string_view name,
                                     bool takesValue);

}  // namespace grumbolt
