// Parsing the few options and writing the help, version and usage texts.
#include "control/command_line.h"

#include <charconv>

#ifndef GRUMBOLT_VERSION
// Must be a string literal, since HelpText and VersionText join it to the literals beside it.
#define GRUMBOLT_VERSION "unbekannt"
#endif

namespace grumbolt {

// Works on bytes, not characters: at most 80 are echoed, and a two-byte UTF-8 letter such as ü
// comes out as two question marks.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 80)) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte < 0x20 || byte >= 0x7F ? '?' : c);
  }
  return out;
}

namespace {

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  std::uint64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // For an unsigned value from_chars takes neither a sign nor leading blanks and reports overflow
  // as an error; the end check refuses a tail, so 12 passes while -1, 12x and 18446744073709551616
  // do not.
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

// Starts from a fresh CommandLine, so a seed read before the error is not handed on.
CommandLine UsageError(std::string error) {
  CommandLine result;
  result.action = CommandLine::Action::kUsageError;
  result.error = std::move(error);
  return result;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine result;
  bool help = false;
  bool version = false;
  ExperimentArguments experiment;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument == "--seed" || argument.starts_with("--seed=")) {
      std::string_view value;
      if (argument == "--seed") {
        if (i + 1 == arguments.size()) return UsageError("--seed braucht eine Zahl");
        // The next argument is the value whatever it looks like: --seed --help ends as a usage
        // error, not as the help.
        value = arguments[++i];
      } else {
        value = argument.substr(7);
      }
      // A repeated --seed replaces the earlier one, but each has to parse.
      result.seed = ParseSeed(value);
      if (!result.seed) {
        return UsageError("--seed braucht eine Zahl von 0 bis 18446744073709551615, nicht \"" +
                          Printable(value) + "\"");
      }
    } else if (experiment.Take(arguments, i)) {
      // gathered, and checked together below
    } else {
      return UsageError("unbekanntes Argument \"" + Printable(argument) + "\"");
    }
  }
  // Checked before help or version is chosen, so that settings it refuses give a usage error even
  // beside --help.
  if (std::string error = experiment.Finish(result.experiment); !error.empty()) {
    return UsageError(std::move(error));
  }
  // Decided after the loop, so the order of the two does not matter: --version --help gives the
  // help.
  if (help) {
    result.action = CommandLine::Action::kHelp;
  } else if (version) {
    result.action = CommandLine::Action::kVersion;
  }
  return result;
}

std::string HelpText() {
  return "Grumbolt " GRUMBOLT_VERSION
         " – eine Wiese mit Gras, Kaninchen und Füchsen im Terminal.\n"
         "\n"
         "Aufruf: grumbolt [--seed N] [--csv DATEI [--every K]]\n"
         "       grumbolt --batch [--seed N] [--csv DATEI] [--every K] [EINSTELLUNGEN]\n"
         "\n"
         "  --seed N    Startwert des Zufalls statt der Uhr: Lauf k beginnt mit N + k − 1,\n"
         "              gleicher Startwert und gleiche Tasten ergeben dieselben Läufe.\n"
         "  --help      diese Hilfe\n"
         "  --version   die Version\n"
         "\n" +
         ExperimentHelpText() +
         "\n"
         "Braucht ein Terminal von mindestens 80 × 25 Zeichen. Eine Taste hält einen Lauf an;\n"
         "Strg+C beendet jederzeit, Strg+Z hält das Programm an (weiter mit fg).\n";
}

std::string VersionText() {
  return "Grumbolt " GRUMBOLT_VERSION "\n";
}

std::string UsageText(std::string_view error) {
  return "grumbolt: " + std::string(error) + "\nAufruf: grumbolt [--seed N] | --help | --version\n";
}

}  // namespace grumbolt
