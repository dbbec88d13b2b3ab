// SPDX-License-Identifier: MIT
// Reading and checking the options of experiments, with the dialog's own limits
// applied to every combination of a sweep.
#include "experiment/experiment_options.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "base/argument_text.h"
#include "experiment/value_list.h"

namespace grumbolt {

namespace {

using Option = ExperimentArguments::Option;

// The order must match the Option enum: the checks look an entry up by the enum value, and Take
// stores what it finds under the position in this table. An empty value name makes the option a
// flag, which takes no value. The bool marks the options that Check refuses without --batch.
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
     "(50:300:50): jede Kombination, die Breite zuerst. Ein\n"
     "Bereich geht nie über sein Ende (10:45:10: 10,20,30,40),\n"
     "doppelte Werte laufen zweimal, mit anderen Startwerten.\n"
     "Ohne --batch ist jede Einstellung (ein Wert) die\n"
     "Vorgabe ihrer Frage im Dialog"},
    {"--width", "B", false, "Breite, 1 bis 80 (60)"},
    {"--height", "H", false, "Höhe, 1 bis 25, bei Breite 80 bis 24 (25 bzw. 24)"},
    {"--grass", "G", false,
     "Gras, 0 bis B·H − 1 (B·H / 4 + 1); G, R und F auch als\n"
     "Anteil des Felds (5%, 0.5%, 1%:10%:1%): abgerundet,\n"
     "außerhalb der Grenzen wie im Dialog die Vorgabe"},
    {"--rabbits", "R", false, "Kaninchen, 0 bis B·H − G (ein Drittel davon)"},
    {"--foxes", "F", false, "Füchse, 0 bis B·H − G − R (ein Fünftel davon)"},
    {"--rounds", "N", true, "Runden je Lauf, 0 bis 10^15 (1000 Zeilen: 1000 · K)"},
    {"--runs", "M", true,
     "Läufe je Kombination, 1 bis 1000000 (1); Lauf k der\n"
     "ganzen Reihe mit dem Startwert N + k − 1 (--seed N),\n"
     "modulo 2^64"},
    {"--stop", "ART", true,
     "beendet einen Lauf nach der ersten Runde, in der keine\n"
     "Füchse (foxes), keine Kaninchen (rabbits) oder eins\n"
     "von beiden (any) mehr leben"},
    {"--summary", "DATEI", true,
     "eine Zeile je Lauf (Runden, Ende, Bestände am Ende,\n"
     "Minimum, Maximum und Mittel, Runde des Aussterbens),\n"
     "mit - auf der Standardausgabe; CSV-Zeilen dann nur\n"
     "mit --csv (--csv - auf die Standardausgabe)"},
    {"--jobs", "J", true, "so viele Läufe zugleich, 1 bis 4096 (einer je Prozessor)"},
    {"--part", "I/N", true,
     "nur jeden N-ten Lauf, vom I-ten an (Lauf k im Teil\n"
     "(k − 1) mod N + 1), Nummern und Startwerte wie in der\n"
     "ganzen Reihe; braucht --seed"},
    {"--design", "DATEI", true,
     "die Kombinationen aus einer CSV-Datei (- liest die\n"
     "Standardeingabe): Kopfzeile mit Spalten aus width,\n"
     "height,grass,rabbits,foxes und runs, dann ein Punkt je\n"
     "Zeile in der Reihenfolge der Datei; fehlende Spalten\n"
     "und leere Felder geben die Vorgabe des Dialogs"},
    {"--skip-infeasible", "", true,
     "lässt Kombinationen außerhalb ihrer Grenzen aus (auf\n"
     "der Standardfehlerausgabe genannt), statt die Reihe\n"
     "abzuweisen; die übrigen Läufe folgen lückenlos"},
    {"--stats", "DATEI", true,
     "je Kombination und Runde die Zahl der Läufe, die sie\n"
     "erreicht haben, und Mittel, Standardabweichung,\n"
     "Minimum und Maximum jeder Art über diese Läufe;\n"
     "CSV-Zeilen dann nur mit --csv"},
    {"--progress", "", true,
     "ist die Standardfehlerausgabe kein Terminal: alle 10 s\n"
     "eine Zeile zum Fortschritt und eine am Ende"},
    {"--resume", "", true,
     "setzt eine abgebrochene Reihe in ihren Dateien fort:\n"
     "prüft, dass sie den Anfang dieser Reihe halten, kürzt\n"
     "einen halben Lauf und rechnet nur, was fehlt; eine\n"
     "Datei einer anderen Reihe bleibt, wie sie ist"},
}};

