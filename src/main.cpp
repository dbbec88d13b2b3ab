// SPDX-License-Identifier: MIT
// The program's entry: the command line, the check for a terminal, then the run.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/own_terminal.h"
#include "app/terminal_entry.h"
#include "base/data_files.h"
#include "base/standard_descriptors.h"
#include "experiment/batch_mode.h"
#include "experiment/design_file.h"
#include "experiment/sweep_join.h"

namespace {

// Writes the help or version text: exit status 0, or 1 with a message when it
// cannot be written (a full disk, a pipe closed at its other end).
int WriteOut(const std::string& text) {
  // A closed pipe is reported like any other failed write, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "grumbolt: Ausgabe fehlgeschlagen: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  grumbolt::TakeClosedStandardDescriptors();
  using grumbolt::CommandLine;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const CommandLine command = grumbolt::ParseCommandLine(arguments);
  switch (command.action) {
    case CommandLine::Action::kHelp:
      return WriteOut(
          grumbolt::HelpText(grumbolt::InstalledDataDirectory(grumbolt::OwnExecutablePath())));
    case CommandLine::Action::kVersion:
      return WriteOut(grumbolt::VersionText());
    case CommandLine::Action::kUsageError:
      std::fputs(grumbolt::UsageText(command.error).c_str(), stderr);
      return 2;
    case CommandLine::Action::kJoin:
      return grumbolt::RunJoin(command.joinFiles, command.joinStats);
    case CommandLine::Action::kRun:
      break;
  }
  if (command.experiment.batch) {
    grumbolt::ExperimentOptions options = command.experiment;
    if (options.designPath) {
      std::string text;
      if (const std::string error = grumbolt::ReadDesignText(*options.designPath, text);
          !error.empty()) {
        std::fprintf(stderr, "grumbolt: %s\n", error.c_str());
        return 1;
      }
      if (const std::string error = grumbolt::LoadDesign(options, text); !error.empty()) {
        std::fputs(grumbolt::UsageText(error).c_str(), stderr);
        return 2;
      }
    }
    return grumbolt::RunBatch(command.seed, options);
  }
  // Rows written to the terminal would run over the field, as with "--csv -".
  if (const auto& csv = command.experiment.csvPath; csv && grumbolt::NamesOwnTerminal(*csv)) {
    std::fputs(grumbolt::UsageText(grumbolt::OwnTerminalRefusal(*csv)).c_str(), stderr);
    return 2;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs(grumbolt::kNeedsTerminalMessage, stderr);
    return 1;
  }
  return grumbolt::RunInTerminal(command.seed, command.experiment);
}
