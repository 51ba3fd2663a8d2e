/*
 * A main window that edits one text file in a plain-text field. Load and Save pass the field's
 * text through the TextDocument, which keeps the file's encoding and line ending. Both mark the
 * field unmodified afterwards. The field's modified flag drives the star in the title and decides
 * in closeEvent whether to ask before closing. Asking and error reporting go through two
 * replaceable callbacks, which default to the message boxes defined here.
 */
#include "editor/editor_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextDocument>

namespace tandrell::editor {
namespace {

// Save and Discard map to the same choices; the Cancel button, and a box closed any other way,
// give Cancel.
EditorWindow::CloseChoice AskWithMessageBox(EditorWindow& window) {
  // The title without the "[*]" placeholder, which becomes a star only in a window's own title
  // bar.
  QMessageBox box(QMessageBox::Warning, window.windowTitle().remove(QStringLiteral("[*]")),
                  QStringLiteral("The text in %1 has changed.\n\nDo you want to save the changes?")
                      .arg(QFileInfo(window.Document().Path()).fileName()),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &window);
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      return EditorWindow::CloseChoice::Save;
    case QMessageBox::Discard:
      return EditorWindow::CloseChoice::Discard;
    default:
      return EditorWindow::CloseChoice::Cancel;
  }
}

void ShowErrorBox(EditorWindow& window, const QString& text) {
  QMessageBox::warning(&window, QStringLiteral("Tandrell Editor"), text);
}

// The text of the field as it is to be saved: the field keeps paragraph separators between
// its lines, and its plain-text view would also turn no-break spaces into blanks.
QString FieldText(const QPlainTextEdit& field) {
  // toRawText keeps no-break spaces as they are; for example the lines "a" and "b" come back
  // joined by a separator, which becomes "a\nb".
  QString text = field.document()->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  return text;
}

}  // namespace

EditorWindow::EditorWindow(const QString& path, QWidget* parent)
    : QMainWindow(parent),
      document_(path),
      askOnClose_(AskWithMessageBox),
      showError_(ShowErrorBox) {
  // A fixed-width font and no wrapping, so each line of the file is one line on screen.
  text_ = new QPlainTextEdit(this);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  setCentralWidget(text_);
  formatLabel_ = new QLabel(this);
  statusBar()->addPermanentWidget(formatLabel_);

  // "[*]" shows a star while there are unsaved changes.
  setWindowTitle(FileName() + QStringLiteral("[*] - Tandrell Editor"));
  // The document's modified flag is mirrored into windowModified, which shows or hides the star in
  // the title.
  connect(text_->document(), &QTextDocument::modificationChanged, this,
          &QWidget::setWindowModified);
  BuildMenus();
  resize(720, 540);
}

QString EditorWindow::FileName() const { return QFileInfo(document_.Path()).fileName(); }

void EditorWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  saveAction_ = file->addAction(QStringLiteral("&Save"), this, [this] { Save(); });
  saveAction_->setShortcut(QKeySequence::Save);
  file->addSeparator();
  quitAction_ = file->addAction(QStringLiteral("&Quit"), this, [this] { close(); });
  quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  // An action of the text field that is offered only while the field says it can be done.
  const auto addWhileAvailable = [&](const QString& name, void (QPlainTextEdit::*slot)(),
                                     QKeySequence::StandardKey key,
                                     void (QPlainTextEdit::*available)(bool)) {
    // Added disabled; the field's signal then turns it on and off, e.g. Undo becomes enabled after
    // the first edit.
    QAction* action = edit->addAction(name, text_, slot);
    action->setShortcut(key);
    action->setEnabled(false);
    connect(text_, available, action, &QAction::setEnabled);
  };
  addWhileAvailable(QStringLiteral("&Undo"), &QPlainTextEdit::undo, QKeySequence::Undo,
                    &QPlainTextEdit::undoAvailable);
  addWhileAvailable(QStringLiteral("&Redo"), &QPlainTextEdit::redo, QKeySequence::Redo,
                    &QPlainTextEdit::redoAvailable);
  edit->addSeparator();
  // Cut and Copy both follow copyAvailable, which reports whether text is selected.
  addWhileAvailable(QStringLiteral("Cu&t"), &QPlainTextEdit::cut, QKeySequence::Cut,
                    &QPlainTextEdit::copyAvailable);
  addWhileAvailable(QStringLiteral("&Copy"), &QPlainTextEdit::copy, QKeySequence::Copy,
                    &QPlainTextEdit::copyAvailable);
  // Paste has no availability signal here, so it stays enabled.
  QAction* paste = edit->addAction(QStringLiteral("&Paste"), text_, &QPlainTextEdit::paste);
  paste->setShortcut(QKeySequence::Paste);
  edit->addSeparator();
  QAction* all =
      edit->addAction(QStringLiteral("Select &All"), text_, &QPlainTextEdit::selectAll);
  all->setShortcut(QKeySequence::SelectAll);
}

bool EditorWindow::Load(QString& error) {
  QString text;
  // On failure the field and its modified state are left as they were.
  if (!document_.Load(text, error)) return false;
  text_->setPlainText(text);
  // Marks the loaded text as unchanged, so the title has no star and closing asks nothing.
  text_->document()->setModified(false);
  ShowFormat();
  return true;
}

bool EditorWindow::Save() {
  QString error;
  // A failed save keeps the field modified, so closeEvent still treats the changes as unsaved.
  if (!document_.Save(FieldText(*text_), error)) {
    showError_(*this, QStringLiteral("Cannot save %1:\n%2").arg(document_.Path(), error));
    return false;
  }
  text_->document()->setModified(false);
  // Saving may change the format, e.g. from Latin-1 to UTF-8, so the label is refreshed.
  ShowFormat();
  return true;
}

void EditorWindow::ShowFormat() {
  const TextFormat& f = document_.Format();
  // For example, a UTF-8 file with a byte order mark and CR LF endings shows "UTF-8 with BOM, CR
  // LF".
  QString ending = f.lineEnding == LineEnding::CrLf ? QStringLiteral("CR LF")
                   : f.lineEnding == LineEnding::Cr ? QStringLiteral("CR")
                                                    : QStringLiteral("LF");
  QString encoding =
      f.encoding == TextEncoding::Latin1 ? QStringLiteral("Latin-1") : QStringLiteral("UTF-8");
  if (f.byteOrderMark) encoding += QStringLiteral(" with BOM");
  formatLabel_->setText(encoding + QStringLiteral(", ") + ending);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (!text_->document()->isModified()) {
    event->accept();
    return;
  }
  switch (askOnClose_(*this)) {
    case CloseChoice::Save:
      // A failed save keeps the window open with its changes after the error has been shown.
      if (Save())
        event->accept();
      else
        event->ignore();
      return;
    case CloseChoice::Discard:
      event->accept();
      return;
    case CloseChoice::Cancel:
      event->ignore();
      return;
  }
}

}  // namespace tandrell::editor
