/*
 * Tests the text round trip and the document's load and save against real files in temporary
 * folders. A table of byte strings checks that DecodeText gives the expected text and format and
 * that EncodeText, given that format, returns the same bytes. Further tests cover mixed line
 * endings, Latin-1 growing into UTF-8, saving through a symbolic link, a missing file, and
 * failures that must leave the disk unchanged. Each file-system test makes its own TempDir, so the
 * tests share no state.
 */
#include "editor/text_document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace tandrell::editor {
namespace {

using testing::TempDir;
using namespace Qt::Literals::StringLiterals;
namespace fs = std::filesystem;

// The length comes from the view rather than from a terminating zero, so every byte of the string
// reaches the decoder.
QByteArray Bytes(std::string_view s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// One row of the round-trip table: the raw file bytes, the text expected after decoding, and the
// format expected both after decoding and after encoding.
struct FormatCase {
  std::string name;
  std::string bytes;
  QString text;
  TextFormat format;
};

// Every file the editor reads must come back byte for byte when it is saved unchanged.
TEST(TextDocumentTest, DecodingAndEncodingKeepTheFileAsItWas) {
  using enum LineEnding;
  // A short format such as {Lf} leaves UTF-8 and no byte order mark to the member defaults. In the
  // latin-1 row, 0xE9 followed by CR is not valid UTF-8, so the whole file reads as Latin-1.
  const std::vector<FormatCase> cases = {
      {"empty", "", u""_s, {Lf, TextEncoding::Utf8, false}},
      {"lf", "[TANDRELL]\nPath1=c:\\\n", u"[TANDRELL]\nPath1=c:\\\n"_s, {Lf}},
      {"crlf", "[A]\r\nx=1\r\n", u"[A]\nx=1\n"_s, {CrLf}},
      {"cr", "a\rb\r", u"a\nb\n"_s, {Cr}},
      {"no final break", "a\r\nb", u"a\nb"_s, {CrLf}},
      {"blank lines", "\r\n\r\n", u"\n\n"_s, {CrLf}},
      {"utf-8", "caf\xC3\xA9\n", u"caf\u00e9\n"_s, {Lf}},
      {"latin-1", "caf\xE9\r\n\xA0x", u"caf\u00e9\n\u00a0x"_s, {CrLf, TextEncoding::Latin1}},
      {"bom", "\xEF\xBB\xBFk=v\r\n", u"k=v\n"_s, {CrLf, TextEncoding::Utf8, true}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedText decoded = DecodeText(Bytes(c.bytes));
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.format, c.format);
    TextFormat format = decoded.format;
    EXPECT_EQ(EncodeText(decoded.text, format), Bytes(c.bytes));
    EXPECT_EQ(format, c.format);
  }
}

TEST(TextDocumentTest, MixedEndingsTakeTheFirstAndLatin1GrowsIntoUtf8WhenItMust) {
  // The first break is CR LF, so the LF and the lone CR are written as CR LF too, and the 10 bytes
  // come back as 12.
  DecodedText mixed = DecodeText(Bytes("a\r\nb\nc\rd\n"));
  EXPECT_EQ(mixed.text, u"a\nb\nc\nd\n"_s);
  EXPECT_EQ(EncodeText(mixed.text, mixed.format), Bytes("a\r\nb\r\nc\r\nd\r\n"));

  // A lone 0xE9 before LF is not valid UTF-8, so this file is Latin-1. Adding the euro sign, which
  // Latin-1 lacks, makes the whole text UTF-8, including the é.
  DecodedText latin = DecodeText(Bytes("\xE9\n"));
  ASSERT_EQ(latin.format.encoding, TextEncoding::Latin1);
  TextFormat format = latin.format;
  EXPECT_EQ(EncodeText(u"\u00e9\u20ac\n"_s, format), Bytes("\xC3\xA9\xE2\x82\xAC\n"));
  EXPECT_EQ(format.encoding, TextEncoding::Utf8);
}

TEST(TextDocumentTest, SaveReplacesTheFileWholeAndKeepsWhatItIs) {
  TempDir tmp;
  // The real file has CR LF endings and mode 0640, and the document is opened through the link.
  std::string target = tmp.Write("real/TANDRELL.INI", "[TANDRELL]\r\nTwynOnly=1\r\n");
  chmod(target.c_str(), 0640);
  fs::create_symlink(target, tmp / "link.ini");

  // Saved through a link: the link stays a link, the file keeps its mode and line endings.
  TextDocument doc(QString::fromStdString(tmp / "link.ini"));
  QString text, error;
  ASSERT_TRUE(doc.Load(text, error)) << error.toStdString();
  EXPECT_TRUE(doc.Exists());
  ASSERT_TRUE(doc.Save(text + u"Add1To2=0\n"_s, error)) << error.toStdString();

  // The new line, typed with '\n', lands in the real file with CR LF.
  EXPECT_EQ(tmp.Read("real/TANDRELL.INI"), "[TANDRELL]\r\nTwynOnly=1\r\nAdd1To2=0\r\n");
  EXPECT_TRUE(fs::is_symlink(tmp / "link.ini"));
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Nothing is left over beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "real"), fs::directory_iterator()), 1);
}