// Maps a position k in the value lists to its option, in the order the prompts are walked. The
// position carries meaning elsewhere: ReadLists passes k >= 2 to the parser for grass, rabbits and
// foxes, and Digits lets the last entry change fastest.
constexpr Option kSwept[kSweptSettings] = {
    ExperimentArguments::kWidth, ExperimentArguments::kHeight, ExperimentArguments::kGrass,
    ExperimentArguments::kRabbits, ExperimentArguments::kFoxes};

// The mixed-radix digits of a combination: the position in each setting's list,
// foxes fastest.
template <typename Size>
std::array<std::uint64_t, kSweptSettings> Digits(std::uint64_t combination, Size sizeOf) {
  // Peels digits off from the last setting to the first. With list sizes 2, 1, 3, 1, 2,
  // combination 7 gives 7 % 2 = 1 for the foxes, leaves 3, then 0 for the rabbits, 3 % 3 = 0 for
  // the grass, leaves 1, and ends as {1, 0, 0, 0, 1}. A size of 0 would divide by zero, so callers
  // report an empty list as 1.
  std::array<std::uint64_t, kSweptSettings> digits{};
  for (int k = kSweptSettings - 1; k >= 0; --k) {
    const std::uint64_t size = sizeOf(k);
    digits[k] = combination % size;
    combination /= size;
  }
  return digits;
}

// The values of one combination of the lists' grid (numbered from 0).
SettingValues GridValues(const std::array<std::vector<SettingValue>, kSweptSettings>& lists,
                         std::uint64_t combination) {
  const auto digits = Digits(
      combination, [&](int k) -> std::uint64_t { return lists[k].empty() ? 1 : lists[k].size(); });
  SettingValues values;
  for (int k = 0; k < kSweptSettings; ++k) {
    // A setting without a list stays unset, which the walk takes as the dialog's default.
    if (!lists[k].empty()) values[k] = lists[k][digits[k]];
  }
  return values;
}

// The values of combination c of the sweep: a design's point or the grid's.
SettingValues ValuesOf(const ExperimentOptions& o, std::uint64_t index) {
  // The index counts the skipped combinations too. A number among the kept ones has to go through
  // IndexOf first.
  return o.design.empty() ? GridValues(o.values, index) : o.design[index].settings;
}

// The combinations kept when some are left out: every index but the skipped ones.
void KeepAllBut(ExperimentOptions& o, std::uint64_t all) {
  // With nothing left out, kept stays empty, and IndexOf reads an empty kept as "number and index
  // are the same". This saves a list of up to a million entries for an ordinary sweep.
  if (o.skipped.empty()) return;
  o.kept.reserve(all - o.skipped.size());
  std::size_t s = 0;
  for (std::uint64_t c = 0; c < all; ++c) {
    // A single pass over both sequences, which works only while skipped is ascending and free of
    // duplicates. With all = 5 and skipped = {1, 3}, kept becomes {0, 2, 4}.
    if (s < o.skipped.size() && o.skipped[s] == c) {
      ++s;
    } else {
      o.kept.push_back(c);
    }
  }
}

std::string CountText(unsigned __int128 count) {
  // std::to_string has no 128-bit overload, so a larger count is told as "more than" the greatest
  // 64-bit number. Sweep holds its product at 2^64, just one above that bound, so that a capped
  // count lands in this branch.
  constexpr auto kMost = std::numeric_limits<std::uint64_t>::max();
  return count > kMost ? "mehr als " + std::to_string(kMost)
                       : std::to_string(static_cast<std::uint64_t>(count));
}

using Chosen = std::array<const ExperimentArguments::Given*, ExperimentArguments::kOptionCount>;

