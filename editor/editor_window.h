#pragma once
#include <functional>

#include <QMainWindow>
#include <QString>

#include "editor/text_document.h"

class QAction;
class QLabel;
class QPlainTextEdit;

namespace tandrell::editor {

// The editor's one window: a plain-text field on one file, with File and Edit menus.
class EditorWindow : public QMainWindow {
 public:
  enum class CloseChoice { Save, Discard, Cancel };
  // Asked when the window is closed with unsaved changes.
  using AskOnClose = std::function<CloseChoice(EditorWindow&)>;
  // Tells the user that something failed.
  using ShowError = std::function<void(EditorWindow&, const QString& text)>;

  explicit EditorWindow(const QString& path, QWidget* parent = nullptr);

  // Reads the file into the field; a missing file gives an empty field. Returns false with
  // the reason in `error` when the file cannot be read; the window then holds nothing.
  bool Load(QString& error);
  // Writes the field to the file. On failure the error is shown and false comes back; the
  // field stays modified.
  bool Save();

  QPlainTextEdit& TextField() { return *text_; }
  const TextDocument& Document() const { return document_; }
  QAction& SaveAction() { return *saveAction_; }
  QAction& QuitAction() { return *quitAction_; }

  // Replace the message boxes (tests answer them this way).
  void SetAskOnClose(AskOnClose ask) { askOnClose_ = std::move(ask); }
  void SetShowError(ShowError show) { showError_ = std::move(show); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void ShowFormat();
  QString FileName() const;

  TextDocument document_;
  QPlainTextEdit* text_ = nullptr;
  QLabel* formatLabel_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* quitAction_ = nullptr;
  AskOnClose askOnClose_;
  ShowError showError_;
};

}  // namespace tandrell::editor
