// The program's entry: the command line, the check for a terminal, then the run.
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "control/batch_run.h"
#include "control/command_line.h"
#include "control/terminal_entry.h"

int main(int argc, char** argv) {
  using grumbolt::CommandLine;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const CommandLine command = grumbolt::ParseCommandLine(arguments);
  switch (command.action) {
    case CommandLine::Action::kHelp:
      std::fputs(grumbolt::HelpText().c_str(), stdout);
      return 0;
    case CommandLine::Action::kVersion:
      std::fputs(grumbolt::VersionText().c_str(), stdout);
      return 0;
    case CommandLine::Action::kUsageError:
      std::fputs(grumbolt::UsageText(command.error).c_str(), stderr);
      return 2;
    case CommandLine::Action::kRun:
      break;
  }
  if (command.experiment.batch) return grumbolt::RunBatch(command.seed, command.experiment);
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs(grumbolt::kNeedsTerminalMessage, stderr);
    return 1;
  }
  return grumbolt::RunInTerminal(command.seed, command.experiment);
}
