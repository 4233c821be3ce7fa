// Takes screenshots of the main window (each of its pages), of the About
// dialog and of a message box, for the documentation and for checking the
// look by eye:
//   matwright_screenshot OUTPUT_FOLDER [MATERIAL_FOLDER]
// With a material folder, its files fill the texture lists first and the
// first of them is picked. Run it
// under a display (xvfb-run) to capture what the X server shows.
#include "ScreenshotFile.h"
#include "running/MessageBoxSink.h"
#include "startup/Startup.h"
#include "ui/testsupport/FixedFolderChooser.h"
#include "window/Form1.h"
#include "window/about.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// A failure must not wait for someone to press OK.
class PrintedMessages : public MessageSink {
public:
    void Show(const QString& text, const QString& caption) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: matwright_screenshot OUTPUT_FOLDER [MATERIAL_FOLDER]\n");
        return 2;
    }
    PrepareApplication(app);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString materials = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() : QString();

    Form1::Parts parts;
    parts.browseFolder = std::make_unique<FixedFolderChooser>(materials);
    parts.messages = std::make_unique<PrintedMessages>();
    Form1 window(std::move(parts));
    window.show();
    Settle();
    if (!materials.isEmpty()) {
        // As in the first compile of the walk-through: the first file, on brick.
        window.button2_Click();
        window.findChild<QComboBox*>(QStringLiteral("baseTextureBox"))->setCurrentIndex(0);
        window.findChild<QComboBox*>(QStringLiteral("surfaceComboBox"))->setEditText(QStringLiteral("brick"));
    }

    bool ok = true;
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabControl1"));
    const char* pages[] = {"screenshot.png", "screenshot-compile-options.png", "screenshot-blending-options.png"};
    for (int i = 0; i < 3; ++i) {
        tabs->setCurrentIndex(i);
        ok &= Save(&window, out.filePath(QString::fromLatin1(pages[i])));
    }
    tabs->setCurrentIndex(0);

    about dialog(&window);
    dialog.show();
    ok &= Save(&dialog, out.filePath(QStringLiteral("about.png")));
    dialog.close();

    // A message as the program shows it, taken while it waits for OK.
    QTimer::singleShot(200, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ok &= Save(box, out.filePath(QStringLiteral("message.png")));
            box->close();
        }
    });
    MessageBoxSink(&window).Show(QStringLiteral("Execution of vtex.exe has completed."), QStringLiteral("Completed"));
    return ok ? 0 : 1;
}