// The checks of one choice of occurrences, in the dialog's order.
class Checker {
 public:
  // One checker serves one choice of occurrences: the helpers return false after putting their
  // sentence in error_, and Check hands that sentence back at the first failure.
  explicit Checker(const Chosen& chosen) : chosen_(chosen) {}

  // sweep: the settings' combinations walked too (they alone depend on the settings).
  std::string Check(ExperimentOptions& o, bool sweep = true);

 private:
  const ExperimentArguments::Given* Of(int option) const { return chosen_[option]; }
  std::string NeedsNumber(int option, std::uint64_t minimum, std::uint64_t maximum,
                          const std::string& context, const std::string* shown) const;
  // The option's value within minimum..maximum, or the default when not given.
  template <typename Number>
  bool Count(int option, std::uint64_t minimum, std::uint64_t maximum, Number defaultValue,
             Number& out) {
    // On failure out keeps its old value and error_ is set. On success the caller cannot tell a
    // default from a given value, so Check asks Of again before it fills an optional field.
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
    // With no value after the option there is no text to quote, and the null pointer drops the
    // "nicht ..." part of the sentence.
    error_ = NeedsNumber(option, minimum, maximum, "", g->missing ? nullptr : &g->text);
    return false;
  }
  bool Paths(ExperimentOptions& o);
  bool Design(ExperimentOptions& o);
  bool ReadLists(std::array<std::optional<ValueList>, kSweptSettings>& lists);
  bool Sweep(ExperimentOptions& o);
  SettingValues Combination(const std::array<std::optional<ValueList>, kSweptSettings>& lists,
                            const ExperimentOptions& o, std::uint64_t combination) const;
  std::string Refusal(const std::array<std::optional<ValueList>, kSweptSettings>& lists,
                      const ExperimentOptions& o, std::uint64_t combination) const;
  bool Part(ExperimentOptions& o);
  bool Stop(ExperimentOptions& o);

  // Held by reference, so the array and the occurrences it points to must outlive the checker.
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
  // Summary and statistics are read before --csv is decided, because its default depends on
  // whether either of them was asked for.
  for (const auto& [option, path] : {std::pair{ExperimentArguments::kSummary, &o.summaryPath},
                                     std::pair{ExperimentArguments::kStats, &o.statsPath}}) {
    const ExperimentArguments::Given* g = Of(option);
    if (g == nullptr) continue;
    if (g->missing || g->text.empty()) {
      error_ = std::string(kOptions[option].name) + " braucht einen Dateinamen oder -";
      return false;
    }
    *path = g->text;
  }
  // A named --csv is taken as given. Without one, a batch run writes its rows to standard output
  // only if neither summary nor statistics is wanted, so --batch --summary s.csv leaves csvPath
  // unset.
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
  } else if (o.batch && !o.summaryPath && !o.statsPath) {
    // A summary or statistics asked for: the rows only where --csv names a place.
    o.csvPath.emplace(1, '-');
  }
  // Tested after the defaults are in place: a bare --batch --resume has csvPath "-" by now and is
  // refused here, although no "-" was typed.
  if (Of(ExperimentArguments::kResume) != nullptr &&
      (o.csvPath == "-" || o.summaryPath == "-" || o.statsPath == "-")) {
    error_ = "--resume braucht Dateien (--csv DATEI, --summary DATEI), nicht die Standardausgabe";
    return false;
  }
  // The statistics of a combination need all of its runs in one go.
  if (Of(ExperimentArguments::kResume) != nullptr && o.statsPath) {
    error_ = "--resume geht nicht mit --stats: die Statistik braucht alle Läufe in einem Zug";
    return false;
  }
  // Other names of one file are found once the files are open; the null device takes
  // any of them.
  const std::pair<const std::optional<std::string>*, std::string_view> paths[] = {
      {&o.csvPath, "--csv"}, {&o.summaryPath, "--summary"}, {&o.statsPath, "--stats"}};
  // Compares each pair once. An unset path never clashes: the first test passes over an unset
  // first, and a set optional differs from an unset second.
  for (std::size_t a = 0; a < std::size(paths); ++a) {
    for (std::size_t b = a + 1; b < std::size(paths); ++b) {
      const std::optional<std::string>& first = *paths[a].first;
      if (!first || first != *paths[b].first || *first == "/dev/null") continue;
      const std::string one(paths[a].second);
      const std::string other(paths[b].second);
      error_ = *first == "-"
                   ? one + " - und " + other + " - können nicht beide auf die Standardausgabe"
                   : one + " und " + other + " nennen dieselbe Datei \"" + Printable(*first) + "\"";
      return false;
    }
  }
  return true;
}

