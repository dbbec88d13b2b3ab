// SPDX-License-Identifier: MIT
// Reading and checking the options of experiments, with the dialog's own limits
// applied to every combination of a sweep.
#include "experiment/experiment_options.h"

#include "base/argument_text.h"
#include "experiment/value_list.h"

namespace grumbolt {

namespace {

using Option = ExperimentArguments::Option;

constexpr std::array<ExperimentOption, ExperimentArguments::kOptionCount> kOptions = {{
    {"--csv", "DATEI", false,
     "schreibt die Bestände als CSV (run,seed,width,height,\n"
     "start_grass,start_rabbits,start_foxes,round,grass,\n"
     "rabbits,foxes): eine Zeile nach dem Setzen (Runde 0),\n"
     "dann alle K Runden, mit --batch auch nach der letzten;\n"
     "fortgeschrieben, nie gekürzt, eine Datei mit anderer\n"
     "Kopfzeile abgewiesen"},
    {"--every", "K", false, "alle K Runden eine Zeile, 1 bis 10^12 (Breite × Höhe)"},
    {"--batch", "", false,
     "rechnet ohne Terminal; die CSV-Zeilen ohne --csv auf\n"
     "die Standardausgabe. Dazu die Einstellungen des Dialogs\n"
     "mit dessen Grenzen und Vorgaben, jede aus den vorigen,\n"
     "jede auch als Liste (50,150,300) oder Bereich\n"
     "(50:300:50): jede Kombination, die Breite zuerst"},
    {"--width", "B", true, "Breite, 1 bis 80 (60)"},
    {"--height", "H", true, "Höhe, 1 bis 25, bei Breite 80 bis 24 (25 bzw. 24)"},
    {"--grass", "G", true, "Gras, 0 bis B·H − 1 (B·H / 4 + 1)"},
    {"--rabbits", "R", true, "Kaninchen, 0 bis B·H − G (ein Drittel davon)"},
    {"--foxes", "F", true, "Füchse, 0 bis B·H − G − R (ein Fünftel davon)"},
    {"--rounds", "N", true, "Runden je Lauf, 0 bis 10^15 (1000 Zeilen: 1000 · K)"},
    {"--runs", "M", true,
     "Läufe je Kombination, 1 bis 1000000 (1); Lauf k der\n"
     "ganzen Reihe mit dem Startwert N + k − 1 (--seed N)"},
    {"--stop", "ART", true,
     "beendet einen Lauf nach der ersten Runde, in der keine\n"
     "Füchse (foxes), keine Kaninchen (rabbits) oder eins\n"
     "von beiden (any) mehr leben"},
    {"--summary", "DATEI", true,
     "eine Zeile je Lauf (Runden, Ende, Bestände am Ende,\n"
     "Minimum, Maximum und Mittel, Runde des Aussterbens);\n"
     "mit - auf der Standardausgabe, dann ohne CSV-Zeilen,\n"
     "wenn --csv fehlt"},
    {"--jobs", "J", true, "so viele Läufe zugleich, 1 bis 4096 (ein je Prozessor)"},
    {"--part", "I/N", true,
     "nur das I-te von N gleich großen Stücken der Läufe,\n"
     "Nummern und Startwerte wie in der ganzen Reihe"},
}};

constexpr Option kSwept[kSweptSettings] = {
    ExperimentArguments::kWidth, ExperimentArguments::kHeight, ExperimentArguments::kGrass,
    ExperimentArguments::kRabbits, ExperimentArguments::kFoxes};

// The limits of the k-th swept setting, from the settings before it.
SettingLimits LimitsOf(int k, const FieldSettings& f) {
  const std::uint16_t cells = FieldCells(f.width, f.height);
  switch (k) {
    case 0:
      return kWidthLimits;
    case 1:
      return HeightLimits(f.width);
    case 2:
      return GrassLimits(cells);
    case 3:
      return RabbitLimits(cells, f.grass);
    default:
      return FoxLimits(cells, f.grass, f.rabbits);
  }
}

void Store(int k, FieldSettings& f, std::uint64_t value) {
  switch (k) {
    case 0:
      f.width = static_cast<std::uint8_t>(value);
      break;
    case 1:
      f.height = static_cast<std::uint8_t>(value);
      break;
    case 2:
      f.grass = static_cast<std::uint16_t>(value);
      break;
    case 3:
      f.rabbits = static_cast<std::uint16_t>(value);
      break;
    default:
      f.foxes = static_cast<std::uint16_t>(value);
  }
}

// The settings a limit follows from, as the message names them: "--width 80 --height 3".
std::string ContextOf(int k, const FieldSettings& f) {
  const std::uint64_t settings[] = {f.width, f.height, f.grass, f.rabbits};
  std::string context;
  for (int j = 0; j < k; ++j) {
    if (!context.empty()) context += ' ';
    context += std::string(kOptions[kSwept[j]].name) + ' ' + std::to_string(settings[j]);
  }
  return context;
}

// A swept setting's value in one combination.
struct SweptValue {
  bool given = false;
  bool valid = true;  // false: missing or malformed
  std::uint64_t value = 0;
};

// Walks the dialog's prompts for one combination, each value's limits computed
// from the ones before it and each setting not given defaulted as the dialog
// defaults it; on a value outside its limits, the k-th setting where it stopped.
template <typename ValueOf>
std::optional<int> WalkPrompts(ValueOf valueOf, FieldSettings& f) {
  for (int k = 0; k < kSweptSettings; ++k) {
    const SettingLimits limits = LimitsOf(k, f);
    const SweptValue v = valueOf(k);
    if (!v.given) {
      Store(k, f, limits.defaultValue);
    } else if (v.valid && v.value >= limits.minimum && v.value <= limits.maximum) {
      Store(k, f, v.value);
    } else {
      return k;
    }
  }
  return std::nullopt;
}

// The mixed-radix digits of a combination: the position in each setting's list,
// foxes fastest.
template <typename Size>
std::array<std::uint64_t, kSweptSettings> Digits(std::uint64_t combination, Size sizeOf) {
  std::array<std::uint64_t, kSweptSettings> digits{};
  for (int k = kSweptSettings - 1; k >= 0; --k) {
    const std::uint64_t size = sizeOf(k);
    digits[k] = combination % size;
    combination /= size;
  }
  return digits;
}

using Chosen = std::array<const ExperimentArguments::Given*, ExperimentArguments::kOptionCount>;

// The checks of one choice of occurrences, in the dialog's order.
class Checker {
 public:
  explicit Checker(const Chosen& chosen) : chosen_(chosen) {}

