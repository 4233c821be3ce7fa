// The application as a user has it, pressing "Compile" once on its own: the
// main window with its real output window, message boxes and interpreter,
// material folder and base texture from the command line, "$nolod" checked.
// Each message box is answered with OK once it shows, its caption and text
// printed on standard output ("Completed: Execution of ..."). A test runs it
// as a process of its own, to end it in the middle of a run or to run two
// windows on one texture.
#include "startup/Startup.h"
#include "window/Form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MATERIAL_FOLDER BASE_TEXTURE\n", argv[0]);
        return 2;
    }
    PrepareApplication(app);
    Form1 window;
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("texturePathBox"))->setText(QString::fromLocal8Bit(argv[1]));
    window.findChild<QComboBox*>(QStringLiteral("baseTextureBox"))->setEditText(QString::fromLocal8Bit(argv[2]));
    window.findChild<QCheckBox*>(QStringLiteral("nolodBox"))->setChecked(true);
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        std::printf("%s: %s\n", qUtf8Printable(box->windowTitle()), qUtf8Printable(box->text()));
        std::fflush(stdout);
        box->accept();
    });
    answer.start(20);
    QTimer::singleShot(0, &window, [&window] {
        window.findChild<QAbstractButton*>(QStringLiteral("button1"))->click();
        QCoreApplication::quit();
    });
    return app.exec();
}