bool Checker::Design(ExperimentOptions& o) {
  const ExperimentArguments::Given* g = Of(ExperimentArguments::kDesign);
  if (g == nullptr) return true;
  if (g->missing || g->text.empty()) {
    error_ = "--design braucht einen Dateinamen oder -";
    return false;
  }
  // The file supplies the settings, so none may be given beside it. Sweep then finds no lists and
  // counts a single combination, until SetCombinations puts in the number of the design's points.
  for (const Option setting : kSwept) {
    if (Of(setting) != nullptr) {
      error_ = std::string(kOptions[setting].name) +
               " gibt es nicht mit --design: die Einstellungen stehen in der Datei";
      return false;
    }
  }
  // Only the name is recorded; the points are not read during this check.
  o.designPath = g->text;
  return true;
}

// Each setting's list as given, read and checked but not expanded. A single value
// that is no number is left for the walk, which names its limits.
bool Checker::ReadLists(std::array<std::optional<ValueList>, kSweptSettings>& lists) {
  for (int k = 0; k < kSweptSettings; ++k) {
    const ExperimentArguments::Given* g = Of(kSwept[k]);
    if (g == nullptr || g->missing) continue;
    std::string reason;
    // Only the settings from grass on may be shares of the field, hence k >= 2.
    lists[k] = ParseValueList(g->text, k >= 2, reason);
    // Plain text such as "abc" is passed over without an error. Its list stays unset, Combination
    // puts in a value that gets refused, and Refusal can then name the limits that hold at that
    // prompt. A faulty list, range or share is reported at once with the parser's reason.
    const bool plain = g->text.find_first_of(",:%") == std::string::npos;
    if (!lists[k] && !plain) {
      // The list named when the reason names one of its items alone.
      const bool list = g->text.find(',') != std::string::npos;
      error_ = std::string(kOptions[kSwept[k]].name) +
               (list ? " \"" + Printable(g->text) + "\": " : std::string(": ")) + reason;
      return false;
    }
  }
  return true;
}

// The values of a combination of the grid; a setting given without a valid value
// stands for one that every combination refuses.
SettingValues Checker::Combination(
    const std::array<std::optional<ValueList>, kSweptSettings>& lists, const ExperimentOptions& o,
    std::uint64_t combination) const {
  SettingValues values = GridValues(o.values, combination);
  for (int k = 0; k < kSweptSettings; ++k) {
    const ExperimentArguments::Given* g = Of(kSwept[k]);
    // The substitute keeps the walk in prompt order: if an earlier setting is out of its limits as
    // well, that one is reported first.
    if (g != nullptr && (g->missing || !lists[k])) values[k] = SettingValue{kValueCeiling};
  }
  return values;
}

// Why the combination is refused: the first setting outside its limits, with the
// settings its limits follow from and, for a value of a list, the item it is from.
std::string Checker::Refusal(const std::array<std::optional<ValueList>, kSweptSettings>& lists,
                             const ExperimentOptions& o, std::uint64_t combination) const {
  const SettingValues values = Combination(lists, o, combination);
  FieldSettings f;
  // The dereference needs a combination that the walk refuses, and both calls in Sweep pass one.
  // The walk also fills f with the settings that the limits in the sentence follow from.
  const int k = *WalkPrompts(values, f);
  const ExperimentArguments::Given* g = Of(kSwept[k]);
  std::string sentence = LimitSentence(k, f);
  if (g->missing) return sentence;
  // An unreadable or single value is quoted as typed. For a list or range the sentence names the
  // value and its item: with --grass 10,20:40:10, position 2 is 30 and comes from "20:40:10".
  if (!lists[k] || g->text.find_first_of(",:") == std::string::npos) {
    return sentence + ", nicht \"" + Printable(g->text) + "\"";
  }
  // The sizes are the same as in GridValues, so digits[k] is the position of the refused value in
  // its expanded list, which is what ItemOfValue looks up.
  const auto digits = Digits(combination, [&](int j) -> std::uint64_t {
    return o.values[j].empty() ? 1 : o.values[j].size();
  });
  return sentence + ", nicht " + ValueText(*values[k]) + " (aus \"" +
         Printable(ItemOfValue(*lists[k], digits[k]).text) + "\")";
}

