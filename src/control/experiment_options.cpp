// Reading and checking the options of experiments, with the dialog's own limits.
#include "control/experiment_options.h"

#include <charconv>

#include "control/command_line.h"
#include "control/setting_limits.h"

namespace grumbolt {

namespace {

// Collects the experiment options while the command line is read and turns them into checked
// settings at its end. Take keeps the raw text in given_; Finish parses it later and returns the
// first error, or an empty string. The settings are checked in a fixed order because later limits
// are computed from values already accepted: height from width, grass from the cell count, rabbits
// and foxes from what is left. kOptions serves the parser, the messages and the help, and is
// indexed by the Option enum, so its entries must stay in that enum's order.
constexpr std::array<ExperimentOption, ExperimentArguments::kOptionCount> kOptions = {{
    {"--csv", "DATEI", false,
     "schreibt die Bestände als CSV (run,seed,round,grass,\n"
     "rabbits,foxes): eine Zeile nach dem Setzen (Runde 0),\n"
     "dann alle K Runden; fortgeschrieben, nie gekürzt"},
    {"--every", "K", false, "alle K Runden eine Zeile, 1 bis 10^12 (Breite × Höhe)"},
    {"--batch", "", false,
     "rechnet ohne Terminal; die CSV-Zeilen ohne --csv auf\n"
     "die Standardausgabe. Dazu die Einstellungen des Dialogs\n"
     "mit dessen Grenzen und Vorgaben, jede aus den vorigen:"},
    {"--width", "B", true, "Breite, 1 bis 80 (60)"},
    {"--height", "H", true, "Höhe, 1 bis 25, bei Breite 80 bis 24 (25 bzw. 24)"},
    {"--grass", "G", true, "Gras, 0 bis B·H − 1 (B·H / 4 + 1)"},
    {"--rabbits", "R", true, "Kaninchen, 0 bis B·H − G (ein Drittel davon)"},
    {"--foxes", "F", true, "Füchse, 0 bis B·H − G − R (ein Fünftel davon)"},
    {"--rounds", "N", true, "Runden je Lauf, 0 bis 10^15 (1000 Zeilen: 1000 · K)"},
    {"--runs", "M", true, "Läufe, 1 bis 1000000 (1), Startwerte wie bei --seed"},
}};

// Accepts plain decimal digits only: from_chars takes no leading blank or plus sign, nor a minus
// for an unsigned type. A number too large for 64 bits comes back as an error, and "12x" fails
// because parsing stops before last.
std::optional<std::uint64_t> ParseCount(std::string_view text) {
  std::uint64_t value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

// The options' checks in the dialog's order, each number's limits known from the
// ones before it.
class Checker {
 public:
  using AllGiven = std::array<ExperimentArguments::Given, ExperimentArguments::kOptionCount>;
  explicit Checker(const AllGiven& given) : given_(given) {}

  // The option's value within minimum..maximum, or the default when not given;
  // false (with error_ set) when it is missing, malformed or outside.
  template <typename Number>
  bool Count(int option, std::uint64_t minimum, std::uint64_t maximum, Number defaultValue,
             std::string_view context, Number& out) {
    const ExperimentArguments::Given& g = given_[option];
    if (!g.given) {
      out = defaultValue;
      return true;
    }
    // A missing value, malformed text and overflow all become "no value", which keeps them apart
    // from an entered 0 where the minimum is 0.
    const std::optional<std::uint64_t> value = g.missing ? std::nullopt : ParseCount(g.text);
    if (value && *value >= minimum && *value <= maximum) {
      out = static_cast<Number>(*value);
      return true;
    }
    // For example, --width 80 --height 25 gives "--height braucht eine Zahl von 1 bis 24 (bei
    // --width 80), nicht "25"". A missing value leaves nothing to quote, so the last part is
    // dropped.
    error_ = std::string(kOptions[option].name) + " braucht eine Zahl von " +
             std::to_string(minimum) + " bis " + std::to_string(maximum);
    if (!context.empty()) error_ += " (bei " + std::string(context) + ")";
    if (!g.missing) error_ += ", nicht \"" + Printable(g.text) + "\"";
    return false;
  }

  std::string error_;

 private:
  // A reference, so the array must outlive the Checker; in Finish it is the object's own given_.
  const AllGiven& given_;
};

// The settings a limit follows from, as the message names them: "--width 80 --height 3".
void AddSetting(std::string& context, std::string_view name, std::uint64_t value) {
  if (!context.empty()) context += ' ';
  context += name;
  context += ' ';
  context += std::to_string(value);
}

}  // namespace

// On success i is left on the last argument taken, which is the value itself for "--width 7", so
// the caller still has to step on from there. When nothing matches, i is unchanged.
bool ExperimentArguments::Take(std::span<const std::string_view> arguments, std::size_t& i) {
  const std::string_view argument = arguments[i];
  for (int option = 0; option < kOptionCount; ++option) {
    const ExperimentOption& o = kOptions[option];
    const auto valueStart = SpelledAs(argument, o.name, !o.valueName.empty());
    if (!valueStart) continue;
    Given& g = given_[option];
    // Starting afresh makes a repeated option replace the earlier one, its missing mark included:
    // "--width 7 --width 9" gives 9.
    g = {true, false, ""};
    if (*valueStart > 0) {
      g.text = argument.substr(*valueStart);
    } else if (!o.valueName.empty()) {
      if (i + 1 == arguments.size()) {
        g.missing = true;
      } else {
        g.text = arguments[++i];
      }
    }
    return true;
  }
  return false;
}

// Once the first two checks pass, options is overwritten and then filled step by step, so after an
// error it may be half filled. Use it only when the result is empty.
std::string ExperimentArguments::Finish(ExperimentOptions& options) const {
  const bool batch = given_[kBatch].given;
  for (int option = 0; option < kOptionCount; ++option) {
    if (given_[option].given && kOptions[option].batchOnly && !batch) {
      return std::string(kOptions[option].name) + " gibt es nur mit --batch";
    }
  }
  if (given_[kEvery].given && !given_[kCsv].given && !batch) {
    return "--every gibt es nur mit --csv oder --batch";
  }
  options = ExperimentOptions{};
  options.batch = batch;
  if (given_[kCsv].given) {
    if (given_[kCsv].missing || given_[kCsv].text.empty()) {
      return "--csv braucht einen Dateinamen";
    }
    if (given_[kCsv].text == "-" && !batch) {
      return "--csv - (die Standardausgabe) gibt es nur mit --batch";
    }
    options.csvPath = given_[kCsv].text;
  } else if (batch) {
    options.csvPath.emplace(1, '-');
  }

  // Without --batch the batch-only options have already been refused, so the settings below simply
  // take their defaults.
  Checker check(given_);
  auto& o = options;
  const SettingLimits width = kWidthLimits;
  // Number is deduced from both the default and the output, so the default is cast to the field's
  // own byte type.
  if (!check.Count(kWidth, width.minimum, width.maximum, std::uint8_t(width.defaultValue), "",
                   o.width)) {
    return check.error_;
  }
  const SettingLimits height = HeightLimits(o.width);
  std::string context;
  // Each setting joins the context after its own check, so the next message names the values its
  // limit came from.
  AddSetting(context, "--width", o.width);
  if (!check.Count(kHeight, height.minimum, height.maximum, std::uint8_t(height.defaultValue),
                   context, o.height)) {
    return check.error_;
  }
  const std::uint16_t cells = FieldCells(o.width, o.height);
  const SettingLimits grass = GrassLimits(cells);
  AddSetting(context, "--height", o.height);
  if (!check.Count(kGrass, grass.minimum, grass.maximum, grass.defaultValue, context, o.grass)) {
    return check.error_;
  }
  const SettingLimits rabbits = RabbitLimits(cells, o.grass);
  AddSetting(context, "--grass", o.grass);
  if (!check.Count(kRabbits, rabbits.minimum, rabbits.maximum, rabbits.defaultValue, context,
                   o.rabbits)) {
    return check.error_;
  }
  const SettingLimits foxes = FoxLimits(cells, o.grass, o.rabbits);
  AddSetting(context, "--rabbits", o.rabbits);
  if (!check.Count(kFoxes, foxes.minimum, foxes.maximum, foxes.defaultValue, context, o.foxes)) {
    return check.error_;
  }
  std::int64_t every = 0;
  // The default 0 lies outside the limits, but Count does not check defaults. It stays local:
  // options.every remains empty unless --every was given.
  if (!check.Count(kEvery, 1, kMostEvery, std::int64_t{0}, "", every)) return check.error_;
  if (given_[kEvery].given) o.every = every;
  const std::int64_t rowEvery = o.every.value_or(cells);
  // The default follows the row spacing: 1500 cells without --every give 1,500,000 rounds. Even
  // the largest --every, 10^12, gives 10^15, just kMostRounds.
  if (!check.Count(kRounds, 0, kMostRounds, kDefaultRows * rowEvery, "", o.rounds) ||
      !check.Count(kRuns, 1, kMostRuns, std::uint64_t{1}, "", o.runs)) {
    return check.error_;
  }
  return "";
}

std::span<const ExperimentOption> ExperimentOptionList() {
  return kOptions;
}

}  // namespace grumbolt
