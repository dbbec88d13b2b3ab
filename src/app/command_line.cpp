// SPDX-License-Identifier: MIT
// Parsing the options by their table and writing the help, version and usage texts.
#include "app/command_line.h"

#include <algorithm>
#include <charconv>

#include "base/argument_text.h"
#include "base/usage_line.h"

#ifndef GRUMBOLT_VERSION
// Has to be a quoted literal, also when the build sets it: the help and version texts paste it
// between neighbouring string literals at compile time.
#define GRUMBOLT_VERSION "unbekannt"
#endif

namespace grumbolt {

namespace {

// Only sets the flag and lets parsing go on, so a wrong argument after --help is still reported;
// ParseCommandLine picks the action once everything has been read.
std::string TakeHelp(CommandLine& command, std::string_view) {
  command.help = true;
  return {};
}

std::string TakeVersion(CommandLine& command, std::string_view) {
  command.version = true;
  return {};
}

// std::from_chars reads plain decimal digits for an unsigned type: no sign, no leading blank.
// "12x" stops before the end and is refused, and so is 18446744073709551616, which overflows. The
// command line is written only after these checks, and a repeated --seed replaces the earlier one.
std::string TakeSeed(CommandLine& command, std::string_view value) {
  std::uint64_t seed = 0;
  const char* last = value.data() + value.size();
  const auto [end, error] = std::from_chars(value.data(), last, seed);
  if (value.empty() || error != std::errc() || end != last) {
    return "--seed braucht eine Zahl von 0 bis 18446744073709551615, nicht \"" + Printable(value) +
           "\"";
  }
  command.seed = seed;
  return {};
}

constexpr OptionSpec kOptions[] = {
    {"--help", "-h", "", "diese Hilfe", TakeHelp},
    {"--version", "", "", "die Version", TakeVersion},
    {"--seed", "", "N",
     "Startwert des Zufalls statt der Uhr (0 bis\n"
     "18446744073709551615): Lauf k beginnt mit N + k − 1\n"
     "(modulo 2^64), gleicher Startwert und gleiche Tasten\n"
     "ergeben dieselben Läufe.",
     TakeSeed},
};

// Starts from a fresh CommandLine, so the caller gets the action and the message but none of the
// options read before the mistake.
CommandLine UsageError(std::string error) {
  CommandLine result;
  result.action = CommandLine::Action::kUsageError;
  result.error = std::move(error);
  return result;
}

// The option an argument names, and where its value starts after "=" (0: none).
// ("--seed=" has an empty value, which the option then refuses.)
const OptionSpec* FindOption(std::string_view argument, std::size_t& valueStart) {
  // Cleared before the search, so a short name, a bare long name and no match all leave 0.
  // "--seed=5" gives 7, the index of the "5".
  valueStart = 0;
  for (const OptionSpec& option : kOptions) {
    if (!option.shortName.empty() && argument == option.shortName) return &option;
    if (const auto start = SpelledAs(argument, option.name, !option.valueName.empty())) {
      valueStart = *start;
      return &option;
    }
  }
  return nullptr;
}

// Whether arguments[i] spells one of the options, of the entry's or the experiment's.
bool NamesAnOption(std::span<const std::string_view> arguments, std::size_t i) {
  std::size_t valueStart = 0;
  ExperimentArguments scratch;
  // Both the scratch object and this function's own copy of i are discarded, so asking changes
  // neither the caller's gathered settings nor its position.
  return FindOption(arguments[i], valueStart) != nullptr || scratch.Take(arguments, i);
}

// "-h, --help", "--seed N, --seed=N": every spelling of an option.
std::string Spellings(std::string_view shortName, std::string_view name,
                      std::string_view valueName) {
  std::string text;
  if (!shortName.empty()) {
    text.append(shortName);
    text.append(", ");
  }
  text.append(name);
  if (!valueName.empty()) {
    for (std::string_view part : {std::string_view(" "), valueName, std::string_view(", "), name,
                                  std::string_view("="), valueName}) {
      text.append(part);
    }
  }
  return text;
}

// One option's entry in the help: its spellings, then its text in a column of its
// own (on the next line when the spellings are too long for the gap).
void AppendOptionHelp(std::string& out, std::string_view spellings, std::string_view help) {
  constexpr std::size_t kTextColumn = 24;
  std::string line = "  " + std::string(spellings);
  // Keeps at least two blanks before the text. "--seed N, --seed=N" makes 20 characters with its
  // indent and shares the line; "--join [--stats S] DATEI..." makes 29 and gets a line to itself.
  if (line.size() + 2 > kTextColumn) {
    out += line + "\n";
    line.clear();
  }
  std::size_t start = 0;
  // With <= an empty help still writes one line, so the spellings are not lost. After the last
  // piece end is help.size(), start becomes one more and the loop stops.
  while (start <= help.size()) {
    const std::size_t end = std::min(help.find('\n', start), help.size());
    // Pads whatever line holds up to the text column: the spellings the first time, nothing on the
    // following lines, which are therefore indented by 24 blanks.
    line.resize(kTextColumn, ' ');
    out += line + std::string(help.substr(start, end - start)) + "\n";
    line.clear();
    start = end + 1;
  }
}

}  // namespace

std::span<const OptionSpec> Options() {
  // The table has static storage, so the span stays valid for the whole run.
  return kOptions;
}

namespace {

// "--join [--stats FILE] FILE...": every argument after it a file ("--" may come
// first, for names that begin with "-").
CommandLine ParseJoin(std::span<const std::string_view> files) {
  CommandLine result;
  if (!files.empty()) {
    // Looked for only as the first argument after --join; further back, "--stats" is taken as a
    // file name.
    if (const auto value = SpelledAs(files.front(), "--stats", true)) {
      if (*value == 0 && files.size() < 2) return UsageError("--stats braucht einen Wert");
      // A start of 0 means the value is the next argument, which the check above has made sure
      // exists. "--stats=out.csv" gives 8 and uses up one argument, "--stats out.csv" uses up two;
      // the subspan below must drop the same number.
      result.joinStats.emplace(*value == 0 ? files[1] : files.front().substr(*value));
      if (result.joinStats->empty()) return UsageError("--stats braucht einen Wert");
      // The joined rows go to standard output.
      if (*result.joinStats == "-")
        return UsageError(
            "--join --stats braucht eine Datei: die Zeilen gehen auf die Standardausgabe");
      files = files.subspan(*value == 0 ? 2 : 1);
    }
  }
  // Drops a single "--" only; a second one would be a file name.
  if (!files.empty() && files.front() == "--") files = files.subspan(1);
  if (files.empty()) return UsageError("--join braucht die Dateien der Teile");
  result.action = CommandLine::Action::kJoin;
  for (const std::string_view file : files) result.joinFiles.emplace_back(file);
  return result;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  // From here on ParseJoin alone decides: none of the options or checks below apply to a join.
  if (!arguments.empty() && arguments.front() == "--join") return ParseJoin(arguments.subspan(1));
  CommandLine result;
  bool optionsEnded = false;
  ExperimentArguments experiment;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::size_t valueStart = 0;
    const OptionSpec* option = optionsEnded ? nullptr : FindOption(argument, valueStart);
    // Reached only when the entry's own table has no match, so that table wins for a name known to
    // both.
    if (option == nullptr && !optionsEnded && experiment.Take(arguments, i)) {
      continue;  // gathered, and checked together below
    }
    if (option == nullptr) {
      // Either way the argument is refused, since nothing may follow "--"; this only picks the
      // clearer message. "-- --seed" is told that the option comes too late, "-- foo" that it is
      // unknown.
      if (optionsEnded && NamesAnOption(arguments, i)) {
        return UsageError("die Option \"" + Printable(argument) +
                          "\" steht nach \"--\", das die Optionen beendet");
      }
      return UsageError("unbekanntes Argument \"" + Printable(argument) + "\"");
    }
    std::string_view value;
    // A value after "=" can't start at 0, so 0 safely stands for "not in this argument". For
    // "--seed=" the start equals the length and substr gives an empty value.
    if (valueStart > 0) {
      value = argument.substr(valueStart);
    } else if (!option->valueName.empty()) {
      if (i + 1 == arguments.size()) {
        return UsageError(std::string(option->name) + " braucht einen Wert (" +
                          std::string(option->valueName) + ")");
      }
      // Takes the next argument whatever it looks like and steps over it: in "--seed --help" the
      // seed is "--help", which TakeSeed refuses, and no help is shown.
      value = arguments[++i];
    }
    if (std::string error = option->take(result, value); !error.empty()) {
      return UsageError(std::move(error));
    }
  }
  // Must come before the check of partCount below, which reads what Finish stores in
  // result.experiment.
  if (std::string error = experiment.Finish(result.experiment); !error.empty()) {
    return UsageError(std::move(error));
  }
  // Seeds from each part's own clock would break "run k has the seed S + k - 1" of
  // the joined sweep, and parts started together could share them.
  if (result.experiment.partCount > 1 && !result.seed) {
    return UsageError(
        "--part braucht --seed, damit die Teile die Startwerte der ganzen Reihe haben");
  }
  // Decided last, so help and version win over a run or experiment only when the whole command
  // line is valid; with both given, help wins.
  if (result.help) {
    result.action = CommandLine::Action::kHelp;
  } else if (result.version) {
    result.action = CommandLine::Action::kVersion;
  }
  return result;
}

std::string HelpText(std::string_view dataDirectory) {
  std::string out = "Grumbolt " GRUMBOLT_VERSION
                    " – eine Wiese mit Gras, Kaninchen und Füchsen im Terminal.\n"
                    "\n"
                    "Aufruf: grumbolt [OPTION]...\n"
                    "       grumbolt --batch [OPTION]...\n"
                    "       grumbolt --join [--stats DATEI] DATEI...\n"
                    "\n"
                    "Optionen:\n";
  for (const OptionSpec& option : kOptions) {
    AppendOptionHelp(out, Spellings(option.shortName, option.name, option.valueName), option.help);
  }
  // "--" here and --join below are handled by the parser itself and stand in neither option table,
  // so their entries are written by hand and must be kept in step with it.
  AppendOptionHelp(out, "--", "beendet die Optionen");
  out += "\nVersuche:\n";
  for (const ExperimentOption& option : ExperimentOptionList()) {
    AppendOptionHelp(out, Spellings("", option.name, option.valueName), option.help);
  }
  AppendOptionHelp(out, "--join [--stats S] DATEI...",
                   "fügt die Dateien der Teile einer Reihe (alle mit Zeilen\n"
                   "oder alle mit Zusammenfassungen) in der Reihenfolge der\n"
                   "Läufe mit einer Kopfzeile auf der Standardausgabe\n"
                   "zusammen, wie die ganze Reihe in einem Zug; weist\n"
                   "Dateien verschiedener Reihen oder Arten, fehlende,\n"
                   "doppelte und abgebrochene Läufe ab; mit --stats S auch\n"
                   "die Statistik der ganzen Reihe aus den Zeilen nach S");
  out +=
      "Am Ende steht auf der Standardfehlerausgabe der Startwert jedes Laufs\n"
      "(\"Lauf 1: --seed 1234567\"), bei mehr als zehn Läufen eine Zeile für\n"
      "die ganze Reihe (\"Läufe 1 bis 1000: --seed 5 bis 1004\"). Die Startwerte\n"
      "zählen modulo 2^64: auf 18446744073709551615 folgt 0.\n";
  // Ends without a full stop on purpose: the directory may be added after a comma, and the next
  // piece closes the sentence in both cases.
  out +=
      "\n"
      "Dateien: readme.txt (Taste l im Pausenmenü) und die Grafiktreiber *.BGI\n"
      "(Taste g) werden zuerst im aktuellen Verzeichnis gesucht, dann im\n"
      "Datenverzeichnis neben dem Programm, <Präfix>/share/grumbolt";
  if (!dataDirectory.empty()) out += ",\nhier " + ShownPath(dataDirectory);
  out +=
      ".\n"
      "\n"
      "Braucht ein Terminal von mindestens 80 × 25 Zeichen, das UTF-8 darstellt. Eine\n"
      "Taste hält einen Lauf an; Strg+C beendet jederzeit, Strg+Z hält das Programm an\n"
      "(weiter mit fg). Mehr in der Handbuchseite: man grumbolt\n";
  return out;
}

std::string VersionText() {
  return "Grumbolt " GRUMBOLT_VERSION "\n";
}

std::string UsageText(std::string_view error) {
  return "grumbolt: " + std::string(error) + "\n" + kUsageLine;
}

}  // namespace grumbolt
