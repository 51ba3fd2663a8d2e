/*
 * Runs the editor window on the offscreen platform against files in a temporary folder, with the
 * close question and the error box replaced by callbacks. The tests check that a save keeps the
 * file's CR LF endings and writes the new text as UTF-8. They also check that the title star
 * follows unsaved changes, and that each close choice leaves the window, the file and the modified
 * flag as expected.
 */
#include "editor/editor_window.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace tandrell::editor {
namespace {

using testing::TempDir;
using namespace Qt::Literals::StringLiterals;

QApplication& App() {
  // Offscreen rendering lets widgets be created without a display; a platform the caller has
  // already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static, because QApplication keeps references to argc and argv and must outlive every test.
  static int argc = 1;
  static char name[] = "tandrell_editor_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// Inserting through the field's cursor counts as an edit, so it sets the modified flag just as
// typing would.
void TypeAtEnd(EditorWindow& window, const QString& text) {
  QTextCursor cursor = window.TextField().textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  window.TextField().setTextCursor(cursor);
}

QString ShownTitle(const EditorWindow& window) {
  QString title = window.windowTitle();
  return title.replace(u"[*]"_s, window.isWindowModified() ? u"*"_s : QString());
}

TEST(EditorWindowTest, EditsAndSavesTheFileWithItsLineEndings) {
  App();
  TempDir tmp;
  tmp.Write("TANDRELL.INI", "[TANDRELL]\r\nTwynOnly=1\r\n");
  EditorWindow window(QString::fromStdString(tmp / "TANDRELL.INI"));
  QString error;
  ASSERT_TRUE(window.Load(error)) << error.toStdString();
  window.show();
  EXPECT_EQ(ShownTitle(window), u"TANDRELL.INI - Tandrell Editor"_s);
  EXPECT_EQ(window.TextField().toPlainText(), u"[TANDRELL]\nTwynOnly=1\n"_s);

  // The no-break space must be written as its UTF-8 bytes C2 A0, and each new line must get CR LF.
  TypeAtEnd(window, u"\n[Batch1]\nDescription=Work\u00a0to stick\nDirPair1=c:\\work a:\\work\n"_s);
  EXPECT_EQ(ShownTitle(window), u"TANDRELL.INI* - Tandrell Editor"_s);
  window.SaveAction().trigger();

  EXPECT_EQ(tmp.Read("TANDRELL.INI"),
            "[TANDRELL]\r\nTwynOnly=1\r\n\r\n[Batch1]\r\nDescription=Work\xC2\xA0to stick\r\n"
            "DirPair1=c:\\work a:\\work\r\n");
  EXPECT_FALSE(window.isWindowModified());
  EXPECT_EQ(ShownTitle(window), u"TANDRELL.INI - Tandrell Editor"_s);

  // Closing after a save asks nothing.
  int asked = 0;
  window.SetAskOnClose([&](EditorWindow&) {
    ++asked;
    return EditorWindow::CloseChoice::Cancel;
  });
  window.QuitAction().trigger();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(asked, 0);
}

TEST(EditorWindowTest, ClosingWithChangesAsksWhatToDoWithThem) {
  App();
  struct Case {
    const char* name;
    EditorWindow::CloseChoice choice;
    bool folderExists;  // false: the save fails
    bool closes;
    std::string fileAfter;
    int errorsShown;
  };
  using enum EditorWindow::CloseChoice;
  const std::vector<Case> cases = {
      {"save", Save, true, true, "a=1\nb=2\n", 0},
      {"discard", Discard, true, true, "a=1\n", 0},
      {"cancel", Cancel, true, false, "a=1\n", 0},
      {"save fails", Save, false, false, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    // The missing folder "gone" loads as an empty new file, and the later save into it fails.
    std::string dir = c.folderExists ? tmp.path() : tmp / "gone";
    if (c.folderExists) tmp.Write("A.INI", "a=1\n");
    EditorWindow window(QString::fromStdString(dir + "/A.INI"));
    QString error;
    ASSERT_TRUE(window.Load(error));
    int errors = 0;
    window.SetShowError([&](EditorWindow&, const QString&) { ++errors; });
    window.SetAskOnClose([&](EditorWindow&) { return c.choice; });
    window.show();
    // Any text will do here; it only has to make the field modified.
    TypeAtEnd(window, c.folderExists ? u"b=2\n"_s : u"a=1\n"_s);

    EXPECT_EQ(window.close(), c.closes);
    EXPECT_EQ(window.isVisible(), !c.closes);
    EXPECT_EQ(tmp.Read("A.INI"), c.fileAfter);
    EXPECT_EQ(errors, c.errorsShown);
    // Discard closes without saving, so the field stays modified; a cancelled or failed close
    // keeps it modified too.
    EXPECT_EQ(window.isWindowModified(), !c.closes || c.choice == Discard);
  }
}

}  // namespace
}  // namespace tandrell::editor