bool Checker::Sweep(ExperimentOptions& o) {
  std::array<std::optional<ValueList>, kSweptSettings> lists;
  if (!ReadLists(lists)) return false;
  // Counted before anything is expanded, in 128 bits and kept from overflowing:
  // a long list costs its text alone.
  unsigned __int128 combinations = 1;
  for (int k = 0; k < kSweptSettings; ++k) {
    // A setting without a readable list counts as one value, either the default or the substitute
    // from Combination.
    if (!lists[k]) continue;
    const std::uint64_t count = ValueCount(*lists[k]);
    // Held at 2^64, past every count the message tells exactly.
    constexpr unsigned __int128 kPast64Bits = static_cast<unsigned __int128>(1) << 64;
    // Before each step the product is at most 2^64 and count is below 2^64, so their product stays
    // below 2^128 and the multiplication cannot wrap.
    combinations = std::min(combinations * count, kPast64Bits);
  }
  if (combinations > kMostCombinations) {
    error_ = "die Reihe hat " + CountText(combinations) +
             " Kombinationen der Einstellungen, mehr als die erlaubten " +
             std::to_string(kMostCombinations);
    return false;
  }
  for (int k = 0; k < kSweptSettings; ++k) {
    // Expanded only once the product has passed the limit, since a short text such as a wide range
    // can stand for a huge number of values.
    if (lists[k]) o.values[k] = ExpandValues(*lists[k]);
  }
  const auto all = static_cast<std::uint64_t>(combinations);
  // Every combination is walked because the limits of a setting depend on those before it: with
  // --width 60,80 --height 25 the first combination fits, while the second does not, as width 80
  // allows a height of 24 at most. Without --skip-infeasible the first refusal ends the loop.
  for (std::uint64_t combination = 0; combination < all; ++combination) {
    const SettingValues values = Combination(lists, o, combination);
    FieldSettings f;
    const std::optional<int> refused = WalkPrompts(values, f);
    if (!refused) continue;
    // A value that is no number is a slip of the command line, not a combination to
    // leave out.
    const ExperimentArguments::Given* g = Of(kSwept[*refused]);
    if (!o.skipInfeasible || g->missing || !lists[*refused]) {
      error_ = Refusal(lists, o, combination);
      return false;
    }
    // Appended in ascending order, as KeepAllBut needs it.
    o.skipped.push_back(combination);
  }
  // An empty sweep is refused. It would also be misread later, since kept would be empty and
  // IndexOf would take that as nothing left out. Combination 0 is certain to be refused here, so
  // it can serve as the example in the message.
  if (o.skipped.size() == all) {
    error_ = "keine Kombination liegt in ihren Grenzen: " + Refusal(lists, o, 0);
    return false;
  }
  KeepAllBut(o, all);
  o.combinations = all - o.skipped.size();
  return true;
}

bool Checker::Part(ExperimentOptions& o) {
  const ExperimentArguments::Given* g = Of(ExperimentArguments::kPart);
  if (g == nullptr) return true;
  // With no slash, or no value at all, count stays unset and the test below refuses the option.
  // The first substr then simply takes the whole text.
  const std::size_t slash = g->missing ? std::string::npos : g->text.find('/');
  const std::string_view text = g->text;
  const auto index = ParseNumber(text.substr(0, slash));
  const auto count =
      slash == std::string::npos ? std::nullopt : ParseNumber(text.substr(slash + 1));
  // The product is 10^12, the greatest number of runs a grid can have. A part number beyond the
  // runs of the actual sweep is accepted here, and PartRuns gives it an empty list.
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
    // The name has to match exactly, including its case.
    if (!g->missing && g->text == name) {
      o.stop = stop;
      return true;
    }
  }
  error_ = "--stop braucht foxes, rabbits oder any";
  if (!g->missing) error_ += ", nicht \"" + Printable(g->text) + "\"";
  return false;
}

