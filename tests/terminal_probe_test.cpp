// SPDX-License-Identifier: MIT
// Terminal answers: sixel detection, the sixel screen's geometry, the answers as
// the key decoder reads them among the keys, and the probe's course in time.
#include "terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"

namespace grumbolt {
namespace {

using Kind = TerminalAnswer::Kind;

// Hands the whole input to a fresh decoder in one piece and folds the answers into the findings in
// the order they came. No clock runs here, so the time limit plays no part, and the keys stay
// behind in the decoder.
ProbeFindings FindingsOf(const std::string& input) {
  KeyDecoder decoder;
  decoder.Add(input);
  ProbeFindings findings;
  for (const TerminalAnswer& answer : decoder.TakeAnswers()) findings.Take(answer);
  return findings;
}

TEST(TerminalProbe, SixelOnlyWhenAWholeParameterIsFour) {
  const struct {
    const char* label;
    const char* answer;
    // Kept apart from sixel so that a terminal that answered without a 4 (true, false) differs
    // from one that said nothing about its attributes (false, false), as the geometry-only row
    // does.
    bool answered;
    bool sixel;
  } cases[] = {
      {"sixel among nine parameters", "\x1b[?63;1;2;3;4;6;8;9;15c", true, true},
      {"sixel among ten parameters", "\x1b[?63;1;2;4;6;9;15;16;22;28c", true, true},
      {"sixel among three", "\x1b[?62;4;22c", true, true},
      {"four alone", "\x1b[?4c", true, true},
      {"four last, after 12", "\x1b[?12;4c", true, true},
      {"no four: a multiplexer's answer", "\x1b[?1;2c", true, false},
      {"24 holds a 4 but is not 4", "\x1b[?1;24c", true, false},
      {"14 holds a 4 but is not 4", "\x1b[?14c", true, false},
      {"41 and 64", "\x1b[?64;41c", true, false},
      {"a sub-parameter is not the parameter 4", "\x1b[?62;4:1c", true, false},
      {"an empty parameter beside 4", "\x1b[?62;;4c", true, true},
      {"no answer at all", "", false, false},
      {"geometry but no attributes", "\x1b[?2;0;640;480S", false, false},
  };
  for (const auto& c : cases) {
    const ProbeFindings findings = FindingsOf(c.answer);
    EXPECT_EQ(findings.attributesAnswered, c.answered) << c.label;
    EXPECT_EQ(findings.sixel, c.sixel) << c.label;
  }
}

TEST(TerminalProbe, SizesReadFromTheirAnswers) {
  using Size = std::optional<PixelSize>;
  const struct {
    const char* label;
    // Built by hand, without the decoder: the text is what stands between the introducer and the
    // final letter, so "2;0;480;325" is the body of "\x1b[?2;0;480;325S".
    TerminalAnswer answer;
    // An empty optional means the answer gives no such size. A row fills at most one of these, so
    // it also checks that the other readers refuse an answer that is not theirs.
    Size geometry, textArea, cell;
  } cases[] = {
      {"sixel geometry", {Kind::kGraphicsAttributes, "2;0;480;325"}, PixelSize{480, 325}, {}, {}},
      {"geometry refused (status 3)", {Kind::kGraphicsAttributes, "2;3;0"}, {}, {}, {}},
      {"colour registers, not geometry", {Kind::kGraphicsAttributes, "1;0;256"}, {}, {}, {}},
      {"a zero size", {Kind::kGraphicsAttributes, "2;0;0;480"}, {}, {}, {}},
      {"text area: height first", {Kind::kWindowReport, "4;325;480"}, {}, PixelSize{480, 325}, {}},
      {"cell: height first", {Kind::kWindowReport, "6;13;6"}, {}, {}, PixelSize{6, 13}},
      {"rows and columns are no pixel size", {Kind::kWindowReport, "8;25;80"}, {}, {}, {}},
      {"a field missing", {Kind::kWindowReport, "6;16"}, {}, {}, {}},
      {"a field not a number", {Kind::kWindowReport, "6;1:6;8"}, {}, {}, {}},
      {"attributes are no size", {Kind::kDeviceAttributes, "4;325;480"}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    // The sixel geometry has its width first, while the window reports have their height first:
    // "2;0;480;325" and "4;325;480" both stand for 480 x 325. A reader that mixed up the two
    // orders would swap the sides.
    EXPECT_EQ(SixelGeometryOf(c.answer), c.geometry) << c.label;
    EXPECT_EQ(TextAreaPixelsOf(c.answer), c.textArea) << c.label;
    EXPECT_EQ(CellPixelsOf(c.answer), c.cell) << c.label;
  }
}

TEST(TerminalProbe, SixelScreenFromTheGeometry) {
  // An attributes answer that holds a 4. The rows add it to their size answers because sizes alone
  // choose no screen, as the row without an attributes answer shows.
  const std::string kSixel = "\x1b[?62;4;22c";
  const struct {
    const char* label;
    std::string answers;
    // Rows, columns, then width and height in pixels, with 0 for unknown. In {25, 80, 484, 329}
    // the cell is 484 / 80 = 6 by 329 / 25 = 13, rounded down; 80 columns and 24 of the 25 rows
    // then give 480 x 312.
    WindowSize window;
    // With a text area of 640 x 400 and cells of 8 x 16, there are 80 columns and 25 rows, so 24
    // rows of 16 pixels give 640 x 384. Where the cell report meets a window of 1000 x 1000
    // pixels, the window's own cells of 12 x 40 would have reached the limit of 640 x 480 instead.
    const char* expected;
  } cases[] = {
      // Geometry answer only, the window's pixels unknown: 6 x 13 cells, 24 rows.
      {"sixel geometry of the text area",
       "\x1b[?2;0;480;325S" + kSixel,
       {25, 80, 0, 0},
       "480 x 312"},
      // The window's pixels include a border of 2 on each side.
      {"window pixels with a border", kSixel, {25, 80, 484, 329}, "480 x 312"},
      {"cell report, 8 x 16", "\x1b[6;16;8t" + kSixel, {25, 80, 0, 0}, "640 x 384"},
      {"large cells: both limits", "\x1b[6;20;10t" + kSixel, {50, 100, 0, 0}, "640 x 480"},
      // 29 rows of 14 pixels are 406, down to a whole band: 402.
      {"height rounded down to six", "\x1b[6;14;8t" + kSixel, {30, 80, 0, 0}, "640 x 402"},
      {"text area report", "\x1b[4;800;1280t" + kSixel, {25, 80, 0, 0}, "640 x 480"},
      {"rows and columns from text area and cell",
       "\x1b[4;400;640t\x1b[6;16;8t" + kSixel,
       {0, 0, 0, 0},
       "640 x 384"},
      {"the cell report before the window's pixels",
       "\x1b[6;16;8t" + kSixel,
       {25, 80, 1000, 1000},
       "640 x 384"},
      {"the sixel geometry limits the rest",
       "\x1b[?2;0;500;301S\x1b[6;32;16t" + kSixel,
       {25, 80, 0, 0},
       "500 x 300"},
      {"no geometry anywhere", kSixel, {25, 80, 0, 0}, "none"},
      {"geometry but no rows", "\x1b[?2;0;480;325S" + kSixel, {0, 0, 0, 0}, "none"},
      {"geometry but no sixel",
       "\x1b[?2;0;480;325S\x1b[6;16;8t\x1b[?1;2c",
       {25, 80, 640, 400},
       "none"},
      {"geometry but no attributes answer", "\x1b[6;16;8t", {25, 80, 640, 400}, "none"},
      {"smaller than the Braille screen", "\x1b[6;4;2t" + kSixel, {25, 80, 0, 0}, "none"},
  };
  for (const auto& c : cases) {
    // Comparing the description lets one string stand for either a size or no screen at all.
    EXPECT_EQ(DescribeSixelScreen(ChooseSixelScreen(FindingsOf(c.answers), c.window)), c.expected)
        << c.label;
  }
}

// The key decoder reads the answers among the keys, whole, however the reads cut them.
TEST(TerminalProbe, TheKeyDecoderReadsTheAnswersAmongTheKeys) {
  const TerminalAnswer kAttributes{Kind::kDeviceAttributes, "62;4;22"};
  const struct {
    const char* label;
    // Each piece is one read. No timeout is reported between them, so a sequence cut by the end of
    // a piece has to stay open until the next one.
    std::vector<std::string> pieces;
    std::vector<TerminalAnswer> answers;
  } cases[] = {
      // clang-format off
      {"keys only",                        {"ab1\r"},                            {}},
      {"keys before and after the answer", {"ab\x1b[?62;4;22c", "cd"},          {kAttributes}},
      {"answer split in two",              {"x\x1b[?6", "2;4;22cy"},            {kAttributes}},
      {"split right after ESC",            {"\x1b", "[?62;4;22c"},              {kAttributes}},
      {"split after ESC [",                {"q\x1b[", "?62;4;22c"},             {kAttributes}},
      {"every answer, keys between",
       {"\x1b[?2;0;480;325S", "g", "\x1b[4;325;480t\x1b[6;13;6t\x1b[?1;2c"},
       {{Kind::kGraphicsAttributes, "2;0;480;325"}, {Kind::kWindowReport, "4;325;480"},
        {Kind::kWindowReport, "6;13;6"}, {Kind::kDeviceAttributes, "1;2"}}},
      {"an arrow key",                     {"\x1b[A"},                           {}},
      {"a modified function key ending in S", {"\x1b[1;2S"},                     {}},
      {"a function key with a number",     {"\x1b[15~"},                         {}},
      {"an arrow key next to an answer",   {"\x1b[B\x1b[?1;2c\x1bOA"},           {{Kind::kDeviceAttributes, "1;2"}}},
      {"secondary attributes are no answer to the probe", {"\x1b[>0;276;0c"},    {}},
      {"a control byte breaks a sequence", {"\x1b[?1;2\x03z"},                   {}},
      {"an ESC restarts",                  {"\x1b[?1\x1b[?1;2c"},                 {{Kind::kDeviceAttributes, "1;2"}}},
      {"overlong sequence dropped whole",  {"a\x1b[?" + std::string(300, '1') + "c", "b"}, {}},
      {"overlong dropped across reads",    {"\x1b[?" + std::string(200, '2'), std::string(50, ';') + "cz"}, {}},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    KeyDecoder whole;
    for (const std::string& piece : c.pieces) whole.Add(piece);
    // The comparison covers number, order, kind and text, so an answer reported twice or a broken
    // sequence passed on as an answer fails here too.
    EXPECT_EQ(whole.TakeAnswers(), c.answers);

    // Byte by byte, as the slowest line would deliver it, the answers are the same.
    KeyDecoder bytewise;
    for (const std::string& piece : c.pieces) {
      // The view points at the loop's own variable and is good only during this call, so the
      // decoder has to take over the byte before Add returns.
      for (char byte : piece) bytewise.Add(std::string_view(&byte, 1));
    }
    EXPECT_EQ(bytewise.TakeAnswers(), c.answers);
  }
}

TEST(TerminalProbe, TheAttributesQueryGoesLastSoItsAnswerClosesTheProbe) {
  EXPECT_TRUE(kProbeQueries.ends_with("\x1b[c"));
  // The first place found is also the last three bytes, so the query occurs just once. An earlier
  // copy would draw an attributes answer before the sizes, and that answer ends the wait.
  EXPECT_EQ(kProbeQueries.find("\x1b[c"), kProbeQueries.size() - 3);
}

// One read from the terminal, at a time counted from the moment the queries went out.
struct Read {
  // Reads have to be listed in rising order of time: RunProbe goes through them once and takes the
  // gap between neighbours as the quiet time.
  std::int64_t atMs;
  std::string bytes;
};

struct ProbeRun {
  std::string keys;  // every key the program gets, the late ones included
  ProbeFindings findings;
  std::int64_t waitEndMs;  // when the program has its findings
};

// The probe as the terminal port runs it, on a virtual clock: the queries go out at
// 0; every read goes through the key decoder, whose answers go to the course; the
// program first needs the findings at lookAtMs and waits from then on, taking each
// read as it comes, until the course is final. Reads after that still go through
// the decoder, as everything the terminal sends does. A gap between reads ends an
// unfinished sequence as the port's timeout does.
ProbeRun RunProbe(const std::vector<Read>& reads, std::int64_t lookAtMs) {
  KeyDecoder decoder;
  ProbeCourse course;
  ProbeRun run;
  // The first gap is counted from the moment the queries went out.
  std::int64_t lastReadMs = 0;
  auto take = [&](const Read& read) {
    // A quiet gap ends an unfinished sequence, as the port tells the decoder.
    const std::int64_t quiet = read.atMs - lastReadMs;
    // This comes before Add because the silence came before the new bytes. In the row with a lone
    // Esc, the 190 ms between the reads at 10 and 200 make the Esc a key; otherwise the answer's
    // own ESC would follow it inside the same unfinished sequence.
    if (quiet >= KeyDecoder::kEscTimeoutMs) decoder.Timeout(static_cast<std::uint32_t>(quiet));
    lastReadMs = read.atMs;
    decoder.Add(read.bytes);
    for (const TerminalAnswer& answer : decoder.TakeAnswers()) course.Take(answer);
    run.keys += decoder.TakeKeys();
  };
  // Has to come before the first read is taken, since the course does not count answers to queries
  // it was never told of.
  course.Sent(0);
  // Shared by the loops before, during and after the wait, so a read is taken once and in order.
  std::size_t next = 0;
  while (next < reads.size() && reads[next].atMs <= lookAtMs) take(reads[next++]);
  // Reads up to this moment are already in, so an answer that came at 2 with the look at 2000
  // costs no wait: waitEndMs stays 2000.
  std::int64_t now = lookAtMs;
  while (!course.Settle(now)) {
    // The time at which the wait would end by itself. With the look at 100, 900 ms are left, which
    // gives 1000.
    const std::int64_t limit = now + course.MsLeft(now);
    // A read that falls exactly on the limit is not taken during the wait; it goes through the
    // loop for the late ones.
    if (next < reads.size() && reads[next].atMs < limit) {
      // Keeps the clock from running backwards.
      now = std::max(now, reads[next].atMs);
      take(reads[next++]);
    } else {
      // Nothing more comes in time, so the clock jumps to the limit. The loop ends only because
      // Settle is true at that very moment, when MsLeft has come down to 0.
      now = limit;
    }
  }
  // Copied before the late reads are handed on, as the program gets its findings at the end of the
  // wait.
  run.findings = course.Findings();
  run.waitEndMs = now;
  while (next < reads.size()) take(reads[next++]);
  // Ends a sequence still unfinished after the last read, so that a trailing Esc would also be
  // among the keys.
  decoder.Timeout(KeyDecoder::kEscTimeoutMs);
  run.keys += decoder.TakeKeys();
  return run;
}

TEST(ProbeCourse, AnswersKeysAndTheTimeLimitOnTheWayToTheFindings) {
  // No pixels known, so a screen can come only from the sizes in the answers.
  const WindowSize kCellsOnly{25, 80, 0, 0};
  // Yields 480 x 312 without any size answer. A row with this window and the screen "none"
  // therefore fails for want of sixel, not for want of a size.
  const WindowSize kWithPixels{25, 80, 484, 329};
  const struct {
    const char* label;
    std::vector<Read> reads;
    std::int64_t lookAtMs;
    WindowSize window;
    // A std::string with its length given, because an arrow key arrives as a zero byte and a
    // letter: up and down are "\0H\0P", four bytes that a plain C string would cut off at the
    // first.
    std::string keys;
    // Checked apart from the screen, since a terminal may have sixel and still get "none" when no
    // size is known.
    bool sixel;
    const char* screen;
    std::int64_t waitEndMs;
  } cases[] = {
      {"sixel among ten parameters, the size from the sixel geometry",
       {{4, "\x1b[?2;0;480;325S\x1b[?63;1;2;4;6;9;15;16;22;28c"}},
       2000,
       kCellsOnly,
       "",
       true,
       "480 x 312",
       2000},
      {"sixel among seven, the sizes from the window reports",
       {{3, "\x1b[4;384;640t\x1b[6;16;8t\x1b[?63;1;2;3;4;7;29c"}},
       2000,
       kCellsOnly,
       "",
       true,
       "640 x 384",
       2000},
      {"sixel among five, the size from the window's pixels",
       {{2, "\x1b[?65;4;6;18;22c"}},
       2000,
       WindowSize{25, 80, 800, 500},
       "",
       true,
       "640 x 480",
       2000},
      {"a multiplexer's answer, without 4",
       {{2, "\x1b[?1;2c"}},
       2000,
       kWithPixels,
       "",
       false,
       "none",
       2000},
      {"a multiplexer's long answer, without 4",
       {{2, "\x1b[?62;1;6;9;15;22;29c"}},
       2000,
       kWithPixels,
       "",
       false,
       "none",
       2000},
      {"4 after 12", {{2, "\x1b[?12;4c"}}, 2000, kWithPixels, "", true, "480 x 312", 2000},
      {"24 is not 4", {{2, "\x1b[?1;24c"}}, 2000, kWithPixels, "", false, "none", 2000},
      {"sixel but no size anywhere: none",
       {{2, "\x1b[?62;4c"}},
       2000,
       kCellsOnly,
       "",
       true,
       "none",
       2000},
      {"no answer: the wait ends a second after the queries",
       {},
       100,
       kWithPixels,
       "",
       false,
       "none",
       1000},
      {"looked at only after the second: no wait at all",
       {},
       5000,
       kWithPixels,
       "",
       false,
       "none",
       5000},
      {"an answer after the second changes nothing and is no key",
       {{1500, "\x1b[?2;0;480;325S\x1b[?62;4c"}},
       100,
       kWithPixels,
       "",
       false,
       "none",
       1000},
      {"keys typed before the answer are kept",
       {{10, "g"}, {20, "x\x1b[?62;4;22c"}},
       0,
       kWithPixels,
       "gx",
       true,
       "480 x 312",
       20},
      {"keys typed while the program waits are kept",
       {{300, "ab"}, {600, "\x1b[?62;4c"}, {700, "c"}},
       0,
       kWithPixels,
       "abc",
       true,
       "480 x 312",
       600},
      {"an answer split across reads",
       {{10, "\x1b[?62;"}, {12, "4;22c"}},
       0,
       kWithPixels,
       "",
       true,
       "480 x 312",
       12},
      {"an arrow key beside the answers",
       {{10, "\x1b[A\x1b[6;13;6t"}, {11, "\x1b[?62;4c\x1b[B"}},
       0,
       kCellsOnly,
       std::string("\0H\0P", 4),
       true,
       "480 x 312",
       11},
      {"a lone Esc typed before the answer",
       {{10, "\x1b"}, {200, "\x1b[?62;4c"}},
       0,
       kWithPixels,
       "\x1b",
       true,
       "480 x 312",
       200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ProbeRun run = RunProbe(c.reads, c.lookAtMs);
    EXPECT_EQ(run.keys, c.keys);
    EXPECT_EQ(run.findings.sixel, c.sixel);
    EXPECT_EQ(DescribeSixelScreen(ChooseSixelScreen(run.findings, c.window)), c.screen);
    // Shows what ended the wait: the read that brought the attributes answer, the limit at 1000,
    // or the look itself when the course was final by then.
    EXPECT_EQ(run.waitEndMs, c.waitEndMs);
  }
}

TEST(ProbeCourse, WithoutQueriesNothingIsAwaitedAndNothingCounts) {
  ProbeCourse course;
  // Taken before any Sent, so its 4 must not turn up in the findings below.
  course.Take(TerminalAnswer{Kind::kDeviceAttributes, "62;4"});
  EXPECT_TRUE(course.Settle(0)) << "nothing was asked: nothing to wait for";
  EXPECT_EQ(course.MsLeft(0), 0);
  EXPECT_FALSE(course.Findings().sixel);
  // Final for good: queries sent later are not waited for either.
  course.Sent(10);
  // Settle has already made the course final, so this later Sent leaves no trace.
  EXPECT_FALSE(course.WasSent());
  EXPECT_TRUE(course.Settle(10));
}

TEST(ProbeCourse, TheQueriesCountOnceAndTheLimitRunsFromTheFirst) {
  ProbeCourse course;
  course.Sent(100);
  // Must not move the limit: it stays at 100 + 1000 = 1100. Counted from 900 it would be 1900, and
  // 1300 ms would be left at 600 instead of 500.
  course.Sent(900);
  EXPECT_EQ(course.MsLeft(600), 500);
  // One millisecond before the limit the course is still open; at the limit itself it is final.
  EXPECT_FALSE(course.Settle(1099));
  EXPECT_TRUE(course.Settle(1100));
  EXPECT_EQ(course.MsLeft(1100), 0);
}

}  // namespace
}  // namespace grumbolt
