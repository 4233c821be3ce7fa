// How a run's end reads in a message, for the emulation's program and for
// what the system call returns on Windows.
#include "cmdinterp/BatchResult.h"

#include <QTest>

#include <cerrno>

class BatchResultTest : public QObject {
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<BatchResult>("result");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");  // empty for a success
        QTest::newRow("program ended well") << ProgramExited("/sdk/bin/vtex", 0) << 0 << "";
        QTest::newRow("program failed") << ProgramExited("/sdk/bin/vtex", 2) << 2 << "vtex exited with status 2";
        QTest::newRow("Windows program") << ProgramExited("C:\\sdk\\bin\\vtex.EXE", 1) << 1
                                         << "vtex exited with status 1";
        QTest::newRow("crashed") << ProgramCrashed("/sdk/bin/vtex") << 1
                                 << "vtex ended abnormally (it crashed or was killed)";
        QTest::newRow("stopped") << ProgramStopped("/sdk/bin/vtex") << 1 << "vtex was stopped before it ended";
        QTest::newRow("not run, no reason") << NotRun(QString()) << 1 << "the batch could not be run";
        // What _wsystem returns: the batch's status (its last command's, or the
        // 1 of a "cd" that failed), or -1 with errno when cmd.exe did not start.
        QTest::newRow("batch ended well") << SystemCallResult("vmt.bat", 0, 0) << 0 << "";
        QTest::newRow("batch failed") << SystemCallResult("vmt.bat", 1, 0) << 1 << "vmt.bat ended with status 1";
        QTest::newRow("batch ended with -1")
            << SystemCallResult("vmt.bat", -1, 0) << -1 << "vmt.bat ended with status -1";
        QTest::newRow("compiler crashed") << SystemCallResult("vtf.bat", int(0xC0000005u), 0) << int(0xC0000005u)
                                          << "vtf.bat ended with status 0xC0000005";
        QTest::newRow("no interpreter") << SystemCallResult("vmt.bat", -1, ENOENT) << 1
                                        << "the command interpreter could not be started for vmt.bat (" +
                                               qt_error_string(ENOENT) + ")";
    }

    void reads()
    {
        QFETCH(BatchResult, result);
        QFETCH(int, status);
        QFETCH(QString, failure);
        QCOMPARE(result.exitStatus, status);
        QCOMPARE(result.failure, failure);
        QCOMPARE(result.Succeeded(), failure.isEmpty());
    }
};

QTEST_GUILESS_MAIN(BatchResultTest)
#include "tst_batchresult.moc"
