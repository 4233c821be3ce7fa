// The window a compiler run shows its output in, on platforms without a
// console window: it shows the output as it comes, keeps the event loop
// turning, and returns only once the program has ended and the window closed.
#include "UiTestSupport.h"
#include "running/CompilerOutputDialog.h"
#include "running/CompilerWarnings.h"
#include "testsupport/FakeVtexLog.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Marks the launch as startable, so Run() tries to start the program. The failure line stays
// unset; the test of refused launches fills it in.
BatchLaunch Launch(const QString& program, const QStringList& arguments, const QString& folder)
{
    BatchLaunch launch;
    launch.startable = true;
    launch.program = program;
    launch.arguments = arguments;
    launch.workingDirectory = folder;
    return launch;
}

// Arguments after the script are the shell's own: the first becomes $0, so "-nopause" changes
// nothing in the script. It is there for the window, which closes by itself after a good run only
// when it finds that argument.
BatchLaunch Shell(const QString& script, const QString& folder, const QStringList& more = {})
{
    return Launch(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script} + more, folder);
}

const QString kFakeVtex = QStringLiteral(MATWRIGHT_FAKE_VTEX_PATH);

}  // namespace

// Run() blocks in an event loop until the window has closed, so whatever a test does meanwhile is
// set up before the call, with WhenReady(), WhenModalShows() or a timer. Those callbacks write to
// locals by reference, and the test checks them once Run() has returned.
class CompilerOutputDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        // A skip in initTestCase() skips every test of the class.
        QSKIP("on Windows the console window of the command interpreter shows the run");
