#pragma once
#include <cstdint>
#include <string_view>

namespace tandrell {

// A text of fixed capacity for composing long message-box texts from pieces. The block is
// allocated once, with its final size; appends never grow it and silently drop whatever does not
// fit. The appends are built on each other through the virtual operations (every number goes
// through AppendString, every text through AppendText), so a derived class that replaces
// AppendText or AppendString changes every append built on it. The virtual operations are
// declared in their fixed slot order; keep it when adding to the class.
class MessageText {
 public:
  // The most characters a counted string (AppendString) carries.
  static constexpr int kMaxCounted = 255;

  // Allocates capacity + 1 bytes; the text starts empty.
  explicit MessageText(uint16_t capacity);
  MessageText(const MessageText&) = delete;
  MessageText& operator=(const MessageText&) = delete;

  // Slot 0: releases the block.
  virtual ~MessageText();
  // Slot 1: appends as many characters of `text` as fit. The one place the capacity is enforced.
  // A null pointer appends nothing.
  virtual void AppendText(const char* text);
  // Slot 2: appends a counted string (at most 255 characters; longer strings are cut there, and
  // the text ends at an embedded zero byte) through AppendText.
  virtual void AppendString(std::string_view counted);
  // Slot 3: appends the text of `other` (which may be this object itself) through AppendText.
  virtual void AppendMessageText(const MessageText& other);
  // Slot 4: the decimal text of `value`, right-aligned in `width` (never cut), through
  // AppendString. Width 0 gives the bare number.
  virtual void AppendInt(int16_t value, uint16_t width);
  // Slot 5: as AppendInt, for a 32-bit value.
  virtual void AppendLong(int32_t value, uint16_t width);
  // Slot 6: with decimals >= 0, fixed-point text with that many digits after the point; with a
  // negative count, exponent notation "d.ddddE+XX" (at least two exponent digits), whose
  // mantissa gets width - 7 digits after the point, at least 1 and at most 15. Right-aligned
  // in `width` like the integers.
  virtual void AppendReal(double value, uint16_t width, int16_t decimals);
  // Slot 7: two upper-case hexadecimal digits through AppendText.
  virtual void AppendHexByte(uint8_t value);
  // Slot 8: AppendHexByte of the high byte, then of the low byte.
  virtual void AppendHexWord(uint16_t value);
  // Slot 9: empties the text; the block and the capacity stay.
  virtual void Clear();
  // Slot 10: the number of characters of the text.
  virtual uint16_t GetLength() const;
  // Slot 11: carriage return and line feed through AppendString.
  virtual void AppendNewLine();
  // Slot 12: the text itself, not a copy: valid until the object is destroyed, and it shows
  // later changes.
  virtual const char* GetText() const;

  uint16_t Capacity() const { return Capacity_; }

 private:
  char* Chars_;
  uint16_t Capacity_;
};

}  // namespace tandrell
