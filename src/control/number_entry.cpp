// SPDX-License-Identifier: MIT
// The key loop of number entry and the forming of its result.
#include "control/number_entry.h"

#include "base/keys.h"
#include "control/tips_switches.h"

namespace grumbolt {

namespace {

constexpr std::size_t kMaxEntryLength = 255;

// The second codes of Down, Up, Left and Right; a typed capital P, H, K or M is
// taken for one as well, and the key after it read in its place.
bool IsCursorKeyCode(std::uint8_t key) {
  return key == 'P' || key == 'H' || key == 'K' || key == 'M';
}

// Whether the digits, read as one unsigned decimal number of any length, lie within
// the limits; the number itself in *number when they do.
bool EntryWithin(std::string_view digits, std::uint16_t minimum, std::uint16_t maximum,
                 std::uint16_t* number) {
  std::size_t first = 0;
  while (first < digits.size() && digits[first] == '0') ++first;
  const std::string_view significant = digits.substr(first);
  // More than five significant digits is above 65535 and so above every maximum.
  if (significant.size() > 5) return false;
  std::uint32_t n = 0;
  for (char d : significant) n = n * 10 + static_cast<std::uint32_t>(d - '0');
  if (n < minimum || n > maximum) return false;
  *number = static_cast<std::uint16_t>(n);
  return true;
}

}  // namespace

std::string DropLastChar(std::string_view text) {
  if (text.empty()) return std::string();
  return std::string(text.substr(0, text.size() - 1));
}

void ReadNumber(RunRecord& run, ViewRecord& view, PromptState& state, std::uint16_t minimum,
                std::uint16_t maximum, std::uint16_t defaultValue) {
  TextConsole& c = view.console;
  std::string entryText;
  entryText.reserve(kMaxEntryLength);
  std::uint8_t key = 0;
  do {
    key = c.ReadKey();
    if (IsCursorKeyCode(key)) key = c.ReadKey();
    if (key >= '0' && key <= '9') {
      if (entryText.size() < kMaxEntryLength) entryText.push_back(static_cast<char>(key));
      c.WriteChar(key);
    } else if (key == keys::kBackspace) {
      entryText = DropLastChar(entryText);
      // In column 1 the moves left are ignored: the blank lands in column 1 and the
      // cursor comes back to it.
      c.GotoXY(c.WhereX() - 1, c.WhereY());
      c.WriteChar(' ');
      c.GotoXY(c.WhereX() - 1, c.WhereY());
    } else if (key == keys::kEnter) {
      // The loop ends below.
    } else if (key == keys::kEsc) {
      run.flags.quitRequested = true;
    } else if (key == keys::kReset) {
      run.flags.resetRequested = true;
    } else if (key == keys::kRecordingSwitch || key == keys::kPauseSwitch ||
               key == keys::kSilentSwitch) {
      ToggleSwitch(run, view, key);
    } else {
      ShowNextTip(view, state);
    }
  } while (key != keys::kEnter && !run.flags.resetRequested && !run.flags.quitRequested);

  // Formed also after Esc or "r": the caller stores it before it tests the flags.
  std::uint16_t number = 0;
  if (entryText.empty()) {
    state.value = defaultValue;
    c.WriteChar(' ');
    c.WriteNumber(defaultValue, 0);
  } else if (EntryWithin(entryText, minimum, maximum, &number)) {
    state.value = number;
  } else {
    // The typed digits stay on the screen although the default replaced them.
    state.value = defaultValue;
  }
  c.NewLine();
}

}  // namespace grumbolt
