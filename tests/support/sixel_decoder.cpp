// SPDX-License-Identifier: MIT
// A strict sixel decoder for tests.
#include "support/sixel_decoder.h"

#include <algorithm>
#include <string>

namespace grumbolt::testing {
namespace {

// Decodes one complete sixel image into a grid of colour register numbers and throws
// SixelDecodeError at the first thing it does not accept. Run walks the text once: the DCS
// introducer, then one command after another until the string terminator, which must end the text.
// Colour commands set the current register, and Draw writes it at the position kept in x_ and
// band_, with Resize growing the grid when no size was declared. A Decoder serves for one Run,
// which moves the image out.
class Decoder {
 public:
  explicit Decoder(std::string_view text) : text_(text) {}

  DecodedSixel Run() {
    Expect("\x1bP", "no DCS introducer");
    while (pos_ < text_.size() && (IsDigit(Peek()) || Peek() == ';')) {
      image_.introducer += text_[pos_++];
    }
    Expect("q", "the introducer does not end in q");
    const std::vector<int> params = SplitNumbers(image_.introducer);
    image_.transparentBackground = params.size() >= 2 && params[1] == 1;

    bool drawnYet = false;
    char last = 0;
    while (true) {
      if (pos_ >= text_.size()) Fail("no string terminator");
      const char c = text_[pos_];
      if (c == '\x1b') {
        Expect("\x1b\\", "ESC that is not a string terminator");
        break;
      }
      ++pos_;
      if (c == '"') {
        // The size can be declared once, and only before the first sixel, even a blank one; colour
        // commands may come earlier.
        if (drawnYet || image_.hasRaster) Fail("raster attributes after the image began");
        const std::vector<int> raster = ReadNumbers();
        if (raster.size() != 4) Fail("raster attributes need four numbers");
        image_.hasRaster = true;
        image_.declaredWidth = raster[2];
        image_.declaredHeight = raster[3];
        Resize(raster[2], raster[3]);
      } else if (c == '#') {
        const std::vector<int> numbers = ReadNumbers();
        if (numbers.size() == 5) {
          if (numbers[1] != 2) Fail("only RGB colour coordinates are decoded");
          for (int i = 2; i < 5; ++i) {
            if (numbers[i] < 0 || numbers[i] > 100) Fail("a colour level beyond 100 percent");
          }
          image_.palette[numbers[0]] = RgbPercent{numbers[2], numbers[3], numbers[4]};
        } else if (numbers.size() != 1) {
          Fail("a colour command needs one or five numbers");
        }
        // The five-number form comes through here too, so defining a register also selects it.
        if (!image_.palette.contains(numbers[0])) Fail("register selected before it is defined");
        current_ = numbers[0];
      } else if (c == '!') {
        const std::vector<int> count = ReadNumbers();
        if (count.size() != 1) Fail("a repeat needs one count");
        if (pos_ >= text_.size() || !IsSixel(text_[pos_])) Fail("a repeat without its sixel");
        // A count of 0 draws once, as 1 does.
        Draw(text_[pos_++], count[0] == 0 ? 1 : count[0]);
        drawnYet = true;
      } else if (c == '$') {
        // Back to the left edge of the same band, so that another colour can be laid over it.
        x_ = 0;
      } else if (c == '-') {
        x_ = 0;
        ++band_;
      } else if (IsSixel(c)) {
        Draw(c, 1);
        drawnYet = true;
      } else {
        Fail(std::string("unexpected byte ") + std::to_string(static_cast<unsigned char>(c)));
      }
      // The branches consume numbers and repeated sixels themselves, so this is the character that
      // began the last command; the terminator leaves the loop before it is recorded.
      last = c;
    }
    if (pos_ != text_.size()) Fail("bytes after the string terminator");
    image_.endsWithBandFeed = last == '-';
    return std::move(image_);
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsSixel(char c) { return c >= '?' && c <= '~'; }

  char Peek() const { return text_[pos_]; }

  [[noreturn]] void Fail(const std::string& what) const {
    throw SixelDecodeError(what + " (at byte " + std::to_string(pos_) + ")");
  }

  void Expect(std::string_view what, const char* complaint) {
    // substr stops at the end of the text, so cut-off input compares unequal and is not read past.
    if (text_.substr(pos_, what.size()) != what) Fail(complaint);
    pos_ += what.size();
  }

  // An empty field counts as 0, where ReadNumbers refuses it: "0;1;" gives 0, 1, 0.
  static std::vector<int> SplitNumbers(std::string_view text) {
    std::vector<int> numbers;
    if (text.empty()) return numbers;
    int value = 0;
    for (char c : text) {
      if (c == ';') {
        numbers.push_back(value);
        value = 0;
      } else {
        value = value * 10 + (c - '0');
      }
    }
    numbers.push_back(value);
    return numbers;
  }

  // Decimal numbers separated by ';', at least one digit each.
  std::vector<int> ReadNumbers() {
    std::vector<int> numbers;
    while (true) {
      if (pos_ >= text_.size() || !IsDigit(Peek())) Fail("a number expected");
      long value = 0;
      while (pos_ < text_.size() && IsDigit(Peek())) {
        value = value * 10 + (text_[pos_++] - '0');
        // Tested after every digit, so the value cannot overflow however many digits follow.
        if (value > 100000) Fail("a number too large");
      }
      numbers.push_back(static_cast<int>(value));
      if (pos_ < text_.size() && Peek() == ';') {
        ++pos_;
      } else {
        return numbers;
      }
    }
  }

  // Pixels are copied by coordinates because a new width moves them: (1, 2) is at index 9 in a
  // width of 4 but at 11 in a width of 5.
  void Resize(int width, int height) {
    std::vector<int> grown(static_cast<std::size_t>(width) * height, DecodedSixel::kUndrawn);
    for (int y = 0; y < image_.height && y < height; ++y) {
      for (int x = 0; x < image_.width && x < width; ++x) {
        grown[static_cast<std::size_t>(y) * width + x] = image_.RegisterAt(x, y);
      }
    }
    image_.registers = std::move(grown);
    image_.width = width;
    image_.height = height;
  }

  // The lowest bit is the top row: 'A' is 2 above '?', so in band 2 it sets only row 1, y = 13.
  // Clear bits leave pixels alone and never grow the image, but x_ still advances.
  void Draw(char sixel, int count) {
    if (current_ < 0) Fail("a sixel before any colour was selected");
    const int bits = sixel - '?';
    for (int i = 0; i < count; ++i, ++x_) {
      for (int row = 0; row < 6; ++row) {
        if ((bits & (1 << row)) == 0) continue;
        const int y = band_ * 6 + row;
        if (x_ >= image_.width || y >= image_.height) {
          if (image_.hasRaster) Fail("a pixel outside the declared size");
          Resize(std::max(image_.width, x_ + 1), std::max(image_.height, y + 1));
        }
        int& pixel = image_.registers[static_cast<std::size_t>(y) * image_.width + x_];
        // Drawing the same register again counts too.
        if (pixel != DecodedSixel::kUndrawn) ++image_.redrawnPixels;
        pixel = current_;
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  DecodedSixel image_;
  // Negative until a colour is selected; ReadNumbers yields no negative register.
  int current_ = -1;
  int x_ = 0;
  int band_ = 0;
};

}  // namespace

DecodedSixel DecodeSixel(std::string_view text) {
  return Decoder(text).Run();
}

}  // namespace grumbolt::testing