  std::string Check(ExperimentOptions& o);

 private:
  const ExperimentArguments::Given* Of(int option) const { return chosen_[option]; }
  std::string NeedsNumber(int option, std::uint64_t minimum, std::uint64_t maximum,
                          const std::string& context, const std::string* shown) const;
  // The option's value within minimum..maximum, or the default when not given.
  template <typename Number>
  bool Count(int option, std::uint64_t minimum, std::uint64_t maximum, Number defaultValue,
             Number& out) {
    const ExperimentArguments::Given* g = Of(option);
    if (g == nullptr) {
      out = defaultValue;
      return true;
    }
    const std::optional<std::uint64_t> value = g->missing ? std::nullopt : ParseNumber(g->text);
    if (value && *value >= minimum && *value <= maximum) {
      out = static_cast<Number>(*value);
      return true;
    }
    error_ = NeedsNumber(option, minimum, maximum, "", g->missing ? nullptr : &g->text);
    return false;
  }
  bool Paths(ExperimentOptions& o);
  bool Sweep(ExperimentOptions& o);
  bool Part(ExperimentOptions& o);
  bool Stop(ExperimentOptions& o);

  const Chosen& chosen_;
  std::string error_;
};

std::string Checker::NeedsNumber(int option, std::uint64_t minimum, std::uint64_t maximum,
                                 const std::string& context, const std::string* shown) const {
  std::string error = std::string(kOptions[option].name) + " braucht eine Zahl von " +
                      std::to_string(minimum) + " bis " + std::to_string(maximum);
  if (!context.empty()) error += " (bei " + context + ")";
  if (shown != nullptr) error += ", nicht \"" + Printable(*shown) + "\"";
  return error;
}

bool Checker::Paths(ExperimentOptions& o) {
  const ExperimentArguments::Given* csv = Of(ExperimentArguments::kCsv);
  const ExperimentArguments::Given* summary = Of(ExperimentArguments::kSummary);
  if (summary != nullptr) {
    if (summary->missing || summary->text.empty()) {
      error_ = "--summary braucht einen Dateinamen oder -";
      return false;
    }
    o.summaryPath = summary->text;
  }
  if (csv != nullptr) {
    if (csv->missing || csv->text.empty()) {
      error_ = "--csv braucht einen Dateinamen";
      return false;
    }
    if (csv->text == "-" && !o.batch) {
      error_ = "--csv - (die Standardausgabe) gibt es nur mit --batch";
      return false;
    }
    o.csvPath = csv->text;
  } else if (o.batch && o.summaryPath != "-") {
    o.csvPath.emplace(1, '-');
  }
  if (o.csvPath && o.csvPath == o.summaryPath) {
    error_ = *o.csvPath == "-"
                 ? "--csv - und --summary - können nicht beide auf die Standardausgabe"
                 : "--csv und --summary nennen dieselbe Datei \"" + Printable(*o.csvPath) + "\"";
    return false;
  }
  return true;
}

bool Checker::Sweep(ExperimentOptions& o) {
  // Each setting's values as given; a malformed list is refused in the first
  // combination, with its limits there.
  std::array<std::optional<ValueList>, kSweptSettings> lists;
  std::array<bool, kSweptSettings> plain{};
  o.combinations = 1;
  for (int k = 0; k < kSweptSettings; ++k) {
    const ExperimentArguments::Given* g = Of(kSwept[k]);
    if (g == nullptr || g->missing) continue;
    lists[k] = ParseValueList(g->text);
    plain[k] = g->text.find_first_of(",:") == std::string::npos;
    if (!lists[k] || lists[k]->values.empty()) continue;
    if (lists[k]->tooLarge) lists[k]->values.push_back(*lists[k]->tooLarge);
    if (o.combinations > kMostCombinations / lists[k]->values.size()) {
      error_ = "die Reihe hat mehr als " + std::to_string(kMostCombinations) +
               " Kombinationen der Einstellungen";
      return false;
    }
    o.combinations *= lists[k]->values.size();
  }
  auto sizeOf = [&](int k) -> std::uint64_t {
    return lists[k] && !lists[k]->values.empty() ? lists[k]->values.size() : 1;
  };
  for (std::uint64_t combination = 0; combination < o.combinations; ++combination) {
    const auto digits = Digits(combination, sizeOf);
    auto valueOf = [&](int k) {
      const ExperimentArguments::Given* g = Of(kSwept[k]);
      if (g == nullptr) return SweptValue{};
      if (g->missing || !lists[k] || lists[k]->values.empty()) return SweptValue{true, false, 0};
      return SweptValue{true, true, lists[k]->values[digits[k]]};
    };
    FieldSettings f;
    if (const std::optional<int> refused = WalkPrompts(valueOf, f)) {
      const int k = *refused;
      const SettingLimits limits = LimitsOf(k, f);
      const ExperimentArguments::Given* g = Of(kSwept[k]);
      const SweptValue v = valueOf(k);
      const std::string shown = v.valid && !plain[k] ? std::to_string(v.value) : g->text;
      error_ = NeedsNumber(kSwept[k], limits.minimum, limits.maximum, ContextOf(k, f),
                           g->missing ? nullptr : &shown);
      return false;
    }
  }
  for (int k = 0; k < kSweptSettings; ++k) {
    if (!lists[k]) continue;
    for (const std::uint64_t value : lists[k]->values) {
      o.values[k].push_back(static_cast<std::uint16_t>(value));
    }
  }
  return true;
}

bool Checker::Part(ExperimentOptions& o) {
  const ExperimentArguments::Given* g = Of(ExperimentArguments::kPart);
  if (g == nullptr) return true;
  const std::size_t slash = g->missing ? std::string::npos : g->text.find('/');
  const std::string_view text = g->text;
  const auto index = ParseNumber(text.substr(0, slash));
  const auto count =
      slash == std::string::npos ? std::nullopt : ParseNumber(text.substr(slash + 1));
  constexpr std::uint64_t kMostParts = kMostCombinations * kMostRuns;
  if (!index || !count || *index < 1 || *index > *count || *count > kMostParts) {
    error_ = "--part braucht I/N mit 1 ≤ I ≤ N ≤ " + std::to_string(kMostParts);
    if (!g->missing) error_ += ", nicht \"" + Printable(g->text) + "\"";
    return false;
  }
  o.partIndex = *index;
  o.partCount = *count;
  return true;
}

bool Checker::Stop(ExperimentOptions& o) {
  const ExperimentArguments::Given* g = Of(ExperimentArguments::kStop);
  if (g == nullptr) return true;
  constexpr std::pair<std::string_view, StopWhen> kKinds[] = {
      {"foxes", StopWhen::kFoxes}, {"rabbits", StopWhen::kRabbits}, {"any", StopWhen::kAny}};
  for (const auto& [name, stop] : kKinds) {
    if (!g->missing && g->text == name) {
      o.stop = stop;
      return true;
    }
  }
  error_ = "--stop braucht foxes, rabbits oder any";
  if (!g->missing) error_ += ", nicht \"" + Printable(g->text) + "\"";
  return false;
}

std::string Checker::Check(ExperimentOptions& o) {
  const bool batch = Of(ExperimentArguments::kBatch) != nullptr;
  for (int option = 0; option < ExperimentArguments::kOptionCount; ++option) {
    if (Of(option) != nullptr && kOptions[option].batchOnly && !batch) {
      return std::string(kOptions[option].name) + " gibt es nur mit --batch";
    }
  }
  if (Of(ExperimentArguments::kEvery) != nullptr && Of(ExperimentArguments::kCsv) == nullptr &&
      !batch) {
    return "--every gibt es nur mit --csv oder --batch";
  }
  o = ExperimentOptions{};
  o.batch = batch;
  if (!Paths(o) || !Sweep(o)) return error_;
  std::int64_t every = 0;
  if (!Count(ExperimentArguments::kEvery, 1, kMostEvery, std::int64_t{0}, every)) return error_;
  if (Of(ExperimentArguments::kEvery) != nullptr) o.every = every;
  std::int64_t rounds = 0;
  if (!Count(ExperimentArguments::kRounds, 0, kMostRounds, std::int64_t{0}, rounds)) return error_;
  if (Of(ExperimentArguments::kRounds) != nullptr) o.rounds = rounds;
  unsigned jobs = 0;
  if (!Count(ExperimentArguments::kRuns, 1, kMostRuns, std::uint64_t{1}, o.runs) ||
      !Count(ExperimentArguments::kJobs, 1, kMostJobs, 0u, jobs) || !Part(o) || !Stop(o)) {
    return error_;
  }
  if (Of(ExperimentArguments::kJobs) != nullptr) o.jobs = jobs;
  return "";
}

}  // namespace

SweepPoint PointOfCombination(const ExperimentOptions& o, std::uint64_t combination) {
  auto sizeOf = [&](int k) -> std::uint64_t {
    return o.values[k].empty() ? 1 : o.values[k].size();
  };
  const auto digits = Digits(combination, sizeOf);
  SweepPoint point;
  // Checked when the options were read: every value lies within its limits.
  WalkPrompts(
      [&](int k) {
        return o.values[k].empty() ? SweptValue{} : SweptValue{true, true, o.values[k][digits[k]]};
      },
      point.field);
  const std::int64_t rowEvery = o.every.value_or(FieldCells(point.field.width, point.field.height));
  point.rounds = o.rounds.value_or(kDefaultRows * rowEvery);
  return point;
}

RunRange PartRuns(const ExperimentOptions& o) {
  // Slice i of n holds runs floor((i - 1) T / n) + 1 to floor(i T / n): contiguous,
  // their sizes apart by at most one. 128 bits, since T n may pass 64.
  const auto total = static_cast<unsigned __int128>(TotalRuns(o));
  const auto before = total * (o.partIndex - 1) / o.partCount;
  const auto through = total * o.partIndex / o.partCount;
  return {static_cast<std::uint64_t>(before) + 1, static_cast<std::uint64_t>(through)};
}

bool ExperimentArguments::Take(std::span<const std::string_view> arguments, std::size_t& i) {
  const std::string_view argument = arguments[i];
  for (int option = 0; option < kOptionCount; ++option) {
    const ExperimentOption& o = kOptions[option];
    const auto valueStart = SpelledAs(argument, o.name, !o.valueName.empty());
    if (!valueStart) continue;
    Given g;
    if (*valueStart > 0) {
      g.text = argument.substr(*valueStart);
    } else if (!o.valueName.empty()) {
      if (i + 1 == arguments.size()) {
        g.missing = true;
      } else {
        g.text = arguments[++i];
      }
    }
    given_[option].push_back(std::move(g));
    return true;
  }
  return false;
}

std::string ExperimentArguments::Finish(ExperimentOptions& options) const {
  Chosen chosen{};
  for (int option = 0; option < kOptionCount; ++option) {
    if (!given_[option].empty()) chosen[option] = &given_[option].back();
  }
  if (std::string error = Checker(chosen).Check(options); !error.empty()) return error;
  // An occurrence that a later one replaces is checked as if it stood alone in its
  // place, so that a mistake in it is not passed over.
  for (int option = 0; option < kOptionCount; ++option) {
    for (std::size_t n = 0; n + 1 < given_[option].size(); ++n) {
      Chosen earlier = chosen;
      earlier[option] = &given_[option][n];
      ExperimentOptions scratch;
      if (std::string error = Checker(earlier).Check(scratch); !error.empty()) return error;
    }
  }
  return "";
}

std::span<const ExperimentOption> ExperimentOptionList() {
  return kOptions;
}

}  // namespace grumbolt
