// tandrell-gallery OUTDIR: draws every dialog template of the program, filled with sample texts,
// into OUTDIR/NAME.png (NAME being the resource name), each under a plain title bar with its
// caption. Runs without a display.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/tandrell_icon_qt.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace tandrell {
namespace {

// Fills a window with what the program would show in it.
class SampleTexts final : public WindowHandler {
 public:
  // Gives each control sample content according to its kind. A template without a caption gets the
  // program's name.
  void SetUp(Window& w) override {
    const DialogTemplate& t = w.Template();
    if (t.caption.empty()) w.SetCaption("Tandrell 3.0");
    for (const ControlTemplate& c : t.controls) {
      switch (c.kind) {
        case ControlKind::Edit:
          w.SetText(c.id, EditSample(c.id));
          break;
        case ControlKind::Static:
          // Statics with empty template text are slots filled at run time; statics that have their
          // own text keep it.
          if (c.text.empty()) w.SetText(c.id, SlotSample(c.id));
          break;
        case ControlKind::ListBox:
          FillList(w, t, c);
          break;
        case ControlKind::ProgressBar:
          // Hidden until a file takes a while; shown here as in the middle of a big copy.
          w.ShowControl(c.id, true);
          // The file bar gets a different value from the other bar, so that the two bars show
          // different fills.
          w.SetProgress(c.id, c.id == kIdFileBar ? 620 : 270);
          break;
        case ControlKind::ComboBox:
          for (const char* batch : {"Office and portable", "Letters to diskette", "Batch3"})
            w.ListAdd(c.id, batch);
          // Selecting entry 0 makes the combo box show the first batch instead of staying empty.
          w.ListSelect(c.id, 0);
          break;
        default:
          break;
      }
    }
    // The options as the program starts with them.
    for (int id : {kIdSelectSeparate, kIdTwynOnly, kIdConfirmEveryFile, kIdCreateBackup,
                   kIdExclude}) w.SetChecked(id, true);
  }

 private:
  // The two directory fields and the extension list get their own samples; every other edit field
  // shows the same path.
  static std::string EditSample(int id) {
    switch (id) {
      case kIdDir1Field:
        return "c:\\work\\reports";
      case kIdDir2Field:
        return "a:\\work\\reports";
      case kIdExtensions:
        return "BAK,TMP,$$$";
      default:
        return "c:\\work";
    }
  }

  static std::string SlotSample(int id) {
    static const std::map<int, std::string> samples = {
        {kIdFirstPath, "C:\\WORK\\REPORTS\\BUDGET93.WK1"},
        {kIdFirstDate, "3/7/93  2:05:08 PM"},
        {kIdSecondPath, "A:\\WORK\\REPORTS\\BUDGET93.WK1"},
        {kIdSecondDate, "2/28/93  11:41:52 AM"},
    };
    auto it = samples.find(id);
    // Ids without a sample still show text, so that the slot is visible in the image.
    return it == samples.end() ? "Sample text" : it->second;
  }