std::string Checker::Check(ExperimentOptions& o, bool sweep) {
  const bool batch = Of(ExperimentArguments::kBatch) != nullptr;
  // The checks up to the reset of o leave the caller's options untouched. A later failure leaves
  // them partly filled, so they count only when the returned text is empty.
  for (int option = 0; option < ExperimentArguments::kOptionCount; ++option) {
    if (Of(option) != nullptr && kOptions[option].batchOnly && !batch) {
      return std::string(kOptions[option].name) + " gibt es nur mit --batch";
    }
  }
  if (!batch) {
    // On the terminal a setting is the dialog's default, one value.
    for (const Option setting : kSwept) {
      const ExperimentArguments::Given* g = Of(setting);
      // A share such as 10% is a single value and passes; only the signs of a list or a range are
      // refused.
      if (g != nullptr && !g->missing && g->text.find_first_of(",:") != std::string::npos) {
        return std::string(kOptions[setting].name) +
               " nimmt ohne --batch einen Wert, die Vorgabe des Dialogs, nicht \"" +
               Printable(g->text) + "\"; Listen und Bereiche gibt es mit --batch";
      }
    }
  }
  if (Of(ExperimentArguments::kEvery) != nullptr && Of(ExperimentArguments::kCsv) == nullptr &&
      !batch) {
    return "--every gibt es nur mit --csv oder --batch";
  }
  // Starts from the defaults so that nothing of an earlier call remains. batch and skipInfeasible
  // have to be set before the next checks, since Paths reads the first and Sweep the second.
  o = ExperimentOptions{};
  o.batch = batch;
  o.skipInfeasible = Of(ExperimentArguments::kSkipInfeasible) != nullptr;
  o.progress = Of(ExperimentArguments::kProgress) != nullptr;
  // The order decides which of several mistakes is reported. With sweep false the lists and the
  // number of combinations stay at their defaults, which is enough for a result that is thrown
  // away.
  if (!Paths(o) || !Design(o) || (sweep && !Sweep(o))) return error_;
  std::int64_t every = 0;
  if (!Count(ExperimentArguments::kEvery, 1, kMostEvery, std::int64_t{0}, every)) return error_;
  // Filled only when given: an unset every makes the row interval depend on the field of each
  // combination, which the 0 used as a default could not express.
  if (Of(ExperimentArguments::kEvery) != nullptr) o.every = every;
  std::int64_t rounds = 0;
  if (!Count(ExperimentArguments::kRounds, 0, kMostRounds, std::int64_t{0}, rounds)) return error_;
  if (Of(ExperimentArguments::kRounds) != nullptr) o.rounds = rounds;
  unsigned jobs = 0;
  if (!Count(ExperimentArguments::kRuns, 1, kMostRuns, std::uint64_t{1}, o.runs) ||
      !Count(ExperimentArguments::kJobs, 1, kMostJobs, 0u, jobs) || !Part(o) || !Stop(o)) {
    return error_;
  }
  // Left unset without the option, so that the 0 passed as a default is never taken for a number
  // of jobs.
  if (Of(ExperimentArguments::kJobs) != nullptr) o.jobs = jobs;
  o.resume = Of(ExperimentArguments::kResume) != nullptr;
  return "";
}

// The index in the grid or the design of combination c of the sweep.
std::uint64_t IndexOf(const ExperimentOptions& o, std::uint64_t combination) {
  // With kept = {0, 2, 4}, combination 1 of the sweep has index 2 in the grid or the design.
  return o.kept.empty() ? combination : o.kept[combination];
}

}  // namespace

void SetCombinations(ExperimentOptions& o, std::uint64_t all) {
  // KeepAllBut appends, so kept must be empty on entry, and skipped must be complete and
  // ascending.
  KeepAllBut(o, all);
  o.combinations = all - o.skipped.size();
  // An empty firstRuns tells the functions below that every combination has the same number of
  // runs and the position can be computed.
  o.firstRuns.clear();
  if (o.design.empty()) return;
  o.firstRuns.reserve(o.combinations);
  std::uint64_t next = 1;
  for (std::uint64_t c = 0; c < o.combinations; ++c) {
    // Running sums that start at 1: kept points with 3, 1 and 2 runs give {1, 4, 5}. Only kept
    // points are counted, so the numbering has no gaps.
    o.firstRuns.push_back(next);
    next += o.design[IndexOf(o, c)].runs;
  }
}

