// SPDX-License-Identifier: MIT
// The field drawn from its cells' bytes, and the test that the screen shows them.
#include "field/field_redraw.h"

#include "field/portrayal.h"

namespace grumbolt {

FieldRedraw::FieldRedraw(const Screen& screen, std::uint32_t width, std::uint32_t height)
    : width_(width), height_(height) {
  const auto foreground = static_cast<std::uint8_t>(screen.Attribute() & 0x8F);
  const auto on = [foreground](std::uint8_t glyph, std::uint8_t background) {
    return Cell{glyph, static_cast<std::uint8_t>(foreground | background << 4)};
  };
  for (const CellCode code : {kEmpty, kGrass, kRabbit, kFox}) {
    cellOf_[OneHotOf(code)] = on(CellGlyph(code), CellBackground(code));
  }
  const ChangePortrayal& rabbit = PortrayalOf(Rule::kRabbitStarves);
  const ChangePortrayal& fox = PortrayalOf(Rule::kFoxStarves);
  cellOf_[kEmptiedByRabbit] = on(rabbit.glyph, rabbit.background);
  cellOf_[kEmptiedByFox] = on(fox.glyph, fox.background);
}

bool FieldRedraw::Shows(const Screen& screen, const OneHotField& field,
                        std::uint32_t& lastAmiss) const {
  const auto shows = [&](std::uint32_t x, std::uint32_t y) {
    return screen.At(static_cast<int>(x), static_cast<int>(y)) ==
           CellOf(field.At(static_cast<int>(x), static_cast<int>(y)));
  };
  const std::uint32_t amissX = lastAmiss / 32;
  const std::uint32_t amissY = lastAmiss % 32;
  if (amissX >= 1 && amissX <= width_ && amissY >= 1 && amissY <= height_ &&
      !shows(amissX, amissY)) {
    return false;
  }
  for (std::uint32_t x = 1; x <= width_; ++x) {
    for (std::uint32_t y = 1; y <= height_; ++y) {
      if (!shows(x, y)) {
        lastAmiss = x * 32 + y;
        return false;
      }
    }
  }
  return true;
}

void FieldRedraw::Draw(Screen& screen, const OneHotField& field, std::uint32_t exceptX,
                       std::uint32_t exceptY, OneHot except) const {
  Screen::BulkWrite bulk(screen, 1, 1, static_cast<int>(width_), static_cast<int>(height_));
  for (std::uint32_t x = 1; x <= width_; ++x) {
    for (std::uint32_t y = 1; y <= height_; ++y) {
      const OneHot byte = x == exceptX && y == exceptY
                              ? except
                              : field.At(static_cast<int>(x), static_cast<int>(y));
      bulk.PutChanged(x, y, CellOf(byte));
    }
  }
}

void FieldRedraw::TakeEmptied(const Screen& screen, OneHotField& field, std::uint32_t width,
                              std::uint32_t height) {
  const std::uint8_t rabbit = PortrayalOf(Rule::kRabbitStarves).glyph;
  const std::uint8_t fox = PortrayalOf(Rule::kFoxStarves).glyph;
  for (std::uint32_t x = 1; x <= width; ++x) {
    for (std::uint32_t y = 1; y <= height; ++y) {
      OneHot& cell = field.At(static_cast<int>(x), static_cast<int>(y));
      if (cell != kOneHotEmpty) continue;
      const std::uint8_t shown = screen.At(static_cast<int>(x), static_cast<int>(y)).ch;
      cell = shown == rabbit ? kEmptiedByRabbit : shown == fox ? kEmptiedByFox : kOneHotEmpty;
    }
  }
}

}  // namespace grumbolt