  // The list contents depend on the template and the control. The batch dialog lists pairs of
  // paths, and the second list of the first directory dialog lists drives. Every other list shows
  // a directory listing.
  static void FillList(Window& w, const DialogTemplate& t, const ControlTemplate& c) {
    std::vector<std::string> entries;
    if (t.name == "DIALOG_TANDRELBAT") {
      entries = {"c:\\work a:\\work", "c:\\work\\letters a:\\letters", "c:\\budget a:\\budget"};
    } else if (t.name == "DIALOG_TANDRELDIR1" && c.id == kIdDir2List) {
      entries = {"[-a-]", "[-b-]", "[-c-]", "[-d-]"};
    } else {
      entries = {"[..]", "[reports]", "[work]", "[letters]", "[-a-]", "[-c-]"};
    }
    for (const std::string& entry : entries) w.ListAdd(c.id, entry);
  }
};

// The dialog under a title bar of the kind a desktop draws: icon, caption, and the boxes the
// window has.
QImage Framed(const QPixmap& client, const QString& caption, bool mainWindow) {
  // The image is the client, plus a 1-pixel border on the left, right and bottom, plus a 28-pixel
  // bar on top. A 420 by 280 client gives 422 by 309.
  const int bar = 28;
  const int border = 1;
  QImage image(client.width() + 2 * border, client.height() + bar + border, QImage::Format_ARGB32);
  image.fill(QColor(0x55, 0x5b, 0x66));
  QPainter painter(&image);
  // The bar fills rows 1 to 27, and the client is drawn from row 28.
  painter.fillRect(border, border, client.width(), bar - border, QColor(0x3b, 0x4a, 0x63));
  int textLeft = 10;
  if (mainWindow) {
    // (28 − 20) / 2 + 1 = 5 puts the 20-pixel icon five pixels down in the bar.
    painter.drawPixmap(QRect(8, (bar - 20) / 2 + 1, 20, 20), TandrellIconPixmap());
    textLeft = 34;
    // Minimize and close boxes.
    painter.setPen(QPen(Qt::white, 2));
    const int right = image.width() - 12;
    // The minimize box is a 10-pixel line at y = 19. The close box is a cross of two 8-pixel
    // diagonals between y = 10 and y = 18.
    painter.drawLine(right - 32, bar / 2 + 5, right - 22, bar / 2 + 5);
    painter.drawLine(right - 8, bar / 2 - 4, right, bar / 2 + 4);
    painter.drawLine(right - 8, bar / 2 + 4, right, bar / 2 - 4);
  }
  painter.setPen(Qt::white);
  QFont font = QApplication::font();
  font.setBold(true);
  painter.setFont(font);
  // 50 pixels are left free at the right, so a long caption does not run under the boxes.
  painter.drawText(QRect(textLeft, border, image.width() - textLeft - 50, bar - border),
                   Qt::AlignVCenter | Qt::AlignLeft, caption);
  painter.drawPixmap(border, bar, client);
  return image;
}

// Draws the templates one after another, and stops at the first failure with exit code 1. The
// images written up to that point stay in the folder.
int Run(const QString& outDir) {
  if (!QDir().mkpath(outDir)) {
    std::fprintf(stderr, "tandrell-gallery: cannot make %s\n", qPrintable(outDir));
    return 1;
  }
  QtUi ui;
  SampleTexts samples;
  int written = 0;
  for (const DialogTemplate& tmpl : AllDialogTemplates()) {
    std::shared_ptr<Window> window = ui.OpenModeless(tmpl, samples);
    // Only a live QtWindow has a DialogWidget to grab, so any other window counts as a failure.
    auto* qt = dynamic_cast<QtWindow*>(window.get());
    if (!qt || !qt->Alive()) {
      std::fprintf(stderr, "tandrell-gallery: cannot build %s\n", tmpl.name.c_str());
      return 1;
    }
    DialogWidget* widget = qt->widget();
    // Focus is set as a dialog starts, and pending events are processed so that the focus and
    // layout show in the grab.
    widget->FocusFirstControl();
    QCoreApplication::processEvents();
    const QImage image =
        Framed(widget->grab(), widget->windowTitle(), tmpl.kind == DialogKind::MainWindow);
    const QString file = QDir(outDir).filePath(QString::fromStdString(tmpl.name) + ".png");
    // The window is ended before its image is saved, so that it does not stay open while the next
    // template is built.
    window->End(0);
    if (!image.save(file, "PNG")) {
      std::fprintf(stderr, "tandrell-gallery: cannot write %s\n", qPrintable(file));
      return 1;
    }
    ++written;
  }
  std::printf("%d dialogs drawn into %s\n", written, qPrintable(outDir));
  return 0;
}

}  // namespace
}  // namespace tandrell

int main(int argc, char** argv) {
  // Exit code 2 marks wrong usage, as distinct from the 1 of a failed run.
  if (argc != 2) {
    std::fprintf(stderr, "usage: tandrell-gallery OUTDIR\n");
    return 2;
  }
  // An offscreen platform lets the program run without a display, unless the caller has set a
  // platform of their own.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The Fusion style is chosen explicitly, instead of leaving the style to the platform's default.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  return tandrell::Run(QString::fromLocal8Bit(argv[1]));
}