std::uint64_t RunsOfCombination(const ExperimentOptions& o, std::uint64_t combination) {
  return o.design.empty() ? o.runs : o.design[IndexOf(o, combination)].runs;
}

std::uint64_t FirstRunOfCombination(const ExperimentOptions& o, std::uint64_t combination) {
  // In a grid with 10 runs each, combination 2 starts at run 21.
  return o.firstRuns.empty() ? combination * o.runs + 1 : o.firstRuns[combination];
}

std::uint64_t CombinationOfRun(const ExperimentOptions& o, std::uint64_t run) {
  // The inverse of the formula above: with 10 runs each, run 20 gives 19 / 10 = 1 and run 21 gives
  // 2. Runs count from 1; a run of 0 would wrap around.
  if (o.firstRuns.empty()) return (run - 1) / o.runs;
  // Finds the first combination that starts after the run; the one before it holds the run. With
  // {1, 4, 5}, run 4 stops at the 5 in position 2, so the result is 1.
  const auto after = std::upper_bound(o.firstRuns.begin(), o.firstRuns.end(), run);
  return static_cast<std::uint64_t>(after - o.firstRuns.begin()) - 1;
}

std::uint64_t TotalRuns(const ExperimentOptions& o) {
  if (o.firstRuns.empty()) return o.combinations * o.runs;
  // The last combination's first run plus its runs, less one: for {1, 4, 5} with 2 runs in the
  // last, 5 + 2 - 1 = 6.
  return o.firstRuns.back() + RunsOfCombination(o, o.combinations - 1) - 1;
}

SweepPoint PointOfCombination(const ExperimentOptions& o, std::uint64_t combination) {
  SweepPoint point;
  // Checked when the options were read: every count lies within its limits.
  WalkPrompts(ValuesOf(o, IndexOf(o, combination)), point.field);
  // Without --every a row falls due once per cell count, so the default rounds grow with the
  // field: 60 by 25 gives 1500 and thus 1,500,000 rounds, while --every 10 gives 10,000. Even at
  // the largest --every the product is 10^15, which equals kMostRounds.
  const std::int64_t rowEvery = o.every.value_or(FieldCells(point.field.width, point.field.height));
  point.rounds = o.rounds.value_or(kDefaultRows * rowEvery);
  return point;
}

std::string SkippedLines(const ExperimentOptions& o) {
  std::string lines;
  for (const std::uint64_t index : o.skipped) {
    // Skipped entries are already indices of the grid or the design, so they do not go through
    // IndexOf.
    const SettingValues values = ValuesOf(o, index);
    FieldSettings f;
    // Only the index was noted, so the walk is repeated to find the refused setting and the limits
    // that held there.
    const std::optional<int> refused = WalkPrompts(values, f);
    lines += "grumbolt: ausgelassen: ";
    if (o.design.empty()) {
      lines += CombinationText(values);
    } else {
      lines += "Zeile " + std::to_string(o.design[index].line) + " von \"" +
               Printable(o.designPath.value_or("")) + "\"";
    }
    if (refused) {
      lines += " (" + LimitSentence(*refused, f) + ", nicht " + ValueText(*values[*refused]) + ")";
    }
    lines += '\n';
  }
  return lines;
}

SettingPresets DialogPresets(const ExperimentOptions& o) {
  SettingPresets presets;
  for (int k = 0; k < kSweptSettings; ++k) {
    if (o.values[k].empty()) continue;
    // Without --batch a list or range was refused by Check, so the front is the only value. The
    // cast keeps amounts up to 65535.
    const SettingValue& value = o.values[k].front();
    presets.values[k] = PresetValue{static_cast<std::uint16_t>(value.amount), value.share};
  }
  return presets;
}

