// SPDX-License-Identifier: MIT
// The program's run on the terminal, with the catching of every way out.
#include "app/terminal_entry.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "base/bounded_write.h"
#include "base/data_files.h"
#include "base/ending_signals.h"
#include "base/fatal_error.h"
#include "control/program.h"
#include "control/run_loop.h"
#include "graphics/graphics_device.h"
#include "screen/text_console.h"
#include "session/session_record.h"
#include "terminal/terminal_exit.h"
#include "terminal/terminal_port.h"

namespace grumbolt {

namespace {

int RunSession(std::optional<std::uint64_t> seed, const SettingPresets& presets,
               SessionRecord& session) {
  SignalWatch signals;
  try {
    // Everything that draws lives in this block: leaving it, however, destroys the
    // port, which gives the terminal back before anything is reported.
    TerminalPort port(STDIN_FILENO, STDOUT_FILENO, signals);
    TextConsole console(port);
    GraphicsDevice graphics(port);
    Program program(console, graphics);
    // readme.txt and the driver files: the current directory first, then the data
    // directory of the installation this program was started from.
    program.dataDirectories = DataDirectories(InstalledDataDirectory(OwnExecutablePath()));
    graphics.SetDriverDirectories(program.dataDirectories);
    program.random.fixedSeed = seed;
    program.presets = presets;
    program.session = &session;
    port.StartProbe();  // the answers come in while the program runs
    RunLoop(program);
    port.Finish();
  } catch (const TerminalExit& exit) {
    return exit.status;
  } catch (const UnusableTerminal& error) {
    std::fprintf(stderr, "grumbolt: %s\n", error.what());
    session.seeds.clear();  // no run was shown, so there is none to see again
    return 1;
  } catch (const FatalError& error) {
    std::fprintf(stderr, "grumbolt: %s\n", error.what());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "grumbolt: interner Fehler: %s\n", error.what());
    return 1;
  }
  // The closing line stands on the normal screen, the terminal given back; if even
  // this write fails, the end is a failed console write like any other.
  const std::string closing = std::string(kClosingLine) + "\n";
  const WriteOutcome written = WriteWhole(STDOUT_FILENO, closing, AfterEndingSignal::kGrace);
  if (written.end == WriteOutcome::End::kFailed) {
    if (written.error == EIO) return ExitStatusForSignal(SIGHUP);  // the terminal went away
    std::fprintf(stderr, "grumbolt: Ausgabe auf das Terminal fehlgeschlagen: %s\n",
                 std::strerror(written.error));
    return 1;
  }
  // A signal at the very end still ends the program as a signal does.
  return EndingSignal() != 0 ? ExitStatusForSignal(EndingSignal()) : 0;
}

}  // namespace

int RunInTerminal(std::optional<std::uint64_t> seed, const ExperimentOptions& options) {
  // From before the file is opened (a named pipe's opening waits for its reader) to
  // the last byte of the way out: a second signal cannot cut the rows or the seed
  // lines short.
  EndingSignals endingSignals(EndingSignals::Afterwards::kHoldToTheEnd);
  SessionRecord session;
  // Before the terminal is taken, so that a file that cannot be opened is said
  // plainly, with nothing else on the screen.
  if (!OpenSession(session, options.csvPath, options.every)) return StatusOfFailedOpen();
  return EndSession(session, RunSession(seed, DialogPresets(options), session));
}

}  // namespace grumbolt
