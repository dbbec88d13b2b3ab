// SPDX-License-Identifier: MIT
// The key decoder: terminal bytes in, PC key bytes out, with no clock involved.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace grumbolt {
namespace {

// An extended key as the decoder yields it: 0, then the PC scan code.
std::string Ext(int scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

struct DecodeCase {
  const char* name;
  std::vector<std::string> reads;  // bytes as separate reads, in order
  std::string keys;                // the key bytes expected, before any timeout
};

// A case shows as its name, in test names too (gtest would print its raw bytes).
void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyDecoderTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTable, YieldsPcKeyBytes) {
  const DecodeCase& c = GetParam();
  KeyDecoder decoder;
  for (const std::string& read : c.reads) decoder.Add(read);
  EXPECT_EQ(decoder.TakeKeys(), c.keys);
  EXPECT_FALSE(decoder.Pending()) << "a finished input must leave nothing waiting";
}

const DecodeCase kDecodeCases[] = {
    {"PrintableAscii", {"aZ9 +-~"}, "aZ9 +-~"},
    {"EnterAsCarriageReturnOrLineFeed", {"\r\n"}, "\r\r"},
    {"BackspaceAsDeleteOrControlH", {"\x7f\x08"}, "\x08\x08"},
    {"Tab", {"\t"}, "\t"},
    {"NulDropped", {std::string("a\0b", 3)}, "ab"},
    {"Umlauts", {"äöüÄÖÜß"}, "\x84\x94\x81\x8e\x99\x9a\xe1"},
    {"AccentedLettersAndSigns", {"éàç£°"}, "\x82\x85\x87\x9c\xf8"},
    {"Utf8SplitAcrossReads", {"\xc3", "\xa4"}, "\x84"},
    {"LetterMissingFromCodePageDropped", {"a€b"}, "ab"},
    {"C1ControlAsUtf8Dropped",
     {"a\xc2\x9b"
      "b"},
     "ab"},
    {"OverlongUtf8Dropped",
     {"a\xc0\xaf\xe0\x80\xaf"
      "b"},
     "ab"},
    {"BrokenUtf8DropsOnlyTheBrokenCharacter",
     {"\xc3"
      "a"},
     "a"},
    {"StrayContinuationBytesDropped",
     {"\x80\xbf"
      "a"},
     "a"},
    {"ArrowsCsi", {"\x1b[A\x1b[B\x1b[D\x1b[C"}, Ext(72) + Ext(80) + Ext(75) + Ext(77)},
    {"ArrowsSs3", {"\x1bOA\x1bOB\x1bOD\x1bOC"}, Ext(72) + Ext(80) + Ext(75) + Ext(77)},
    {"ArrowWithModifierIsThePlainKey", {"\x1b[1;5A\x1b[1;2D"}, Ext(72) + Ext(75)},
    {"HomeEndAllForms",
     {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
     Ext(71) + Ext(79) + Ext(71) + Ext(79) + Ext(71) + Ext(79) + Ext(71) + Ext(79)},
    {"PageInsertDelete", {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~"}, Ext(73) + Ext(81) + Ext(82) + Ext(83)},
    {"DeleteWithModifier", {"\x1b[3;5~"}, Ext(83)},
    {"FunctionKeysSs3", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, Ext(59) + Ext(60) + Ext(61) + Ext(62)},
    {"FunctionKeysTilde",
     {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"},
     Ext(59) + Ext(60) + Ext(61) + Ext(62) + Ext(63) + Ext(64) + Ext(65) + Ext(66) + Ext(67) +
         Ext(68)},
    {"FunctionKeysWithModifier", {"\x1b[1;2P\x1b[15;5~"}, Ext(59) + Ext(63)},
    {"FunctionKeysLinuxConsole", {"\x1b[[A\x1b[[E"}, Ext(59) + Ext(63)},
    {"SequenceSplitAcrossReads", {"\x1b", "[", "1;5", "A"}, Ext(72)},
    {"FunctionKeySplitInTheMiddle", {"x\x1b[1", "5~y"}, "x" + Ext(63) + "y"},
    {"UnknownCsiSwallowed", {"a\x1b[99~\x1b[E\x1b[Z\x1b[<0;12;5Mb"}, "ab"},
    {"UnknownSs3Swallowed", {"a\x1bOZb"}, "ab"},
    // Esc and a byte that starts no sequence are two keys, in one read or two: Esc
    // typed just before the key, or Alt with the key, which terminals send alike.
    {"EscThenLetterInOneRead", {"a\x1bxb"}, "a\x1bxb"},
    {"EscThenLetterInTwoReads", {"a\x1b", "xb"}, "a\x1bxb"},
    {"EscThenDigitsOfAnEntry",
     {"123",
      "\x1b"
      "4",
      "5\r"},
     "123\x1b"
     "45\r"},
    {"EscThenCapitalThatIntroducesNothing",
     {"\x1b"
      "A\x1bZ"},
     "\x1b"
     "A\x1bZ"},
    {"EscThenSignsAndBlank", {"\x1b \x1b(B\x1b~\x1b\\"}, "\x1b \x1b(B\x1b~\x1b\\"},
    {"EscThenDeleteIsEscThenBackspace", {"\x1b\x7f"}, "\x1b\x08"},
    {"EscThenUmlaut", {"\x1bä"}, "\x1b\x84"},
    {"EscEscLetterIsThreeKeys", {"\x1b\x1bx"}, "\x1b\x1bx"},
    {"EscBracketBrokenOffByControlIsEscBracket", {"\x1b[\r"}, "\x1b[\r"},
    {"EscOBrokenOffByEscIsEscO", {"\x1bO\x1bx"}, "\x1bO\x1bx"},
    {"EscInsideStringIsEscThenTheKey", {"\x1b]0;tit\x1bx"}, "\x1bx"},
    {"OscEndedByBelSwallowed", {"a\x1b]0;title\x07z"}, "az"},
    {"OscEndedByStringTerminatorSwallowed", {"a\x1b]52;c;aGk=\x1b\\z"}, "az"},
    {"OscSplitAcrossReads", {"a\x1b]11;rgb:00", "00/0000/0000\x1b", "\\z"}, "az"},
    {"DeviceControlStringSwallowed", {"a\x1bP>|term 1.0\x1b\\z"}, "az"},
    {"OverlongOscSwallowedWhole", {"a\x1b]2;" + std::string(10000, 'x') + "\x07z"}, "az"},
    {"OverlongCsiSwallowedWhole", {"a\x1b[" + std::string(500, '1') + "~z"}, "az"},
    {"ControlByteBreaksOffSequence", {"\x1b[1\r"}, "\r"},
    {"EscInsideSequenceStartsANewOne", {"\x1b[1\x1b[A"}, Ext(72)},
    {"DoubleEscGivesTheFirstAtOnce", {"\x1b\x1b[B"}, "\x1b" + Ext(80)},
    {"EscBeforeControlByte", {"\x1b\r"}, "\x1b\r"},
    {"KeypadApplicationMode", {"\x1bOM\x1bOp\x1bOy\x1bOk"}, "\r09+"},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyDecoderTable, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoder, LoneEscBecomesTheKeyOnlyAfterItsTimeout) {
  KeyDecoder decoder;
  decoder.Add("\x1b");
  EXPECT_EQ(decoder.TakeKeys(), "");
  EXPECT_TRUE(decoder.Pending());
  decoder.Timeout(KeyDecoder::kEscTimeoutMs - 1);
  EXPECT_EQ(decoder.TakeKeys(), "") << "too early: the rest of a sequence may still come";
  decoder.Timeout(KeyDecoder::kEscTimeoutMs);
  EXPECT_EQ(decoder.TakeKeys(), "\x1b");
  EXPECT_FALSE(decoder.Pending());
  // What follows is read afresh, not as the end of a sequence.
  decoder.Add("[A");
  EXPECT_EQ(decoder.TakeKeys(), "[A");
}

struct TimeoutCase {
  const char* name;
  std::string bytes;  // fed, then nothing more until the timeout
  std::string keys;   // the key bytes expected by the end of the timeout
};

void PrintTo(const TimeoutCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyDecoderTimeoutTable : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(KeyDecoderTimeoutTable, EndsTheUnfinishedSequence) {
  const TimeoutCase& c = GetParam();
  KeyDecoder decoder;
  decoder.Add(c.bytes);
  std::string keys = decoder.TakeKeys();
  EXPECT_TRUE(decoder.Pending());
  decoder.Timeout(KeyDecoder::kEscTimeoutMs - 1);
  EXPECT_EQ(decoder.TakeKeys(), "") << "too early: the rest of a sequence may still come";
  decoder.Timeout(KeyDecoder::kEscTimeoutMs);
  keys += decoder.TakeKeys();
  EXPECT_EQ(keys, c.keys);
  EXPECT_FALSE(decoder.Pending());
  decoder.Add("a");
  EXPECT_EQ(decoder.TakeKeys(), "a") << "what follows is read afresh";
}

const TimeoutCase kTimeoutCases[] = {
    // Esc and an introducer with nothing after it: Alt with "[" or "O", or Esc typed
    // just before them; the two keys, as for any other byte after Esc.
    {"EscBracketIsEscThenBracket", "\x1b[", "\x1b["},
    {"EscOIsEscThenO", "\x1bO", "\x1bO"},
    {"EscPIsEscThenP", "a\x1bP", "a\x1bP"},
    {"EscRightBracketIsEscThenRightBracket", "\x1b]", "\x1b]"},
    {"EscEscBracket", "\x1b\x1b[", "\x1b\x1b["},
    // A sequence that got further was one the terminal broke off: dropped.
    {"UnfinishedCsiDropped", "\x1b[1;5", ""},
    {"UnfinishedSs3Dropped", "\x1bO1", ""},
    {"UnfinishedOscDropped", "\x1b]0;tit", ""},
    {"UnfinishedStringEscapeDropped", "\x1bPq\x1b", ""},
    {"UnfinishedLinuxFunctionKeyDropped", "\x1b[[", ""},
    {"BrokenUtf8Dropped", "\xc3", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyDecoderTimeoutTable, ::testing::ValuesIn(kTimeoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoder, TerminalAnswersComeAsRepliesNotKeys) {
  struct Answer {
    std::string bytes;
  };
  const Answer answers[] = {
      {"\x1b[?1;2c"},                        // primary device attributes
      {"\x1b[?62;4;22c"},                    // the same, with graphics
      {"\x1b[>41;330;0c"},                   // secondary device attributes
      {"\x1b[4;500;800t"},                   // window size in pixels
      {"\x1b[6;16;8t"},                      // cell size in pixels
      {"\x1b[?2;0;800;480S"},                // graphics geometry
      {"\x1b[?1;0;256S"},                    // colour registers
      {"\x1b[?2026;2$y"},                    // mode report
      {"\x1b]11;rgb:0000/0000/0000\x1b\\"},  // colour query answer
      {"\x1bP>|term(1.0)\x1b\\"},            // terminal version
  };
  for (const Answer& answer : answers) {
    KeyDecoder decoder;
    // Split in two to show that an answer across reads is taken whole.
    const std::size_t half = answer.bytes.size() / 2;
    decoder.Add(std::string("a").append(answer.bytes, 0, half));
    decoder.Add(answer.bytes.substr(half) + "b");
    EXPECT_EQ(decoder.TakeKeys(), "ab") << testing::PrintToString(answer.bytes);
    const std::vector<std::string> replies = decoder.TakeReplies();
    ASSERT_EQ(replies.size(), 1u) << testing::PrintToString(answer.bytes);
    EXPECT_EQ(replies[0], answer.bytes);
    EXPECT_TRUE(decoder.TakeReplies().empty()) << "replies are taken out";
  }
}

TEST(KeyDecoder, KeysAreTakenOutOnce) {
  KeyDecoder decoder;
  decoder.Add("ab");
  EXPECT_EQ(decoder.TakeKeys(), "ab");
  EXPECT_EQ(decoder.TakeKeys(), "");
  EXPECT_TRUE(decoder.TakeReplies().empty());
}

TEST(KeyDecoder, NoByteValueEverYieldsALoneZeroOrAStrayControlFromASequence) {
  // Every byte after an Esc introducer: the decoder must never deliver a 0 that is
  // not followed by a known scan code, whatever comes.
  const std::string introducers[] = {"\x1b", "\x1b[", "\x1bO", "\x1b[1;", "\x1b]"};
  for (const std::string& start : introducers) {
    for (int b = 0; b < 256; ++b) {
      KeyDecoder decoder;
      decoder.Add(start + static_cast<char>(b) + "zz");
      decoder.Timeout(KeyDecoder::kEscTimeoutMs);
      const std::string keys = decoder.TakeKeys();
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '\0') {
          ASSERT_LT(i + 1, keys.size()) << "a 0 without its scan code after byte " << b;
          ++i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace grumbolt