TEST(TextDocumentTest, AMissingFileStartsEmptyAndIsCreatedOnSave) {
  TempDir tmp;
  TextDocument doc(QString::fromStdString(tmp / "NEW.INI"));
  // The text starts out non-empty, to show that Load empties it for a missing file.
  QString text = u"left over"_s, error;
  ASSERT_TRUE(doc.Load(text, error));
  EXPECT_TRUE(text.isEmpty());
  EXPECT_FALSE(doc.Exists());
  // Loading a missing file must not create it.
  EXPECT_FALSE(tmp.Exists("NEW.INI"));

  ASSERT_TRUE(doc.Save(u"[Batch1]\nDirPair1=c:\\a a:\\a\n"_s, error));
  EXPECT_TRUE(doc.Exists());
  EXPECT_EQ(tmp.Read("NEW.INI"), "[Batch1]\nDirPair1=c:\\a a:\\a\n");
  // A new file gets the usual permissions less the umask, not those of a private temporary.
  mode_t mask = umask(0);
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat((tmp / "NEW.INI").c_str(), &st), 0);
  // With a umask of 022, for example, the file must be 0644.
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST(TextDocumentTest, FailuresLeaveTheDiskAsItWas) {
  TempDir tmp;
  QString text, error;

  // A folder cannot be opened as a text.
  tmp.MakeDir("folder.ini");
  TextDocument folder(QString::fromStdString(tmp / "folder.ini"));
  text = u"kept"_s;
  // A failed Load must leave the caller's text as it was.
  EXPECT_FALSE(folder.Load(text, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(text, u"kept"_s);
  error.clear();
  EXPECT_FALSE(folder.Save(u"x"_s, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(fs::is_directory(tmp / "folder.ini"));

  // A file in a folder that does not exist cannot be saved.
  TextDocument lost(QString::fromStdString(tmp / "gone/TANDRELL.INI"));
  // A file in a missing folder still loads as a new, empty document; only the save fails.
  ASSERT_TRUE(lost.Load(text, error));
  error.clear();
  EXPECT_FALSE(lost.Save(u"x"_s, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(lost.Exists());
  EXPECT_FALSE(tmp.Exists("gone"));
  // The only entry left is folder.ini: no "gone" folder and no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

TEST(TextDocumentTest, AReadOnlyFileIsNotReplaced) {
  // Root can write a 0444 file, so the refusal this test expects would not happen.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
  TempDir tmp;
  std::string path = tmp.Write("TANDRELL.INI", "[TANDRELL]\n");
  // The folder stays writable; only the file itself is read-only.
  chmod(path.c_str(), 0444);
  TextDocument doc(QString::fromStdString(path));
  QString text, error;
  ASSERT_TRUE(doc.Load(text, error));
  EXPECT_FALSE(doc.Save(u"changed\n"_s, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(tmp.Read("TANDRELL.INI"), "[TANDRELL]\n");
}

}  // namespace
}  // namespace tandrell::editor