#endif
        PrepareTestApplication();
        QVERIFY(temp.isValid());
        // Child processes inherit the environment, so this must be set before the first run. The
        // tests read the log back from the same path.
        qputenv("MATWRIGHT_FAKE_VTEX_LOG", QFile::encodeName(temp.filePath(QStringLiteral("vtex.log"))));
    }

    void closesByItselfWithNoPause()
    {
        // The program runs a while: the event loop must keep turning meanwhile.
        CompilerOutputDialog window;
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        // 0.4 s holds about 40 ticks of 10 ms. Asking for 10 leaves room for a slow machine, while
        // a Run() that blocked the loop would give next to none.
        ticker.start(10);
        const BatchResult result = window.Run(
            Shell(QStringLiteral("echo compiling; sleep 0.4; echo done"), temp.path(), {QStringLiteral("-nopause")}));
        QVERIFY(result.Succeeded());
        QVERIFY2(ticks >= 10, qPrintable(QStringLiteral("only %1 ticks").arg(ticks)));
        // The exact text also shows that a good run without warnings adds no line of the window's
        // own.
        QCOMPARE(window.OutputText(), QStringLiteral("compiling\ndone\n"));
        QVERIFY(!window.isVisible());
    }

    // A failure stays on screen even with "-nopause", with what ended it,
    // until the user closes the window.
    void failureStaysOpenWithNoPause()
    {
        CompilerOutputDialog window;
        bool openAfterEnd = false;
        QString status;
        // Waits for the exit line as well as the end of the program, because the action reads the
        // status that comes with it.
        WhenReady([&] { return !window.ProgramRunning() && window.OutputText().contains(QStringLiteral("exited")); },
                  [&] {
                      openAfterEnd = window.isVisible();
                      status = window.findChild<QLabel*>(QStringLiteral("status"))->text();
                      window.reject();
                  });
        // The message goes to standard error, so this also checks that the window shows that
        // stream.
        const BatchResult result = window.Run(
            Shell(QStringLiteral("echo 'error: 300 x 200' >&2; exit 3"), temp.path(), {QStringLiteral("-nopause")}));
        QVERIFY(openAfterEnd);
        QCOMPARE(result.exitStatus, 3);
        // The same sentence appears in three forms: bare in the result, with a full stop in the
        // output, and followed by the closing hint in the status label.
        QCOMPARE(result.failure, QStringLiteral("sh exited with status 3"));
        QCOMPARE(window.OutputText(), QStringLiteral("error: 300 x 200\nsh exited with status 3.\n"));
        QCOMPARE(status, QStringLiteral("sh exited with status 3. Close this window to go on."));
    }

    // No message needs a sideways scroll.
    void longLinesWrap()
    {
        CompilerOutputDialog window;
        // One word without spaces, so wrapping only between words would not be enough.
        const QString line(600, u'w');
        WhenReady([&] { return !window.ProgramRunning() && window.OutputText().contains(line); },
                  [&] {
                      // Lets pending layout and resize events finish before the scroll bar is
                      // read.
                      QApplication::processEvents();
                      auto* output = window.findChild<QPlainTextEdit*>(QStringLiteral("output"));
                      QCOMPARE(output->horizontalScrollBar()->maximum(), 0);
                      // QPlainTextEdit's layout gives its height in lines, not pixels. Unwrapped
                      // there would be at most three: the long line, the exit line and the empty
                      // one after the last line end.
                      QVERIFY(output->document()->documentLayout()->documentSize().height() > 3);
                      window.reject();
                  });
        // The failing exit status keeps the window open in spite of "-nopause", so there is
        // something to measure.
        window.Run(Shell(QStringLiteral("echo %1 >&2; exit 1").arg(line), temp.path(), {QStringLiteral("-nopause")}));
    }

    void runsTheCompilerInItsFolderWithItsArguments()
    {
        // The log is shared by the tests of this class; without removing it, earlier runs would be
        // counted below.
        QFile::remove(temp.filePath(QStringLiteral("vtex.log")));
        CompilerOutputDialog window;
        // "two words" must arrive as one argument, which the count of 4 and the logged list both
        // show.
        const QStringList arguments{QStringLiteral("-nopause"), QStringLiteral("-shader"), QStringLiteral("two words"),
                                    QStringLiteral("wall.tga")};
        QVERIFY(window.Run(Launch(kFakeVtex, arguments, temp.path())).Succeeded());
        const QList<FakeVtexRun> runs = ReadFakeVtexLog(temp.filePath(QStringLiteral("vtex.log")));
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].arguments, arguments);
        // The temporary folder may be reached through a symbolic link while the program reports
        // the resolved path, so both sides are made canonical.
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
                      // The program is still running here, so this close only sends it a line end.
                      // Run() returns after the program has read it and ended.
                      window.reject();
                  });
        QVERIFY(window.Run(Launch(kFakeVtex, {QStringLiteral("wall.tga")}, temp.path())).Succeeded());
        QVERIFY(openWhileWaiting);
        QVERIFY(!window.ProgramRunning());
        QCOMPARE(ReadFakeVtexLog(temp.filePath(QStringLiteral("vtex.log"))).size(), 1);
    }

    void staysOpenAfterTheEndUntilClosed()
    {
        CompilerOutputDialog window;
        bool openAfterEnd = false;
        QElapsedTimer sinceEnd;
        WhenReady(
            [&] {
                if (window.ProgramRunning() || !window.OutputText().contains(QStringLiteral("finished")))
                    return false;
                // The timer is invalid until started, so the first poll that finds the program
                // ended starts it. Later polls hold back until 200 ms have passed, which would
                // expose a window that closes shortly after the end.
                if (!sinceEnd.isValid())
                    sinceEnd.start();
                return sinceEnd.elapsed() > 200;
            },
            [&] {
                openAfterEnd = window.isVisible();
                window.reject();
            });
        QVERIFY(window.Run(Shell(QStringLiteral("echo finished"), temp.path())).Succeeded());
        QVERIFY(openAfterEnd);
    }

    void closingTwiceStopsACompilerThatDoesNotEnd()
    {
        CompilerOutputDialog window;
        int closes = 0;
        WhenReady([&] { return window.OutputText().contains(QStringLiteral("waiting")); },
                  [&] {
                      window.reject();  // the line is read, the program goes on
                      ++closes;
                      // The pause gives the shell time to take the first close as its input line
                      // and go on to the sleep. With the window as context, the call is dropped if
                      // the window is destroyed first.
                      QTimer::singleShot(100, &window, [&] {
                          window.reject();
                          ++closes;
                      });
                  });
        QElapsedTimer clock;
        clock.start();
        // "read line" uses up the Enter of the first close, and "sleep 30" then ignores input, so
        // only the second close can end the run early.
        const BatchResult result = window.Run(Shell(QStringLiteral("echo waiting; read line; sleep 30"), temp.path()));
        QCOMPARE(closes, 2);
        QCOMPARE(result.failure, QStringLiteral("sh was stopped before it ended"));
        // Well below the 30 s of the sleep, so the program was stopped and not waited for.
        QVERIFY(clock.elapsed() < 20000);
    }

    // Two ways to fail before anything runs: a launch already marked as not startable shows its
    // own failure line, and one whose program does not exist shows the window's message.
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
        BatchLaunch launch =
            Launch(temp.filePath(QStringLiteral("no-such-program")), {QStringLiteral("-nopause")}, temp.path());
        launch.startable = startable;
        // Set for both rows, though only the refused launch is expected to show it.
        launch.failureLine = QStringLiteral("The system cannot find the path specified.");
        CompilerOutputDialog window;
        QString text;
        // No program output will come to wait for, so the visible window itself is the signal. The
        // text is copied before closing. "-nopause" does not close the window here either.
        WhenModalShows([&](QWidget*) {
            text = window.OutputText();
            window.reject();
        });
        const BatchResult result = window.Run(launch);
        // There is no program to give an exit status, and both cases report 1.
        QCOMPARE(result.exitStatus, 1);
        QVERIFY(!result.Succeeded());
        QVERIFY2(text.contains(shown), qPrintable(text));
    }

    // In the rows that count, "warning" in any case is a whole word, at the start of the line or
    // after a prefix ending in a colon, and a colon, "!" or dash follows. The others show that the
    // word alone is not enough: "warning.tga" follows a colon but is a file name, and "0 warnings"
    // is a count.
    void recognisesWarningLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("warning");
        QTest::newRow("bundled compiler") << "vtex: warning: wall.txt: line 2: unknown key \"nomipp\"" << true;
        QTest::newRow("a Windows path before it") << "C:\\sdk\\bin\\vtex.exe: Warning: bad value" << true;
        QTest::newRow("a path before it") << "/sdk/bin/vtex: warning: bad value" << true;
        QTest::newRow("capitalised, alone") << "Warning: no mipmaps for a 1 x 1 texture" << true;
        QTest::newRow("upper case, exclaimed") << "WARNING! unknown option nomipp" << true;
        QTest::newRow("indented") << "   warning - bumpscale 2,5 ignored" << true;
        QTest::newRow("file and line first") << "wall.txt(3) : warning: bumpscale" << true;
        QTest::newRow("an error") << "vtex: error: wall.tga: the file does not exist" << false;
        QTest::newRow("a file named so") << "vtex: error: warning.tga: the file does not exist" << false;
        QTest::newRow("a count") << "vtex: 12 textures: 0 warnings" << false;
        QTest::newRow("plural heading") << "Warnings: none" << false;
        QTest::newRow("longer word") << "warningless run" << false;
        QTest::newRow("progress") << "  options:  nolod (wall.txt)" << false;
    }
    void recognisesWarningLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, warning);
        QCOMPARE(IsCompilerWarning(line), warning);
    }

    // The compiler warned: with "-nopause" too, the window stays open with
    // the warnings marked and a line that counts them, until the user
    // closes it; the run itself still ended well.
    void warningsAreMarkedAndKeepTheWindowOpen()
    {
        CompilerOutputDialog window;
        bool openAfterEnd = false;
        QString status;
        QList<bool> marked;  // per line of the output: drawn as a warning
        // "marked" occurs only in the counting line, which is added after the program has ended,
        // so by then all lines have their final look.
        WhenReady([&] { return !window.ProgramRunning() && window.OutputText().contains(QStringLiteral("marked")); },
                  [&] {
                      openAfterEnd = window.isVisible();
                      status = window.findChild<QLabel*>(QStringLiteral("status"))->text();
                      const QTextDocument* text =
                          window.findChild<QPlainTextEdit*>(QStringLiteral("output"))->document();
                      for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
                          // The format of a line's first fragment stands for the whole line. Empty
                          // blocks, such as the one after the last line end, have no fragment and
                          // are skipped.
                          if (!block.text().isEmpty())
                              marked.append(block.begin().fragment().charFormat().fontWeight() == QFont::Bold);
                      }
                      window.reject();
                  });
        // The first warning comes in two pieces, as output may; the last one
        // has no line end.
        const BatchResult result =
            window.Run(Shell(QStringLiteral("echo 'compiling wall.tga'; printf 'vtex: warn' >&2; sleep 0.1; "
                                            "echo 'ing: wall.txt: line 2: unknown key \"nomipp\"' >&2; "
                                            "echo 'wrote wall.vtf'; printf 'Warning: bumpscale 2,5 ignored' >&2"),
                             temp.path(), {QStringLiteral("-nopause")}));
        QVERIFY(openAfterEnd);
        QVERIFY(result.Succeeded());
        // Whole lines in order of arrival: "vtex: warn" and "ing: wall.txt..." are joined before
        // they are judged, and the unfinished last line is judged too.
        QCOMPARE(window.Warnings(),
                 (QStringList{QStringLiteral("vtex: warning: wall.txt: line 2: unknown key \"nomipp\""),
                              QStringLiteral("Warning: bumpscale 2,5 ignored")}));
        // The last warning had no line end of its own, so one is put before the counting line.
        QVERIFY2(window.OutputText().endsWith(QStringLiteral(
                     "wrote wall.vtf\nWarning: bumpscale 2,5 ignored\nThe compiler gave 2 warnings (marked above).\n")),
                 qPrintable(window.OutputText()));
        // One entry for each line: compiling, warning, wrote, warning, count. The counting line is
        // bold as well, yet it is not among Warnings().
        QCOMPARE(marked, (QList<bool>{false, true, false, true, true}));
        QCOMPARE(status, QStringLiteral("The compiler gave 2 warnings (marked above). Close this window to go on."));
    }

    // "\r\n" gives one break and a lone "\r" gives one too. The last "\r" has nothing after it to
    // show whether a "\n" follows, so it must still become a break when the output ends.
    void consoleLineEndsBecomeLineBreaks()
    {
        CompilerOutputDialog window;
        window.Run(
            Shell(QStringLiteral("printf 'one\\r\\ntwo\\rthree\\r'"), temp.path(), {QStringLiteral("-nopause")}));
        QCOMPARE(window.OutputText(), QStringLiteral("one\ntwo\nthree\n"));
    }

private:
    // Working folder of the runs and home of the log; it is deleted together with the test object.
    QTemporaryDir temp;
};

// Supplies the QApplication that the dialogs and PrepareTestApplication() need before the first
// slot runs.
QTEST_MAIN(CompilerOutputDialogTest)
#include "tst_compiler_output_dialog.moc"
