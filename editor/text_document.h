#pragma once
#include <QByteArray>
#include <QString>

namespace tandrell::editor {

enum class LineEnding { Lf, CrLf, Cr };
enum class TextEncoding { Utf8, Latin1 };

// How a text file is spelt on disk, so that saving gives it back the same way.
struct TextFormat {
  LineEnding lineEnding = LineEnding::Lf;
  TextEncoding encoding = TextEncoding::Utf8;
  bool byteOrderMark = false;  // the file starts with the UTF-8 byte order mark
  friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

struct DecodedText {
  QString text;  // lines separated by '\n' alone
  TextFormat format;
};

// Decodes the bytes of a file. Valid UTF-8 (plain ASCII included) is read as UTF-8, anything
// else as Latin-1, which takes every byte as it is. The line ending is that of the first line
// break; every break (CR LF, LF or a lone CR) becomes '\n', so a file with mixed endings is
// saved with the first one throughout.
DecodedText DecodeText(const QByteArray& bytes);

// The bytes of `text` ('\n' between lines) in `format`. A Latin-1 text holding a character
// that Latin-1 lacks is written as UTF-8 instead, and `format` says so afterwards.
QByteArray EncodeText(const QString& text, TextFormat& format);

// The one file the editor works on: where it is and how it is spelt.
class TextDocument {
 public:
  explicit TextDocument(QString path);

  const QString& Path() const { return path_; }
  const TextFormat& Format() const { return format_; }
  // Whether the file existed when it was loaded or has been saved since.
  bool Exists() const { return exists_; }

  // Reads the file into `text`. A missing file gives an empty text and a new document (saved
  // with '\n' line endings in UTF-8). Returns false with the reason in `error` when the file
  // is there but cannot be read; `text` is then untouched.
  bool Load(QString& text, QString& error);

  // Writes `text` in the document's format, replacing the file whole (see
  // WriteFileAtomically). Returns false with the reason in `error`; the file on disk is then
  // as it was.
  bool Save(const QString& text, QString& error);

 private:
  QString path_;
  TextFormat format_;
  bool exists_ = false;
};

}  // namespace tandrell::editor
