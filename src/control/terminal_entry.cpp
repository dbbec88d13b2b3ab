// The program's run on the terminal, with the catching of every way out.
#include "control/terminal_entry.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "base/data_files.h"
#include "base/fatal_error.h"
#include "control/program.h"
#include "control/run_loop.h"
#include "control/session_record.h"
#include "graphics/graphics_device.h"
#include "screen/text_console.h"
#include "terminal/terminal_exit.h"
#include "terminal/terminal_port.h"

namespace grumbolt {

namespace {

int RunSession(std::optional<std::uint64_t> seed, SessionRecord& session) {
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
  if (std::printf("%s\n", kClosingLine) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "grumbolt: Ausgabe auf das Terminal fehlgeschlagen: %s\n",
                 std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

int RunInTerminal(std::optional<std::uint64_t> seed, const ExperimentOptions& options) {
  SessionRecord session;
  // Before the terminal is taken, so that a file that cannot be opened is said
  // plainly, with nothing else on the screen.
  if (!OpenSession(session, options)) return 1;
  return EndSession(session, RunSession(seed, session));
}

}  // namespace grumbolt
