// SPDX-License-Identifier: MIT
// The terminal port over a pseudo-terminal: set-up and give-back, frames, keys,
// signals, suspend, resize and crashes, all without a real terminal.
#include "terminal/terminal_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/fatal_error.h"
#include "control/action_report.h"
#include "control/program.h"
#include "graphics/graphics_device.h"
#include "panel/status_panel.h"
#include "pause/readme_viewer.h"
#include "screen/text_console.h"
#include "support/pseudo_terminal.h"
#include "support/scoped_directory.h"
#include "support/sixel_decoder.h"
#include "support/terminal_model.h"
#include "terminal/sixel_encoder.h"
#include "terminal/terminal_exit.h"

namespace grumbolt {
namespace {

using namespace std::chrono_literals;

// The port's give-back as one unbroken run of bytes: attributes reset, the default cursor shape,
// the cursor shown, then the alternate screen left. The tests search for the whole string, so a
// change in the order of these sequences fails them as surely as a missing one.
constexpr char kRestore[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1049l";

// Compares the flag words and the control characters one by one; a memcmp over the whole struct
// would also compare padding, and line speeds are left out.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

using testing::PseudoTerminal;

// Each test gets a new pseudo-terminal and signal watch. The ports are locals of the test bodies,
// so they are destroyed first and can still give the terminal back to a live pty.
class TerminalPortTest : public ::testing::Test {
 protected:
  PseudoTerminal pty;
  SignalWatch signals;
};

TEST_F(TerminalPortTest, TakesTheTerminalOverAndGivesItBackInOrder) {
  {
    // The block bounds the port's life: what is checked inside it is the set-up, what is checked
    // after it is the destructor's work.
    TerminalPort port(pty.Slave(), pty.Slave(), signals);
    const termios raw = pty.Current();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << "no line editing, no echo";
    EXPECT_NE(raw.c_lflag & ISIG, 0u) << "Ctrl-C must still raise SIGINT";
    // With ICRNL off, Enter arrives as 13 and not as a line feed; with IXON off, Ctrl-S and Ctrl-Q
    // reach the program and do not halt the output.
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_TRUE(pty.WaitFor("\x1b[?1049h"));
  }
  ASSERT_TRUE(pty.WaitFor(kRestore));
  EXPECT_TRUE(SameSettings(pty.Current(), pty.Original()));
  // Take hands over what has come since the last Take, including what WaitFor has already seen, so
  // the tests can wait for a mark first and then examine the whole output.
  const std::string output = pty.Take();
  EXPECT_EQ(output.substr(output.size() - std::strlen(kRestore)), kRestore)
      << "the alternate screen is left last";
}

TEST_F(TerminalPortTest, AFrameIsTheDiffAndAnUnchangedScreenWritesNothing) {
  TerminalPort port(pty.Slave(), pty.Slave(), signals);
  TextConsole console(port);
  console.CursorHidden();
  console.GotoXY(3, 2);
  console.TextBackground(2);
  console.WriteText("GGG");
  port.Present();
  ASSERT_TRUE(pty.WaitFor("GGG"));
  testing::TerminalModel terminal;
  std::string output = pty.Take();
  // The model starts behind the switch to the alternate screen, a sequence of 8 bytes, and so is
  // fed only what is drawn on that screen.
  terminal.Apply(output.substr(output.find("\x1b[?1049h") + 8));
  EXPECT_TRUE(terminal.Errors().empty()) << ::testing::PrintToString(terminal.Errors());
  EXPECT_EQ(terminal.RowText(2, 3, 5), "GGG");
  EXPECT_EQ(terminal.At(3, 2).background, 2);

  // Nothing has changed since the last frame. Bytes sent here would be taken together with the
  // next frame's and count against its limit below.
  port.Present();
  console.GotoXY(4, 2);
  console.WriteText("K");  // one cell
  port.Present();
  ASSERT_TRUE(pty.WaitFor("K"));
  output = pty.Take();
  // 24 bytes leave room for a cursor move, a colour and the one letter, but not for a row of 80
  // cells written again.
  EXPECT_LE(output.size(), 24u) << ::testing::PrintToString(output);
}

TEST_F(TerminalPortTest, EveryWaitShowsTheScreenFirst) {
  struct Wait {
    const char* name;
    std::function<void(TerminalPort&, PseudoTerminal&)> run;
  };
  const Wait waits[] = {
      {"Delay", [](TerminalPort& port, PseudoTerminal&) { port.Delay(1); }},
      {"ReadKeyByte",
       [](TerminalPort& port, PseudoTerminal& pty) {
         // ReadKeyByte blocks, so the key has to come from a second thread. It is typed once the
         // text has come out, which happens during the call only if the port shows the screen
         // before it waits.
         std::thread typist([&pty] {
           pty.WaitFor("Wiese");
           pty.Type("q");
         });
         EXPECT_EQ(port.ReadKeyByte(), 'q');
         typist.join();
       }},
      {"Finish", [](TerminalPort& port, PseudoTerminal&) { port.Finish(); }},
  };
  for (const Wait& wait : waits) {
    TerminalPort port(pty.Slave(), pty.Slave(), signals);
    TextConsole console(port);
    console.WriteText("Wiese");
    wait.run(port, pty);
    EXPECT_TRUE(pty.WaitFor("Wiese")) << wait.name;
    // Drops this case's output, since a "Wiese" left over would satisfy the next case's wait even
    // if its port showed nothing.
    pty.Take();
  }
}

// The status panel's update goes out with the frame that every kind of showing
// sends.
TEST_F(TerminalPortTest, ThePanelGoesOutWithEveryFrame) {
  struct Showing {
    const char* name;
    std::function<void(TerminalPort&, TextConsole&, PseudoTerminal&)> run;
  };
  const Showing showings[] = {
      {"Present", [](TerminalPort& port, TextConsole&, PseudoTerminal&) { port.Present(); }},
      {"Delay", [](TerminalPort&, TextConsole& console, PseudoTerminal&) { console.Delay(1); }},
      {"ReadKey",
       [](TerminalPort&, TextConsole& console, PseudoTerminal& pty) {
         std::thread typist([&pty] {
           pty.WaitFor("Runde");
           pty.Type("q");
         });
         EXPECT_EQ(console.ReadKey(), 'q');
         typist.join();
       }},
      {"Finish", [](TerminalPort& port, TextConsole&, PseudoTerminal&) { port.Finish(); }},
  };
  for (const Showing& showing : showings) {
    TerminalPort port(pty.Slave(), pty.Slave(), signals);
    TextConsole console(port);
    GraphicsDevice graphics(port);
    Program p(console, graphics);
    // Ten digits, so that the number searched for in the output cannot turn up by chance, and the
    // panel has to show a long count in full.
    p.roundCount = 1234567890;
    // Only reports; no frame is asked for until the showing under test runs, so the texts found
    // afterwards are due to that showing.
    ReportStatus(p, p, p, "Gras gewachsen... ", 2);
    showing.run(port, console, pty);
    EXPECT_TRUE(pty.WaitFor("1234567890. Runde")) << showing.name;
    EXPECT_TRUE(pty.WaitFor("Gras gewachsen...")) << showing.name;
    pty.Take();
  }
}

TEST_F(TerminalPortTest, KeysAreDecodedAndALoneEscArrivesAfterItsTimeout) {
  TerminalPort port(pty.Slave(), pty.Slave(), signals);
  TextConsole console(port);
  pty.Type("a\x1b[A\xc3\xbc\r");
  // Four keys make five bytes: 'a'; cursor up, ESC [ A, as the pair 0 and 72; the two UTF-8 bytes
  // of ü as the single byte 0x81 of code page 437; and Enter as 13.
  const std::uint8_t expected[] = {'a', 0, 72, 0x81, 13};
  for (std::uint8_t key : expected) EXPECT_EQ(console.ReadKey(), key);
  // ESC also begins the sequences of other keys. With no byte following, only the passing of time
  // can show that it was the key itself.
  pty.Type("\x1b");
  EXPECT_EQ(console.ReadKey(), 27);
  // A terminal's answer is no key.
  pty.Type("\x1b[?1;2cz");
  EXPECT_EQ(console.ReadKey(), 'z');
}

// A tight loop of polls makes the port look only once in many calls; a key that a
// frame took in meanwhile must not wait for the next of those looks.
TEST_F(TerminalPortTest, AKeyTakenInByAFrameIsSeenByTheVeryNextPoll) {
  TerminalPort port(pty.Slave(), pty.Slave(), signals);
  TextConsole console(port);
  // Enough quiet polls to bring the port to the point where it skips most of its looks at the
  // terminal.
  for (int i = 0; i < 100000; ++i) ASSERT_FALSE(console.KeyPressed());
  pty.Type("x");
  // Waits up to 2 s until the typed byte can be read at the slave side. Without this the frame
  // below could run before the byte is there, and the test would fail by timing alone.
  pollfd typed{pty.Slave(), POLLIN, 0};
  ASSERT_EQ(::poll(&typed, 1, 2000), 1) << "the key never reached the terminal";
  port.Present();
  // A single poll, not a loop: the port has to drop its remaining skipped looks as soon as a frame
  // has taken in a key.
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 'x');
}

TEST_F(TerminalPortTest, KeyAvailableSeesATypedKeyWhilePolledInATightLoop) {
  TerminalPort port(pty.Slave(), pty.Slave(), signals);
  TextConsole console(port);
  for (int i = 0; i < 100000; ++i) ASSERT_FALSE(console.KeyPressed());
  pty.Type("x");
  // Here no frame helps, so the polls themselves must come round to a real look. The limit turns a
  // key that is never seen into a failure instead of an endless loop.
  const auto giveUp = std::chrono::steady_clock::now() + 2s;
  while (!console.KeyPressed()) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the key was never seen";
  }
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_FALSE(console.KeyPressed());
}

TEST_F(TerminalPortTest, TheBellSoundsWithTheFrame) {
  TerminalPort port(pty.Slave(), pty.Slave(), signals);
  TextConsole console(port);
  console.CursorHidden();
  port.Present();
  // Hiding the cursor is the mark that the first frame has come out; the Take after it leaves an
  // empty start for the exact comparison below.
  ASSERT_TRUE(pty.WaitFor("\x1b[?25l"));
  pty.Take();
  console.WriteChar(7);
  port.Present();
  ASSERT_TRUE(pty.WaitFor("\a"));
  // Compared whole: character 7 changes no cell and moves no cursor, so the frame consists of the
  // bell's one byte.
  EXPECT_EQ(pty.Take(), "\a");
}

// The first ending signal is the program's end for good: each case has a watch of its own.
TEST(TerminalPortSignals, EndingSignalsEndWithTheirStatusAndGiveTheTerminalBack) {
  // One pseudo-terminal serves all four signals, so each case also starts from the settings that
  // the case before it gave back.
  PseudoTerminal pty;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SignalWatch signals;
    int status = -1;
    try {
      TerminalPort port(pty.Slave(), pty.Slave(), signals);
      TextConsole console(port);
      ::raise(signal);
      // The signal by itself throws nothing, as a handler cannot; a poll notices it and throws
      // TerminalExit, which is the only way out of this loop.
      for (;;) console.KeyPressed();
    } catch (const TerminalExit& exit) {
      status = exit.status;
    }
    // The shell's convention for an end by signal: SIGINT, 2, gives 130 and SIGTERM, 15, gives
    // 143. By now the unwinding has destroyed the port, so the settings can be compared.
    EXPECT_EQ(status, 128 + signal) << "signal " << signal;
    EXPECT_TRUE(SameSettings(pty.Current(), pty.Original())) << "signal " << signal;
    EXPECT_TRUE(pty.WaitFor(kRestore)) << "signal " << signal;
    pty.Take();
  }
}

