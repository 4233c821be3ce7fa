// Time from process start to the first painted window: Matwright's main
// window against a bare Qt main window of the same size with a menu bar and
// a status bar, measured side by side in one run (each started as a fresh
// process, in turn). The goal is at most 1.2 times the bare window.
//   bench_ui_startup [ROUNDS]
#include "startup/Startup.h"
#include "window/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Reports the first paint of the window, then ends the process.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

int Child(int argc, char** argv, bool matwright)
{
    QApplication app(argc, argv);
    FirstPaint watcher;
    std::unique_ptr<QWidget> window;
    if (matwright) {
        PrepareApplication(app);
        window = std::make_unique<Form1>();
    } else {
        auto bare = std::make_unique<QMainWindow>();
        QMenu* file = bare->menuBar()->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("&Exit"));
        QMenu* help = bare->menuBar()->addMenu(QStringLiteral("&Help"));
        help->addAction(QStringLiteral("&About"));
        bare->setCentralWidget(new QWidget);
        bare->centralWidget()->setFixedSize(674, 437);
        bare->statusBar()->showMessage(QString());
        window = std::move(bare);
    }
    window->installEventFilter(&watcher);
    window->show();
    return app.exec();
}

double TimeOneStart(const QString& self, const char* mode)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(self, {QStringLiteral("--child"), QString::fromLatin1(mode)});
    while (child.waitForReadyRead(30000)) {
        if (child.readAll().contains("shown"))
            break;
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(30000);
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv, std::strcmp(argv[2], "matwright") == 0);

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString self = QCoreApplication::applicationFilePath();
    TimeOneStart(self, "bare");  // warm the caches for both
    TimeOneStart(self, "matwright");
    std::vector<double> bare, matwright;
    for (int i = 0; i < rounds; ++i) {
        bare.push_back(TimeOneStart(self, "bare"));
        matwright.push_back(TimeOneStart(self, "matwright"));
    }
    const double b = Median(bare), m = Median(matwright);
    const QString platform = qEnvironmentVariable(
        "QT_QPA_PLATFORM", qEnvironmentVariableIsSet("DISPLAY") ? QStringLiteral("xcb") : QStringLiteral("default"));
    std::printf("start to first paint, median of %d (platform %s):\n", rounds, qPrintable(platform));
    std::printf("  bare Qt main window, menu and status bar %8.1f ms\n", b);
    std::printf("  Matwright window                         %8.1f ms\n", m);
    std::printf("  ratio                                    %8.2f  (goal: at most 1.20)\n", m / b);
    // The same as a row of the README's table.
    std::printf(
        "README| Start to first paint (%s), median of %d | %.0f ms | %.0f ms: a bare Qt main window with a "
        "menu bar and a status bar | %.2f | at most 1.20 |\n",
        qPrintable(platform), rounds, m, b, m / b);
    return 0;
}
