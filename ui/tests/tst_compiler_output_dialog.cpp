// The window a compiler run shows its output in, on platforms without a
// console window: it shows the output as it comes, keeps the event loop
// turning, and returns only once the program has ended and the window closed.
#include "CompilerOutputDialog.h"
#include "FakeVtexLog.h"
#include "UiTestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

BatchLaunch Launch(const QString& program, const QStringList& arguments, const QString& folder)
{
    BatchLaunch launch;
    launch.startable = true;
    launch.program = program;
    launch.arguments = arguments;
    launch.workingDirectory = folder;
    return launch;
}

BatchLaunch Shell(const QString& script, const QString& folder, const QStringList& more = {})
{
    return Launch(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script} + more, folder);
}

const QString kFakeVtex = QStringLiteral(MATWRIGHT_FAKE_VTEX_PATH);

}  // namespace

class CompilerOutputDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        QSKIP("on Windows the console window of the command interpreter shows the run");
#endif
        PrepareTestApplication();
        QVERIFY(temp.isValid());
        qputenv("MATWRIGHT_FAKE_VTEX_LOG", QFile::encodeName(temp.filePath(QStringLiteral("vtex.log"))));
    }

    void closesByItselfWithNoPause()
    {
        // The program runs a while: the event loop must keep turning meanwhile.
        CompilerOutputDialog window;
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        const int status = window.Run(Shell(QStringLiteral("echo compiling; sleep 0.4; echo done; exit 3"),
                                            temp.path(), {QStringLiteral("-nopause")}));
        QCOMPARE(status, 3);
        QVERIFY2(ticks >= 10, qPrintable(QStringLiteral("only %1 ticks").arg(ticks)));
        QCOMPARE(window.OutputText(), QStringLiteral("compiling\ndone\n"));
        QVERIFY(!window.isVisible());
    }

    void runsTheCompilerInItsFolderWithItsArguments()
    {
        QFile::remove(temp.filePath(QStringLiteral("vtex.log")));
        CompilerOutputDialog window;
        const QStringList arguments{QStringLiteral("-nopause"), QStringLiteral("-shader"),
                                    QStringLiteral("two words"), QStringLiteral("wall.tga")};
        QCOMPARE(window.Run(Launch(kFakeVtex, arguments, temp.path())), 0);
        const QList<FakeVtexRun> runs = ReadFakeVtexLog(temp.filePath(QStringLiteral("vtex.log")));
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].arguments, arguments);
        QCOMPARE(QDir(runs[0].workingDirectory).canonicalPath(), QDir(temp.path()).canonicalPath());
        QVERIFY(window.OutputText().contains(QStringLiteral("fake vtex: 4 arguments")));
    }

    // Without "-nopause" the compiler waits for Enter; closing the window
    // gives it one and waits for the end.
    void closingAnswersTheCompilersWaitForEnter()
    {
        QFile::remove(temp.filePath(QStringLiteral("vtex.log")));
        CompilerOutputDialog window;
        bool openWhileWaiting = false;
        WhenReady([&] { return window.OutputText().contains(QStringLiteral("Hit a key")); },
                  [&] {
                      openWhileWaiting = window.isVisible() && window.ProgramRunning();
                      window.reject();
                  });
        QCOMPARE(window.Run(Launch(kFakeVtex, {QStringLiteral("wall.tga")}, temp.path())), 0);
        QVERIFY(openWhileWaiting);
        QVERIFY(!window.ProgramRunning());
        QCOMPARE(ReadFakeVtexLog(temp.filePath(QStringLiteral("vtex.log"))).size(), 1);
    }

    void staysOpenAfterTheEndUntilClosed()
    {
        CompilerOutputDialog window;
        bool openAfterEnd = false;
        QElapsedTimer sinceEnd;
        WhenReady([&] {
            if (window.ProgramRunning() || !window.OutputText().contains(QStringLiteral("finished")))
                return false;
            if (!sinceEnd.isValid())
                sinceEnd.start();
            return sinceEnd.elapsed() > 200;
        },
                  [&] {
                      openAfterEnd = window.isVisible();
                      window.reject();
                  });
        QCOMPARE(window.Run(Shell(QStringLiteral("echo finished"), temp.path())), 0);
        QVERIFY(openAfterEnd);
    }

    void closingTwiceStopsACompilerThatDoesNotEnd()
    {
        CompilerOutputDialog window;
        int closes = 0;
        WhenReady([&] { return window.OutputText().contains(QStringLiteral("waiting")); },
                  [&] {
                      window.reject();   // the line is read, the program goes on
                      ++closes;
                      QTimer::singleShot(100, &window, [&] {
                          window.reject();
                          ++closes;
                      });
                  });
        QElapsedTimer clock;
        clock.start();
        const int status = window.Run(Shell(QStringLiteral("echo waiting; read line; sleep 30"), temp.path()));
        QCOMPARE(closes, 2);
        QCOMPARE(status, -1);
        QVERIFY(clock.elapsed() < 20000);
    }

    void launchThatCannotStartShowsWhy_data()
    {
        QTest::addColumn<bool>("startable");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused by the batch reader") << false << "The system cannot find the path specified.";
        QTest::newRow("program missing") << true << "could not be started";
    }

    void launchThatCannotStartShowsWhy()
    {
        QFETCH(bool, startable);
        QFETCH(QString, shown);
        BatchLaunch launch = Launch(temp.filePath(QStringLiteral("no-such-program")), {QStringLiteral("-nopause")},
                                    temp.path());
        launch.startable = startable;
        launch.failureLine = QStringLiteral("The system cannot find the path specified.");
        CompilerOutputDialog window;
        QString text;
        WhenModalShows([&](QWidget*) {
            text = window.OutputText();
            window.reject();
        });
        QCOMPARE(window.Run(launch), 1);
        QVERIFY2(text.contains(shown), qPrintable(text));
    }

    void consoleLineEndsBecomeLineBreaks()
    {
        CompilerOutputDialog window;
        window.Run(Shell(QStringLiteral("printf 'one\\r\\ntwo\\rthree\\r'"), temp.path(), {QStringLiteral("-nopause")}));
        QCOMPARE(window.OutputText(), QStringLiteral("one\ntwo\nthree\n"));
    }

private:
    QTemporaryDir temp;
};

QTEST_MAIN(CompilerOutputDialogTest)
#include "tst_compiler_output_dialog.moc"