TEST_F(TerminalPortTest, ATerminalThatGoesAwayEndsAWaitingRead) {
  int status = -1;
  try {
    TerminalPort port(pty.Slave(), pty.Slave(), signals);
    TextConsole console(port);
    // The terminal is gone before the read begins, so no key can ever come. The read must end with
    // the status of a hang-up, 129, and not wait on.
    pty.HangUp();
    console.ReadKey();
  } catch (const TerminalExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 128 + SIGHUP);
}

// A readme of 8 GiB without a line end (a sparse file), which the viewer reads to the
// line's end: an ending signal, or the terminal going away, sent once the reading is
// under way ends the program long before the file could have been read, as anywhere
// else. The time from the sending to the end is printed.
TEST(TerminalPortSignals, AnEndingSignalOrAHangUpEndsTheReadingOfAHugeReadme) {
  PseudoTerminal pty;
  testing::ScopedDirectory dir;
  dir.WriteFile("readme.txt", "");
  // The shift is done in uintmax_t because 8 << 30, 8589934592, does not fit an int. Growing the
  // file by its size alone writes no data.
  std::filesystem::resize_file(dir.Path() / "readme.txt", std::uintmax_t{8} << 30);
  struct Ending {
    const char* name;
    std::function<void(PseudoTerminal&)> send;
    int status;
  };
  // The signals are sent with kill to the process, not with raise, which would direct them at the
  // sender's own thread.
  const Ending endings[] = {
      {"SIGTERM", [](PseudoTerminal&) { ::kill(::getpid(), SIGTERM); }, 128 + SIGTERM},
      {"SIGINT", [](PseudoTerminal&) { ::kill(::getpid(), SIGINT); }, 128 + SIGINT},
      {"hang-up", [](PseudoTerminal& pty) { pty.HangUp(); }, 128 + SIGHUP},  // last: for good
  };
  for (const Ending& ending : endings) {
    // Counted by the reading thread and watched by the sender, which holds its signal back until
    // the second call has shown that the reading is under way.
    std::atomic<int> reads = 0;
    std::atomic<std::chrono::steady_clock::time_point> sentAt{};
    int status = -1;
    bool readToTheEnd = false;
    SignalWatch signals;
    std::thread sender([&] {
      while (reads < 2) std::this_thread::yield();
      // Taken before the sending, so that the sending itself is part of the printed time.
      sentAt = std::chrono::steady_clock::now();
      ending.send(pty);
    });
    try {
      TerminalPort port(pty.Slave(), pty.Slave(), signals);
      TextConsole console(port);
      // LoadReadme calls this between its reads. CheckForEnd throws TerminalExit from inside it,
      // and the exception leaves LoadReadme and destroys the port on its way to the catch below.
      LoadReadme("readme.txt", [&] {
        ++reads;
        console.CheckForEnd();
      });
      readToTheEnd = true;
    } catch (const TerminalExit& exit) {
      status = exit.status;
    }
    // Measured before the join, so that waiting for the sender thread is not counted as the
    // program's delay.
    const auto latency = std::chrono::steady_clock::now() - sentAt.load();
    // The sender uses the locals of this pass by reference, and a std::thread destroyed without a
    // join would end the whole test program.
    sender.join();
    EXPECT_FALSE(readToTheEnd) << ending.name;
    EXPECT_EQ(status, ending.status) << ending.name;
    std::printf("%s ended the reading after %.3f ms\n", ending.name,
                std::chrono::duration<double, std::milli>(latency).count());
    pty.Take();
  }
}

