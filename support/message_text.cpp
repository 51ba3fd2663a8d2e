#include "support/message_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace tandrell {

namespace {

// Right-aligns `digits` in a field of `width` characters; a longer text is kept whole.
std::string RightAligned(std::string digits, uint16_t width) {
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

}  // namespace

MessageText::MessageText(uint16_t capacity)
    : Chars_(new char[static_cast<size_t>(capacity) + 1]), Capacity_(capacity) {
  Chars_[0] = '\0';
}

MessageText::~MessageText() { delete[] Chars_; }

void MessageText::AppendText(const char* text) {
  if (text == nullptr) return;
  const size_t length = std::strlen(Chars_);
  if (length >= Capacity_) return;
  // Measure the piece first: `text` may point into this very block (AppendMessageText of
  // itself), and the copy then never overlaps the characters it reads.
  size_t n = std::strlen(text);
  if (n > Capacity_ - length) n = Capacity_ - length;
  std::memmove(Chars_ + length, text, n);
  Chars_[length + n] = '\0';
}

void MessageText::AppendString(std::string_view counted) {
  char block[kMaxCounted + 1];
  const size_t n = counted.size() < kMaxCounted ? counted.size() : kMaxCounted;
  std::memcpy(block, counted.data(), n);
  block[n] = '\0';
  AppendText(block);
}

void MessageText::AppendMessageText(const MessageText& other) { AppendText(other.GetText()); }

void MessageText::AppendInt(int16_t value, uint16_t width) {
  AppendString(RightAligned(std::to_string(value), width));
}

void MessageText::AppendLong(int32_t value, uint16_t width) {
  AppendString(RightAligned(std::to_string(value), width));
}

void MessageText::AppendReal(double value, uint16_t width, int16_t decimals) {
  char buf[512];
  if (decimals >= 0) {
    // Very large values would need hundreds of digits; the counted string holds 255 anyway.
    const int places = decimals > 100 ? 100 : decimals;
    if (std::isfinite(value) && std::fabs(value) < 1e100) {
      std::snprintf(buf, sizeof buf, "%.*f", places, value);
    } else {
      std::snprintf(buf, sizeof buf, "%.*E", places > 15 ? 15 : places, value);
    }
  } else {
    int places = static_cast<int>(width) - 7;
    if (places < 1) places = 1;
    if (places > 15) places = 15;
    std::snprintf(buf, sizeof buf, "%.*E", places, value);
  }
  AppendString(RightAligned(buf, width));
}

void MessageText::AppendHexByte(uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char text[3] = {kDigits[value >> 4], kDigits[value & 0x0F], '\0'};
  AppendText(text);
}

void MessageText::AppendHexWord(uint16_t value) {
  AppendHexByte(static_cast<uint8_t>(value >> 8));
  AppendHexByte(static_cast<uint8_t>(value & 0xFF));
}

void MessageText::Clear() { Chars_[0] = '\0'; }

uint16_t MessageText::GetLength() const { return static_cast<uint16_t>(std::strlen(Chars_)); }

void MessageText::AppendNewLine() { AppendString("\r\n"); }

const char* MessageText::GetText() const { return Chars_; }

}  // namespace tandrell
