#include "platform/headless/transcript.h"

namespace tandrell {

namespace {

// How each byte is written inside quotes: 0 as it is, else the letter after a backslash, or
// 'x' for \xHH.
struct EscapeTable {
  char how[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) how[c] = 'x';
    how[0x7F] = 'x';
    how[static_cast<unsigned char>('"')] = '"';
    how[static_cast<unsigned char>('\\')] = '\\';
    how[static_cast<unsigned char>('\n')] = 'n';
    how[static_cast<unsigned char>('\r')] = 'r';
    how[static_cast<unsigned char>('\t')] = 't';
  }
};
constexpr EscapeTable kEscape;

}  // namespace

void AppendQuoted(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  // Written in place in one pass, with room for the longest outcome: a Twyn quotes several
  // paths per file, each with a few backslashes.
  const size_t at = out.size();
  out.resize(at + 2 + 4 * text.size());
  char* const start = out.data() + at;
  char* p = start;
  *p++ = '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const char how = kEscape.how[u];
    if (how == 0) {
      *p++ = c;
      continue;
    }
    *p++ = '\\';
    *p++ = how;
    if (how == 'x') {
      *p++ = kHex[u >> 4];
      *p++ = kHex[u & 0xF];
    }
  }
  *p++ = '"';
  out.resize(at + static_cast<size_t>(p - start));
}

std::string QuoteText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendQuoted(out, text);
  return out;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

bool UnquoteText(std::string_view in, std::string& text, size_t& consumed) {
  if (in.empty() || in[0] != '"') return false;
  std::string out;
  for (size_t i = 1; i < in.size(); ++i) {
    char c = in[i];
    if (c == '"') {
      text = std::move(out);
      consumed = i + 1;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= in.size()) return false;
    switch (in[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        if (i + 2 >= in.size()) return false;
        int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return false;  // no closing quote
}

void Transcript::Line(std::string_view line) {
  if (out_) {
    // Straight into the stream's buffer: a Twyn writes several lines per file.
    std::streambuf* buf = out_->rdbuf();
    const auto size = static_cast<std::streamsize>(line.size());
    if (!buf || buf->sputn(line.data(), size) != size ||
        buf->sputc('\n') == std::streambuf::traits_type::eof())
      out_->setstate(std::ios::badbit);
  } else {
    kept_ += line;
    kept_ += '\n';
  }
}

}  // namespace tandrell