TEST_F(TerminalPortTest, AFailedWriteIsAFatalErrorAndTheSettingsStillComeBack) {
  // A second descriptor for the same terminal: closing it makes the writes fail, while the
  // settings can still be put back through the first.
  const int output = ::dup(pty.Slave());
  bool fatal = false;
  try {
    TerminalPort port(pty.Slave(), output, signals);
    TextConsole console(port);
    console.WriteText("Wiese");
    ::close(output);  // the console can no longer be written
    port.Present();
  } catch (const FatalError& error) {
    fatal = true;
    EXPECT_NE(std::string(error.what()).find("Terminal"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(fatal);
  EXPECT_TRUE(SameSettings(pty.Current(), pty.Original()));
}

TEST_F(TerminalPortTest, AResizeRepaintsAndATooSmallTerminalWaitsBehindTheNotice) {
  TerminalPort port(pty.Slave(), pty.Slave(), signals);
  TextConsole console(port);
  console.CursorHidden();
  console.WriteText("Wiese");
  port.Present();
  ASSERT_TRUE(pty.WaitFor("Wiese"));
  pty.Take();

  // Larger: repainted whole. The signal raised in this thread, where its handler has
  // run when raise returns: sent to the process, another thread (the pseudo-terminal's
  // reader) may take it a moment later, after the port has looked.
  pty.Resize(100, 30);
  ::raise(SIGWINCH);
  port.Present();
  ASSERT_TRUE(pty.WaitFor("Wiese"));
  EXPECT_NE(pty.Take().find("\x1b[2J"), std::string::npos);

  // Too small: the notice with both sizes until it is large enough again.
  bool noticeSeen = false;
  std::thread user([this, &noticeSeen] {
    noticeSeen = pty.WaitFor("80 × 24.");
    pty.Type("abc");  // typed at the notice: not for the program
    pty.WaitUntilTypedIsRead();
    pty.Resize(80, 25);
    ::kill(::getpid(), SIGWINCH);
  });
  pty.Resize(80, 24);
  ::raise(SIGWINCH);
  port.Present();  // waits behind the notice
  user.join();
  EXPECT_TRUE(noticeSeen);
  ASSERT_TRUE(pty.WaitFor("Wiese"));
  const std::string output = pty.Take();
  EXPECT_NE(output.find("mindestens 80 × 25 Zeichen"), std::string::npos);
  EXPECT_NE(output.find("Strg+C beendet."), std::string::npos);
  EXPECT_NE(output.rfind("\x1b[2J"), std::string::npos);
  pty.Type("z");
  EXPECT_EQ(console.ReadKey(), 'z') << "keys typed at the notice are dropped";
}

TEST_F(TerminalPortTest, GraphicsReplaceTheTextScreenWhichReturnsWhole) {
  TerminalPort port(pty.Slave(), pty.Slave(), signals);
  TextConsole console(port);
  console.WriteText("Wiese");
  port.Present();
  ASSERT_TRUE(pty.WaitFor("Wiese"));
  pty.Take();
  GlyphScreen cells{};
  // One cell is enough as a mark: a full Braille pattern, which the text screen here does not
  // contain.
  cells[0] = {U'⣿', 10};
  port.ShowGraphics(cells);
  port.Present();
  ASSERT_TRUE(pty.WaitFor("⣿"));
  EXPECT_NE(pty.Take().find("\x1b[?25l"), std::string::npos) << "no cursor over the graphics";
  // The console writes nothing new after this, so the text can return only because the port
  // repaints its whole screen over the graphics.
  port.EndGraphics();
  port.Present();
  ASSERT_TRUE(pty.WaitFor("Wiese"));
  EXPECT_NE(pty.Take().find("\x1b[2J"), std::string::npos);
}

// The one sixel image in output that holds the text `mark`.
testing::DecodedSixel ImageHolding(const std::string& output, std::string_view mark) {
  // Looks back from the mark to the image's opening sequence and forward to its closing one. A
  // missing mark makes `at` npos, which the two searches accept, and the check after them then
  // throws.
  const std::size_t at = output.find(mark);
  const std::size_t start = output.rfind("\x1bP", at);
  const std::size_t end = output.find("\x1b\\", at);
  if (at == std::string::npos || start == std::string::npos || end == std::string::npos) {
    throw std::runtime_error("no image holds the mark");
  }
  // The 2 takes in both bytes of the closing sequence, ESC and the backslash, so that the decoder
  // gets a complete image.
  return testing::DecodeSixel(output.substr(start, end + 2 - start));
}

TEST_F(TerminalPortTest, TheLatestImageGoesOutWholeBeforeAWaitForAKey) {
  TerminalPort port(pty.Slave(), pty.Slave(), signals);
  TextConsole console(port);
  console.WriteText("Wiese");
  port.Present();
  ASSERT_TRUE(pty.WaitFor("Wiese"));
  pty.Take();

  // One byte per pixel, row after row: the pixel at column x of row y is at y * 64 + x, so index 3
  // is column 3 of the top row.
  std::vector<std::uint8_t> pixels(64 * 12, 0);
  port.ShowImage(PaletteImage{pixels, 64, 12});
  port.Delay(1);  // shows it or not, as its pace allows
  pixels[3] = 4;  // red: only the second image holds it
  port.ShowImage(PaletteImage{pixels, 64, 12});
  // The sixel definition of colour register 4 as red, green and blue in percent. The first image
  // has no pixel of value 4, so this text identifies the second one.
  constexpr std::string_view kRedRegister = "#4;2;67;0;0";
  bool shownBeforeTheKey = false;
  // Types the key only after the red image has been waited for, and keeps whether it came: an
  // image held back by the pace would otherwise go unnoticed once the key ended the read.
  std::thread typist([this, kRedRegister, &shownBeforeTheKey] {
    shownBeforeTheKey = pty.WaitFor(kRedRegister);
    pty.Type("k");
  });
  EXPECT_EQ(port.ReadKeyByte(), 'k');
  typist.join();
  EXPECT_TRUE(shownBeforeTheKey) << "the program waits for a key behind an old image";
  const std::string output = pty.Take();
  const testing::DecodedSixel image = ImageHolding(output, kRedRegister);
  EXPECT_EQ(image.RegisterAt(3, 0), 4);
  EXPECT_EQ(image.RegisterAt(4, 0), 0);
  // Finds the image's start again, whether or not the first image went out before it. The searches
  // from here check that the update opens and the cursor goes home ahead of it, and that the
  // update closes right behind it.
  const std::size_t start = output.rfind("\x1bP", output.find(kRedRegister));
  EXPECT_NE(output.rfind("\x1b[?2026h\x1b[1;1H", start), std::string::npos)
      << "the image at the top-left corner, in a synchronized update";
  EXPECT_NE(output.find("\x1b\\\x1b[?2026l", start), std::string::npos);
  EXPECT_NE(output.find("\x1b[?25l"), std::string::npos) << "no cursor over the image";
  EXPECT_EQ(output.find("Wiese"), std::string::npos);

  port.EndGraphics();
  port.Present();
  ASSERT_TRUE(pty.WaitFor("Wiese"));
  const std::string text = pty.Take();
  EXPECT_NE(text.find("\x1b[2J"), std::string::npos) << "the text screen repainted whole";
  EXPECT_EQ(text.find("\x1bP"), std::string::npos);
}

// Runs body in a child process whose controlling terminal is the pseudo-terminal,
// in the foreground there unless background is set; the child writes its findings
// into a pipe, which this returns once the child has ended.
std::string InChildOnTerminal(PseudoTerminal& pty, bool background,
                              const std::function<std::string(int fd)>& body,
                              const std::function<void()>& terminal) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("no pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    ::setsid();
    // The setsid before this has freed the child from its old controlling terminal; only a session
    // leader without one can take the pseudo-terminal by TIOCSCTTY.
    const int fd = ::open(pty.SlaveName().c_str(), O_RDWR);
    ::ioctl(fd, TIOCSCTTY, 0);
    if (background) {
      // A process group of its own that the terminal does not have in front; it
      // may still set the terminal up.
      ::signal(SIGTTOU, SIG_IGN);
      // SIGTTOU is ignored before this fork so that the worker inherits that; otherwise changing
      // the terminal's settings from the background would stop it.
      const pid_t worker = ::fork();
      if (worker != 0) {
        // The session leader has to outlive the worker, because its exit would take the
        // controlling terminal away from the session. It leaves without a result of its own; the
        // worker writes that.
        int status = 0;
        ::waitpid(worker, &status, 0);
        ::_exit(0);
      }
      ::setpgid(0, 0);
    }
    std::string result;
    // An exception must not travel on into the test framework's copy in the child. It becomes the
    // result, and the parent's comparison then shows its text.
    try {
      result = body(fd);
    } catch (const std::exception& error) {
      result = std::string("exception: ") + error.what();
    }
    if (::write(pipeFds[1], result.data(), result.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  // Plays the user at the terminal while the child runs, and so has to come before the reading,
  // which waits for the child's end.
  terminal();
  std::string result;
  char buffer[256];
  // The read returns 0 only when no process holds the writing end any more. The parent has
  // therefore closed its own above, and the child's goes with its exit.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    result.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return result;
}

// What a port on the terminal finds: sixel, the screen it allows, and the keys
// that were typed around the answers.
std::string ProbeInChild(int fd) {
  SignalWatch signals;
  TerminalPort port(fd, fd, signals);
  port.StartProbe();
  const ProbeFindings findings = port.TerminalFindings();
  std::string keys;
  while (port.KeyAvailable()) keys += static_cast<char>(port.ReadKeyByte());
  // Asked again: the same findings, and no second round of queries.
  const ProbeFindings again = port.TerminalFindings();
  port.Finish();
  // One line for comparing, such as "sixel, 480 x 312, keys [gxq]"; ", changed" is added only if
  // the second asking disagrees about sixel.
  return std::string(findings.sixel ? "sixel" : "no sixel") + ", " +
         DescribeSixelScreen(ChooseSixelScreen(findings, port.TerminalWindow())) + ", keys [" +
         keys + "]" + (again.sixel == findings.sixel ? "" : ", changed");
}

TEST(TerminalPortProbe, TheAnswersGiveTheFindingsAndTheKeysAroundThemStay) {
  const struct {
    const char* label;
    std::string typed;  // after the queries have come
    // The window of 80 x 25 cells in pixels. 484 x 329 gives whole cells of 6 x 13, and the 24
    // rows above the last make 480 x 312. With 0 the size must come from the answers: a cell
    // report of 16 by 8 gives 80 * 8 = 640 and 24 * 16 = 384.
    int widthPixels, heightPixels;
    const char* expected;
  } cases[] = {
      {"sixel among ten parameters, the sixel geometry",
       "\x1b[?2;0;480;325S\x1b[?63;1;2;4;6;9;15;16;22;28c", 0, 0, "sixel, 480 x 312, keys []"},
      {"a multiplexer's answer", "\x1b[?1;2c", 484, 329, "no sixel, none, keys []"},
      {"4 after 12", "\x1b[?12;4c", 484, 329, "sixel, 480 x 312, keys []"},
      {"24 is not 4", "\x1b[?1;24c", 484, 329, "no sixel, none, keys []"},
      {"the cell report", "\x1b[6;16;8t\x1b[?62;4c", 0, 0, "sixel, 640 x 384, keys []"},
      {"keys typed before and after the answer", "gx\x1b[?62;4cq", 484, 329,
       "sixel, 480 x 312, keys [gxq]"},
  };
  for (const auto& c : cases) {
    PseudoTerminal pty;
    pty.Resize(80, 25, c.widthPixels, c.heightPixels);
    const std::string result = InChildOnTerminal(pty, false, ProbeInChild, [&pty, &c] {
      // The answers are typed only after the queries have come out, as a real terminal would send
      // them; typed earlier, they would not test the waiting for an answer.
      if (pty.WaitFor(kProbeQueries)) pty.Type(c.typed);
    });
    EXPECT_EQ(result, c.expected) << c.label;
    EXPECT_TRUE(pty.WaitFor(kRestore)) << c.label;
    const std::string output = pty.Take();
    const std::size_t first = output.find(kProbeQueries);
    EXPECT_NE(first, std::string::npos) << c.label;
    // The child asked for its findings twice, so a second copy of the queries would mean that the
    // port had not kept the first answers.
    EXPECT_EQ(output.find(kProbeQueries, first + 1), std::string::npos)
        << c.label << ": the queries went out twice";
  }
}

TEST(TerminalPortProbe, AProcessInTheBackgroundAsksNothing) {
  PseudoTerminal pty;
  // The same window as in cases that find sixel above, and so large enough; being in the
  // background is what leaves the findings empty.
  pty.Resize(80, 25, 484, 329);
  const std::string result = InChildOnTerminal(
      pty, true,
      [](int fd) {
        const std::string findings = ProbeInChild(fd);
        return findings;
      },
      [] {});
  EXPECT_EQ(result, "no sixel, none, keys []");
  EXPECT_TRUE(pty.WaitFor(kRestore));
  EXPECT_EQ(pty.Take().find("\x1b[c"), std::string::npos) << "a query went out";
}

TEST(TerminalPortProbe, AnImageNeverReachesTheBottomRowOfAWindowThatShrank) {
  PseudoTerminal pty;
  pty.Resize(80, 25, 640, 400);
  const std::string result = InChildOnTerminal(
      pty, false,
      [&pty](int fd) {
        SignalWatch signals;
        TerminalPort port(fd, fd, signals);
        TextConsole console(port);
        // Cells of 8 x 16: an image of 640 x 384 fills the rows above the last.
        if (DescribeSixelScreen(port.ImageRoom()) != "640 x 384") {
          return std::string("no sixel screen of 640 x 384");
        }
        std::vector<std::uint8_t> pixels(640 * 384, 0);
        // The first pixel of the last row, 383, so that the image has colour at its very bottom
        // and the crop removes something real.
        pixels[383 * 640] = 4;
        port.ShowImage(PaletteImage{pixels, 640, 384});
        port.Present();
        // A smaller font in a smaller window, the same 80 x 25 cells: cells of 8 x 12
        // leave 288 pixels above the bottom row, so the image loses its bottom.
        pty.Resize(80, 25, 640, 300);
        ::raise(SIGWINCH);
        // No new image is given: the port has to send the one it holds again, cut to the new room.
        // 300 / 25 makes rows of 12 pixels, and 24 of them make 288.
        port.Present();
        port.Finish();
        return std::string("done");
      },
      [&pty] {
        if (pty.WaitFor(kProbeQueries)) pty.Type("\x1b[?62;4c");
      });
  ASSERT_EQ(result, "done");
  ASSERT_TRUE(pty.WaitFor(kRestore));
  const std::string output = pty.Take();
  std::vector<int> heights;
  // Walks through the output from one image opening to the next and decodes each image for its
  // height, so the sizes are those really sent and not those the port reports.
  for (std::size_t at = output.find("\x1bP"); at != std::string::npos;
       at = output.find("\x1bP", at + 1)) {
    const std::size_t end = output.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    heights.push_back(testing::DecodeSixel(output.substr(at, end + 2 - at)).height);
  }
  // One image for each Present; a third would mean that Finish had sent the image once more.
  ASSERT_EQ(heights.size(), 2u) << ::testing::PrintToString(heights);
  EXPECT_EQ(heights[0], 384);
  EXPECT_EQ(heights[1], 288);
}

// Runs body in a child process on the pseudo-terminal and returns its wait status.
int InChild(const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // A body that returns ends in status 0, so a crash that fails to happen shows up as a normal
    // exit.
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

struct CrashCase {
  const char* name;
  int signal;
  // A plain function pointer, so the lambdas in the table may capture nothing.
  void (*crash)();
};

TEST(TerminalPortCrash, ACrashRestoresTheTerminalOnceAndDiesByItsSignal) {
  // The last two cases share SIGABRT because std::terminate ends in abort unless another handler
  // is set.
  const CrashCase cases[] = {
      {"SIGSEGV", SIGSEGV, [] { ::raise(SIGSEGV); }},
      {"SIGFPE", SIGFPE, [] { ::raise(SIGFPE); }},
      {"SIGBUS", SIGBUS, [] { ::raise(SIGBUS); }},
      {"SIGILL", SIGILL, [] { ::raise(SIGILL); }},
      {"abort", SIGABRT, [] { std::abort(); }},
      {"terminate", SIGABRT, [] { std::terminate(); }},
  };
  for (const CrashCase& c : cases) {
    PseudoTerminal pty;
    const int status = InChild([&pty, &c] {
      SignalWatch signals;
      TerminalPort port(pty.Slave(), pty.Slave(), signals);
      // The port's destructor does not run after this, so the give-back has to come from the
      // handling of the crash itself, which must then still let the signal end the process.
      c.crash();
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name << " status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal) << c.name;
    EXPECT_TRUE(SameSettings(pty.Current(), pty.Original())) << c.name;
    ASSERT_TRUE(pty.WaitFor(kRestore)) << c.name;
    const std::string output = pty.Take();
    // The first and the last occurrence are the same, so the sequence is there exactly once.
    EXPECT_EQ(output.find(kRestore), output.rfind(kRestore)) << c.name << ": restored once";
  }
}

// The port in a child process of its own group (a stop then takes effect), showing
// "Wiese" and then doing `loop` on its console for ever; the child ends with the
// status of the TerminalExit that ends it, 1 on a FatalError. `before` runs first
// (the hang-up signal ignored, say). The child holds no copy of the master side, so
// the test alone can hang the terminal up.
pid_t PortInChild(PseudoTerminal& pty, const std::function<void(TextConsole&)>& loop,
                  const std::function<void()>& before = {}) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::setpgid(0, 0);
  ::close(pty.Master());
  if (before) before();
  int status = 0;
  try {
    SignalWatch signals;
    TerminalPort port(pty.Slave(), pty.Slave(), signals);
    TextConsole console(port);
    console.WriteText("Wiese");
    port.Present();
    for (;;) loop(console);
  } catch (const TerminalExit& exit) {
    status = exit.status;
  } catch (const FatalError&) {
    status = 1;
  }
  ::_exit(status);
}

TEST(TerminalPortSuspend, SuspendGivesTheTerminalBackAndContinueSetsItUpAndRepaints) {
  PseudoTerminal pty;
  const pid_t child = PortInChild(pty, [](TextConsole& console) {
    console.KeyPressed();
    console.GetPort().Delay(1);
  });
  ASSERT_TRUE(pty.WaitFor("Wiese"));
  pty.Take();
  ::kill(child, SIGTSTP);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(pty.WaitFor(kRestore));
  EXPECT_TRUE(SameSettings(pty.Current(), pty.Original()))
      << "stopped with the terminal given back";
  pty.Take();

  ::kill(child, SIGCONT);
  EXPECT_TRUE(pty.WaitFor("Wiese")) << "repainted after the continue";
  const std::string output = pty.Take();
  EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(output.find("\x1b[2J"), std::string::npos);
  EXPECT_FALSE(SameSettings(pty.Current(), pty.Original())) << "raw again";

  // A stop from outside (SIGSTOP cannot be caught): repainted after the continue too.
  ::kill(child, SIGSTOP);
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  pty.Take();
  ::kill(child, SIGCONT);
  EXPECT_TRUE(pty.WaitFor("Wiese"));
  EXPECT_NE(pty.Take().find("\x1b[2J"), std::string::npos);

  ::kill(child, SIGTERM);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_TRUE(SameSettings(pty.Current(), pty.Original()));
}

void StopAndWait(pid_t child, int signal) {
  ::kill(child, signal);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
}

int ExitStatusOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The bytes that arrive on fd within ten seconds, up to count of them.
std::string ReadBytes(int fd, std::size_t count) {
  std::string bytes;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
    pollfd readable{fd, POLLIN, 0};
    if (::poll(&readable, 1, 10) <= 0) continue;
    char byte = 0;
    if (::read(fd, &byte, 1) != 1) break;
    bytes.push_back(byte);
  }
  return bytes;
}

struct StopCase {
  const char* name;
  int signal;
};
// The suspend key gives the terminal back before the stop; a stop from outside
// leaves it raw.
constexpr StopCase kStops[] = {{"the suspend key", SIGTSTP}, {"a stop from outside", SIGSTOP}};

// Keys typed while the program is stopped are its keys once it continues: the newest
// fifteen of them, as keys typed ahead wait, and a lone Esc at the end too.
TEST(TerminalPortSuspend, KeysTypedWhileStoppedAreKeptOnTheContinue) {
  const std::string typed = "abcdefghijklmnopqrst\x1b";
  for (const StopCase& stop : kStops) {
    SCOPED_TRACE(stop.name);
    PseudoTerminal pty;
    int keys[2];
    ASSERT_EQ(::pipe2(keys, O_CLOEXEC), 0);
    const pid_t child = PortInChild(pty, [&keys](TextConsole& console) {
      const auto key = static_cast<char>(console.ReadKey());
      if (::write(keys[1], &key, 1) != 1) ::_exit(2);
    });
    ::close(keys[1]);
    ASSERT_TRUE(pty.WaitFor("Wiese"));
    StopAndWait(child, stop.signal);
    pty.Take();
    pty.Type(typed);
    if (stop.signal == SIGTSTP) {
      // Typed at the terminal as it was found, whose echo shows them taken in.
      EXPECT_TRUE(pty.WaitFor("abcdefghijklmnopqrst^["));
    } else {
      EXPECT_TRUE(pty.WaitUntilTypedArrived(typed.size()));
    }
    ::kill(child, SIGCONT);
    // The fifteen newest of the twenty letters come in at once, and the Esc, which no
    // more bytes follow, once its timeout has passed.
    EXPECT_EQ(ReadBytes(keys[0], 16), "fghijklmnopqrst\x1b");
    pty.Type("z");
    EXPECT_EQ(ReadBytes(keys[0], 1), "z") << "the next key typed is the next key read";
    ::kill(child, SIGTERM);
    EXPECT_EQ(ExitStatusOf(child), 128 + SIGTERM);
    ::close(keys[0]);
  }
}

// The terminal hung up while the program was stopped, with the hang-up signal ignored
// (as under nohup): nothing but the continue tells the program, whose setting up of
// the terminal finds it gone. That is a hang-up, not a failure.
TEST(TerminalPortSuspend, ATerminalFoundGoneOnTheContinueIsAHangUpWithTheSignalIgnored) {
  for (const StopCase& stop : kStops) {
    SCOPED_TRACE(stop.name);
    PseudoTerminal pty;
    const pid_t child = PortInChild(
        pty,
        [](TextConsole& console) {
          console.KeyPressed();
          console.Delay(1);
        },
        [] { ::signal(SIGHUP, SIG_IGN); });
    ASSERT_TRUE(pty.WaitFor("Wiese"));
    StopAndWait(child, stop.signal);
    pty.HangUp();
    ::kill(child, SIGCONT);
    EXPECT_EQ(ExitStatusOf(child), 128 + SIGHUP);
  }
}

}  // namespace
}  // namespace grumbolt
