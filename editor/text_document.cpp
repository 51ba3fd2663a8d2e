/*
 * Turns file bytes into editor text and back, keeping the file's format. DecodeText strips a UTF-8
 * byte order mark, falls back to Latin-1 when the bytes are not valid UTF-8, and turns every line
 * break into '\n'. EncodeText reverses this using the recorded format. TextDocument keeps that
 * format from a Load to the following Save.
 */
#include "editor/text_document.h"

#include <QFile>
#include <QStringDecoder>

#include "editor/file_bytes.h"
#include "support/lookup.h"

namespace tandrell::editor {
namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

constexpr std::pair<LineEnding, const char*> kLineBreaks[] = {
    {LineEnding::CrLf, "\r\n"}, {LineEnding::Cr, "\r"}, {LineEnding::Lf, "\n"}};

// An ending that is missing from the table falls back to "\n".
const char* LineBreak(LineEnding ending) { return LookUp(kLineBreaks, ending, "\n"); }

}  // namespace

DecodedText DecodeText(const QByteArray& bytes) {
  DecodedText result;
  QByteArrayView body(bytes);
  if (body.startsWith(QByteArrayView(kBom))) {
    result.format.byteOrderMark = true;
    body = body.sliced(3);
  }

  // Stateless: the whole body is decoded in one call, and any invalid sequence sets hasError.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString raw = utf8.decode(body);
  if (utf8.hasError()) {
    // The whole body is read again as Latin-1, which accepts every byte.
    raw = QString::fromLatin1(body);
    result.format.encoding = TextEncoding::Latin1;
  }

  // Line breaks to '\n'; the first one found names the file's ending.
  bool seen = false;
  QString text;
  text.reserve(raw.size());
  // For example, "a\r\nb\rc" becomes "a\nb\nc" with ending CrLf, because only the first break sets
  // it; text without any break keeps the default ending.
  for (qsizetype i = 0; i < raw.size(); ++i) {
    QChar c = raw.at(i);
    if (c == u'\r') {
      bool pair = i + 1 < raw.size() && raw.at(i + 1) == u'\n';
      if (!seen) result.format.lineEnding = pair ? LineEnding::CrLf : LineEnding::Cr;
      seen = true;
      if (pair) ++i;
      text.append(u'\n');
    } else {
      if (c == u'\n' && !seen) {
        result.format.lineEnding = LineEnding::Lf;
        seen = true;
      }
      text.append(c);
    }
  }
  result.text = std::move(text);
  return result;
}

QByteArray EncodeText(const QString& text, TextFormat& format) {
  if (format.encoding == TextEncoding::Latin1) {
    for (QChar c : text) {
      // A character above 0xFF has no Latin-1 byte, so the text is saved as UTF-8 and format tells
      // the caller so.
      if (c.unicode() > 0xFF) {
        format.encoding = TextEncoding::Utf8;
        break;
      }
    }
  }
  QString spelt = text;
  if (format.lineEnding != LineEnding::Lf)
    spelt.replace(u'\n', QString::fromLatin1(LineBreak(format.lineEnding)));
  QByteArray bytes;
  if (format.encoding == TextEncoding::Latin1) {
    bytes = spelt.toLatin1();
  } else {
    // The byte order mark is written only for UTF-8.
    if (format.byteOrderMark) bytes.append(kBom);
    bytes.append(spelt.toUtf8());
  }
  return bytes;
}

TextDocument::TextDocument(QString path) : path_(std::move(path)) {}

bool TextDocument::Load(QString& text, QString& error) {
  FileRead read = ReadWholeFile(QFile::encodeName(path_).toStdString());
  if (!read.ok) {
    error = QString::fromStdString(read.error);
    return false;
  }
  if (!read.bytes) {
    exists_ = false;
    // A missing file starts with the default format and an empty text.
    format_ = TextFormat{};
    text.clear();
    return true;
  }
  DecodedText decoded = DecodeText(QByteArray::fromStdString(*read.bytes));
  exists_ = true;
  format_ = decoded.format;
  text = std::move(decoded.text);
  return true;
}

bool TextDocument::Save(const QString& text, QString& error) {
  // Works on a copy, so format_ changes only after the write has succeeded.
  TextFormat format = format_;
  QByteArray bytes = EncodeText(text, format);
  std::string failure = WriteFileAtomically(QFile::encodeName(path_).toStdString(),
                                            std::string_view(bytes.constData(), bytes.size()));
  if (!failure.empty()) {
    error = QString::fromStdString(failure);
    return false;
  }
  format_ = format;
  exists_ = true;
  return true;
}

}  // namespace tandrell::editor
