// SPDX-License-Identifier: MIT
// The settings dialog run on a script of keys. Header only.
#pragma once

#include <string>

#include "control/intro_dialog.h"
#include "testing/screen_helpers.h"

namespace grumbolt::testing {

// Runs the dialog on the keys; true when it returned, false when it stopped waiting
// for a key the script lacks (the screen then shows that moment).
inline bool RunDialog(TestProgram& t, const std::string& keys) {
  t.port.AddKeys(keys);
  try {
    IntroAndSettings(t.program);
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

}  // namespace grumbolt::testing