RunList PartRuns(const ExperimentOptions& o) {
  const std::uint64_t total = TotalRuns(o);
  // Tested first because the unsigned subtraction below would wrap. A part without runs is a valid
  // result.
  if (o.partIndex > total) return {o.partIndex, o.partCount, 0};
  // With 10 runs, part 2 of 4 holds runs 2, 6 and 10: (10 - 2) / 4 + 1 = 3.
  return {o.partIndex, o.partCount, (total - o.partIndex) / o.partCount + 1};
}

std::uint64_t RunList::CountWithin(std::uint64_t from, std::uint64_t to) const {
  // The empty list has to be tested first, as Last() would otherwise compute count - 1 from 0. The
  // test of to against first also keeps the subtraction for high from wrapping.
  if (count == 0 || to < first || from > Last() || from > to) return 0;
  // Rounded up to the first position at or after from, while high is rounded down. For runs 2, 6,
  // 10 and the range 3..9 both are 1, so one run is counted. For 3..5 low is 1 and high is 0: the
  // range falls between two runs, and the comparison at the end keeps the difference from
  // wrapping.
  const std::uint64_t low = from <= first ? 0 : (from - first + step - 1) / step;
  const std::uint64_t high = std::min(count - 1, (to - first) / step);
  return high >= low ? high - low + 1 : 0;
}

bool ExperimentArguments::Take(std::span<const std::string_view> arguments, std::size_t& i) {
  const std::string_view argument = arguments[i];
  for (int option = 0; option < kOptionCount; ++option) {
    const ExperimentOption& o = kOptions[option];
    const auto valueStart = SpelledAs(argument, o.name, !o.valueName.empty());
    if (!valueStart) continue;
    Given g;
    // A start above 0 means the value stands in the same argument, after the name; 0 means the
    // name stands alone.
    if (*valueStart > 0) {
      g.text = argument.substr(*valueStart);
    } else if (!o.valueName.empty()) {
      if (i + 1 == arguments.size()) {
        // Noted rather than reported, so that Finish can name what the option needs.
        g.missing = true;
      } else {
        // The next argument is the value whatever it looks like, even if it begins with dashes. i
        // is left on the last argument used, so the caller's loop still has to step on.
        g.text = arguments[++i];
      }
    }
    // Every occurrence is kept in order, since Finish checks the replaced ones too.
    given_[option].push_back(std::move(g));
    return true;
  }
  return false;
}

std::string ExperimentArguments::Finish(ExperimentOptions& options) const {
  Chosen chosen{};
  for (int option = 0; option < kOptionCount; ++option) {
    // The last occurrence wins. The pointers lead into given_, which this const method does not
    // change.
    if (!given_[option].empty()) chosen[option] = &given_[option].back();
  }
  if (std::string error = Checker(chosen).Check(options); !error.empty()) return error;
  // An occurrence that a later one replaces is checked as if it stood alone in its
  // place, so that a mistake in it is not passed over: each text once, and the
  // combinations walked again only for a setting's.
  for (int option = 0; option < kOptionCount; ++option) {
    // Relies on the five settings standing together in the enum, from kWidth to kFoxes.
    const bool setting = option >= kWidth && option <= kFoxes;
    // Starts with the text of the last occurrence, which the check above has already accepted, so
    // a plain repetition costs nothing.
    std::unordered_set<std::string_view> checked{
        given_[option].empty() ? std::string_view() : std::string_view(given_[option].back().text)};
    for (std::size_t n = 0; n + 1 < given_[option].size(); ++n) {
      const Given& g = given_[option][n];
      if (!g.missing && !checked.insert(g.text).second) continue;
      // All other options keep their last occurrence. With --width 90 --width 60 the first check
      // accepts 60, and this one refuses 90.
      Chosen earlier = chosen;
      earlier[option] = &g;
      ExperimentOptions scratch;
      // For other options the settings are those already accepted, so the walk over up to a
      // million combinations is left out. The result goes to scratch, and options keeps what the
      // effective choice gave.
      if (std::string error = Checker(earlier).Check(scratch, setting); !error.empty()) {
        return error;
      }
    }
  }
  return "";
}

std::span<const ExperimentOption> ExperimentOptionList() {
  return kOptions;
}

}  // namespace grumbolt
