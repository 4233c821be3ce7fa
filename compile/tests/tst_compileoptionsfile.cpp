/*
 * Tests the text file of compile flags that CompileOptionsFile puts beside a texture while a
 * compile runs, and what becomes of a file the user already had there. The cases fill fake window
 * inputs, call Write, compare the bytes on disk, then call Remove and compare again. A run that
 * ends early is imitated by destroying the object without Remove; PutBackAfterEndedRuns or the
 * next Write then has to settle what it left. The cases share one data folder for the notes about
 * runs in progress, so each must leave it without notes.
 */
#include "compile/CompileOptionsFile.h"
#include "testsupport/FakeCompileInputs.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The window's request for wall.tga in `folder`, with $nolod checked.
FakeCompileInputs WallWithNoLod(const QString& folder)
{
    FakeCompileInputs inputs;
    // Folder and texture name together decide which file is written: this request leads to
    // wall.txt in the folder.
    inputs.texts[TextInput::MaterialPath] = folder;
    inputs.texts[TextInput::BaseTexture] = "wall.tga";
    inputs.checks[CheckInput::NoLod] = 1;
    return inputs;
}

// The same with $nomip checked instead.
FakeCompileInputs WallWithNoMip(const QString& folder)
{
    FakeCompileInputs inputs = WallWithNoLod(folder);
    // Assigning the whole map drops the NoLod entry taken over from WallWithNoLod. Merely adding
    // NoMip would give a file with both lines.
    inputs.checks = {{CheckInput::NoMip, 1}};
    return inputs;
}

// A run that ends with its process: written, never removed, so that its note
// outlives its locks.
bool WriteAndEnd(const FakeCompileInputs& inputs, MessageSink& messages)
{
    // Destroying the object on return must not tidy up: the file, the kept copy and the note stay
    // on disk, which the cases for ended runs build on.
    CompileOptionsFile options;
    return options.Write(inputs, messages);
}

// The notes of runs not yet settled. A folder that does not exist lists as empty, so this also
// works before the first Write.
QStringList Notes(const QString& dataFolder)
{
    return QDir(dataFolder + "/tst_compileoptionsfile/compiles-in-progress").entryList({"*.json"}, QDir::Files);
}

}  // namespace

class CompileOptionsFileTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the notes folder outlasts the single cases and is
    // deleted with its contents at the end.
    QTemporaryDir data_;

private slots:
    // Qt Test calls this once, ahead of the first case. The data folder has to be set before any
    // Write, or the notes would not be where Notes() looks.
    void initTestCase()
    {
        QVERIFY(data_.isValid());
        UseDataFolder(data_.path());
    }

    // Runs after each test function and after each data row, so a note left behind is reported at
    // the row that left it. This also proves, for rows that never call Remove, that the next start
    // deletes the note.
    void cleanup() { QCOMPARE(Notes(data_.path()), QStringList()); }

    void location_data()
    {
        // clang-format off
        QTest::addColumn<QString>("texture");
        QTest::addColumn<QString>("file");
        QTest::newRow("tga") << "wall.tga" << "wall.txt";
        // The name is cut at its first dot: "brick.v2.tga" loses ".v2.tga". A cut at the last dot
        // would give brick.v2.txt.
        QTest::newRow("two dots") << "brick.v2.tga" << "brick.txt";
        QTest::newRow("no extension") << "wall" << "wall.txt";
        // clang-format on
    }

    void location()
    {
        QFETCH(QString, texture);
        QFETCH(QString, file);
        // Only the join uses the platform's separator. The slashes inside the folder come through
        // unchanged, so on Windows the expected text mixes both kinds.
        QCOMPARE(CompileOptionsFile::Location("/sdk/materialsrc/brick", texture),
                 QStringLiteral("/sdk/materialsrc/brick") + QDir::separator() + file);
    }

    void content_data()
    {
        QTest::addColumn<QList<CheckInput>>("checked");
        QTest::addColumn<QByteArray>("content");
        // Without a checked box there are no bytes at all, not even a line end.
        QTest::newRow("none") << QList<CheckInput>{} << QByteArray();
        QTest::newRow("one") << QList<CheckInput>{CheckInput::NoLod} << QByteArray("&nolod\r\n");
        // The boxes are listed in exactly the reverse of the expected lines, so the result cannot
        // depend on the order in which they were checked.
        QTest::newRow("all, in the fixed order")
            << QList<CheckInput>{CheckInput::Dxt5,   CheckInput::NoNice, CheckInput::NoCompress, CheckInput::Skybox,
                                 CheckInput::ClampT, CheckInput::ClampS, CheckInput::NoMip,      CheckInput::NoLod}
            << QByteArray("&nolod\r\n&nomip\r\n&clamps\r\n&clampt\r\n&skybox\r\n&nocompress\r\n&nonice\r\n&dxt5\r\n");
        // Of the three boxes only Skybox has a line in this file; the other two must be passed
        // over without leaving an empty line.
        QTest::newRow("other boxes do not count")
            << QList<CheckInput>{CheckInput::QuietCompile, CheckInput::Translucent, CheckInput::Skybox}
            << QByteArray("&skybox\r\n");
    }

    void content()
    {
        QFETCH(QList<CheckInput>, checked);
        QFETCH(QByteArray, content);
        FakeCompileInputs inputs;
        for (CheckInput box : checked)
            inputs.checks[box] = 1;
        QCOMPARE(CompileOptionsFile::Content(inputs), content);
    }

    // The plain case, with no file of the user's: Remove deletes wall.txt instead of leaving an
    // empty one, and neither step reports anything.
    void writesAndRemovesItsOwnFile()
    {
        QTemporaryDir dir;
        FakeCompileInputs inputs;
        inputs.texts[TextInput::MaterialPath] = dir.path();
        inputs.texts[TextInput::BaseTexture] = "wall.tga";
        inputs.checks[CheckInput::NoMip] = 1;
        RecordingMessageSink messages;
        CompileOptionsFile options;
        QVERIFY(options.Write(inputs, messages));
        QCOMPARE(ReadAll(dir.filePath("wall.txt")), QByteArray("&nomip\r\n"));
        options.Remove(messages);
        QVERIFY(!QFile::exists(dir.filePath("wall.txt")));
        QVERIFY(messages.messages.isEmpty());
    }

    void usersOwnLinesComeFirst_data()
    {
        // The user's bytes before the run, which Remove must bring back exactly; "duringRun" is
        // what stands in the file between Write and Remove.
        QTest::addColumn<QByteArray>("own");
        QTest::addColumn<bool>("noLod");
        QTest::addColumn<QByteArray>("duringRun");
        QTest::newRow("CR LF ended") << QByteArray("nocompress\r\n") << true << QByteArray("nocompress\r\n&nolod\r\n");
        QTest::newRow("LF ended") << QByteArray("nocompress\n") << true << QByteArray("nocompress\n&nolod\r\n");
        // A last line without an end gets a CR LF first; otherwise the two flags would run
        // together as "nocompress&nolod".
        QTest::newRow("no line end") << QByteArray("nocompress") << true << QByteArray("nocompress\r\n&nolod\r\n");
        // Nothing is merged or dropped: the user's "nolod 0" stays, and the window's line comes
        // after it.
        QTest::newRow("window's line wins") << QByteArray("nolod 0") << true << QByteArray("nolod 0\r\n&nolod\r\n");
        // An empty file is still the user's, so it has to be there again, empty, after Remove. No
        // line end is put in front of the first flag.
        QTest::newRow("empty") << QByteArray() << true << QByteArray("&nolod\r\n");
        // With no box checked the file keeps its bytes, without an added line end. A copy and a
        // note are still expected during the run.
        QTest::newRow("no flags") << QByteArray("nocompress") << false << QByteArray("nocompress");
        // Notepad's "Unicode": the window's lines join in the file's own encoding.
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEn\0o\0m\0i\0p\0", 12) << true
                                   << QByteArray("\xFF\xFEn\0o\0m\0i\0p\0\r\0\n\0&\0n\0o\0l\0o\0d\0\r\0\n\0", 32);
        // The lengths are given because the literals contain zero bytes, where a plain C string
        // would end. Six bytes are the byte order mark, "x" and a line feed; the eight characters
        // of "&nolod" with CR LF add 16, giving 22. The line feed already ends the user's line, so
        // no further one is inserted.
        QTest::newRow("UTF-16 BE, line ended")
            << QByteArray("\xFE\xFF\0x\0\n", 6) << true << QByteArray("\xFE\xFF\0x\0\n\0&\0n\0o\0l\0o\0d\0\r\0\n", 22);
    }

    // During the run both count; afterwards the user's bytes are back, in
    // the same file, and the copy that kept them meanwhile is gone.
    void usersOwnLinesComeFirst()
    {
        QFETCH(QByteArray, own);
        QFETCH(bool, noLod);
        QFETCH(QByteArray, duringRun);
        QTemporaryDir dir;
        const QString file = dir.filePath("wall.txt");
        QVERIFY(WriteFile(file, own));
        FakeCompileInputs inputs = WallWithNoLod(dir.path());
        // An entry of 0 counts as an unchecked box, which the "no flags" row needs.
        inputs.checks[CheckInput::NoLod] = noLod ? 1 : 0;
        RecordingMessageSink messages;
        CompileOptionsFile options;
        QVERIFY(options.Write(inputs, messages));
        QCOMPARE(ReadAll(file), duringRun);
        QCOMPARE(ReadAll(KeptCopyLocation(file)), own);
        QCOMPARE(Notes(data_.path()).size(), 1);
        options.Remove(messages);
        QCOMPARE(ReadAll(file), own);
        QVERIFY(!QFileInfo::exists(KeptCopyLocation(file)));
        // Hidden files are listed too, so that a leftover copy with a dot name would not go
        // unnoticed on Unix.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"wall.txt"});
        QVERIFY(messages.messages.isEmpty());
    }

    void putBackKeepsTheFileItself()
    {
#ifndef Q_OS_UNIX
        QSKIP("checks inodes and permission bits");
#else
        QTemporaryDir dir;
        const QString file = dir.filePath("wall.txt");
        const QString link = dir.filePath("shared-options.txt");
        QVERIFY(WriteFile(file, "nonice\n"));
        // Mode 0640, which gives others no access. A copy created with the common default of 0644
        // would differ and fail the check below.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // A second hard link shows whether the file is rewritten in place. Had Write or Remove
        // renamed a new file over wall.txt, this name would still lead to the old inode and its
        // bytes.
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);

        RecordingMessageSink messages;
        CompileOptionsFile options;
        QVERIFY(options.Write(WallWithNoLod(dir.path()), messages));
        QCOMPARE(ReadAll(link), QByteArray("nonice\n&nolod\r\n"));  // the same file all along
        // Its copy is no more readable than the file itself.
        struct stat copy {};
        QCOMPARE(::stat(QFile::encodeName(KeptCopyLocation(file)).constData(), &copy), 0);
        QCOMPARE(copy.st_mode & 0777, before.st_mode & 0777);
        options.Remove(messages);

        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &after), 0);
        // Same inode and still two links: the user's bytes were written back into the existing
        // file, and neither name was detached from it.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_nlink, nlink_t(2));
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(ReadAll(link), QByteArray("nonice\n"));
        QVERIFY(messages.messages.isEmpty());
#endif
    }

    // Putting back fails (a folder stands in the file's place): the user's
    // bytes stay in their copy, and the next start puts them back.
    void failedPutBackKeepsTheCopyForTheNextStart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("wall.txt");
        QVERIFY(WriteFile(file, "nonice\n"));
        // Shared by both attempts below, so the counts add up: one message after the failed
        // Remove, two after the refused Write.
        RecordingMessageSink messages;
        {
            // The block destroys the object, which stands for the end of its process, before the
            // next start is tried.
            CompileOptionsFile options;
            QVERIFY(options.Write(WallWithNoLod(dir.path()), messages));
            QVERIFY(QFile::remove(file) && QDir().mkdir(file));
            options.Remove(messages);
        }
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].second, QStringLiteral("Error"));
        // The message has to name the copy, as that is now the only place with the user's bytes.
        QVERIFY2(messages.messages[0].first.contains(QDir::toNativeSeparators(KeptCopyLocation(file))),
                 qPrintable(messages.messages[0].first));
        QCOMPARE(ReadAll(KeptCopyLocation(file)), QByteArray("nonice\n"));

        // While the copy is there, no compile may take it for the user's file.
        CompileOptionsFile blocked;
        // The folder has to go first. It would make Write fail by itself, and the refusal would
        // then prove nothing about the copy.
        QVERIFY(QDir().rmdir(file));
        QVERIFY(!blocked.Write(WallWithNoLod(dir.path()), messages));
        QCOMPARE(messages.messages.size(), 2);
        QCOMPARE(messages.messages[1].second, QStringLiteral("Error - File Not Found"));

        // The file is missing here and is still put back, unlike in the row "own file, gone"
        // below, where the run never got as far as Remove. The refused object is still alive, so a
        // refusal must not hold on to anything that hinders this.
        QCOMPARE(PutBackAfterEndedRuns(), QStringList());
        QCOMPARE(ReadAll(file), QByteArray("nonice\n"));
        QVERIFY(!QFileInfo::exists(KeptCopyLocation(file)));
    }

    void afterARunThatEndedEarly_data()
    {
        QTest::addColumn<QByteArray>("own");     // "-" for no file of the user's
        QTest::addColumn<QByteArray>("leftAs");  // the file as the next start finds it; "-" for missing
        QTest::addColumn<bool>("copyRemoved");   // the user removed the copy meanwhile
        QTest::addColumn<QByteArray>("result");  // "-" for removed
        QTest::addColumn<bool>("problem");
        QTest::newRow("own file, mid-run")
            << QByteArray("nonice") << QByteArray("nonice\r\n&nolod\r\n") << false << QByteArray("nonice") << false;
        // Shortened or removed since: only the file exactly as the run wrote it is put back.
        QTest::newRow("own file, cut short")
            << QByteArray("nonice") << QByteArray("noni") << false << QByteArray("noni") << true;
        // The run ended after keeping its copy but before changing the file. The user's bytes are
        // already in place, so the copy can go without a report.
        QTest::newRow("own file, not yet changed")
            << QByteArray("nonice") << QByteArray("nonice") << false << QByteArray("nonice") << false;
        // A missing file is not created anew. The copy stays and the user is told where it is.
        QTest::newRow("own file, gone") << QByteArray("nonice") << QByteArray("-") << false << QByteArray("-") << true;
        // An empty text means an empty file, which differs from "-" for none. It is not what the
        // run wrote, so it is left alone.
        QTest::newRow("own file, emptied") << QByteArray("nonice") << QByteArray("") << false << QByteArray("") << true;
        QTest::newRow("own file, edited since")
            << QByteArray("nonice") << QByteArray("dxt5\n") << false << QByteArray("dxt5\n") << true;
        // Without the copy there is nothing to put back from: the file keeps even the run's line,
        // and no problem is reported.
        QTest::newRow("copy dealt with") << QByteArray("nonice") << QByteArray("nonice\r\n&nolod\r\n") << true
                                         << QByteArray("nonice\r\n&nolod\r\n") << false;
        // The file holds exactly what the run wrote and the user had none before, so it is
        // deleted.
        QTest::newRow("made by the run") << QByteArray("-") << QByteArray("&nolod\r\n") << false << QByteArray("-")
                                         << false;
        // Edited since, the file now counts as the user's and stays. There was never a copy to
        // point to, so this is no problem to report.
        QTest::newRow("made by the run, edited since")
            << QByteArray("-") << QByteArray("mine\n") << false << QByteArray("mine\n") << false;
        QTest::newRow("made by the run, emptied since")
            << QByteArray("-") << QByteArray("") << false << QByteArray("") << false;
    }

    // What the next start does with a note whose process ended mid-run.
    void afterARunThatEndedEarly()
    {
        QFETCH(QByteArray, own);
        QFETCH(QByteArray, leftAs);
        QFETCH(bool, copyRemoved);
        QFETCH(QByteArray, result);
        QFETCH(bool, problem);
        QTemporaryDir dir;
        const QString file = dir.filePath("wall.txt");
        if (own != "-")
            QVERIFY(WriteFile(file, own));
        RecordingMessageSink messages;
        QVERIFY(WriteAndEnd(WallWithNoLod(dir.path()), messages));
        QCOMPARE(Notes(data_.path()).size(), 1);
        // Changed only after the run has ended, so that the file can differ from what the run
        // wrote, as when somebody edits it before the next start.
        QVERIFY(leftAs == "-" ? QFile::remove(file) : WriteFile(file, leftAs));
        if (copyRemoved)
            QVERIFY(QFile::remove(KeptCopyLocation(file)));

        const QStringList problems = PutBackAfterEndedRuns();
        // A problem is reported once only: cleanup() finds no note afterwards, even for the rows
        // that expect one here.
        QCOMPARE(problems.size(), problem ? 1 : 0);
        if (result == "-")
            QVERIFY(!QFileInfo::exists(file));
        else
            QCOMPARE(ReadAll(file), result);
        // The copy goes once the user's bytes are back, and stays otherwise.
        QCOMPARE(QFileInfo::exists(KeptCopyLocation(file)), problem);
        if (problem)
            QVERIFY(problems[0].contains(QDir::toNativeSeparators(KeptCopyLocation(file))));
        // The next start reports through its returned list, so the sink shows only that Write had
        // nothing to say.
        QVERIFY(messages.messages.isEmpty());
    }

    // Two windows on one texture: while one run has the file in hand, the
    // other is refused, and the first run's file stays as it wrote it.
    void secondRunOnTheSameFileIsRefused()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("wall.txt");
        RecordingMessageSink messages;
        CompileOptionsFile first;
        // The two runs check different boxes, so the bytes in the file tell whose they are.
        QVERIFY(first.Write(WallWithNoMip(dir.path()), messages));
        {
            CompileOptionsFile second;
            QVERIFY(!second.Write(WallWithNoLod(dir.path()), messages));
            QCOMPARE(messages.messages.size(), 1);
            QCOMPARE(messages.messages[0].second, QStringLiteral("Error - File Not Found"));
            // Both objects live in this process, so the message names its own process id. The
            // refusal therefore has to work between two objects of one process, not just between
            // processes.
            QVERIFY2(messages.messages[0].first.contains(
                         QStringLiteral("is in use by a compile in another Matwright window (process %1)")
                             .arg(QCoreApplication::applicationPid())),
                     qPrintable(messages.messages[0].first));
            // Remove after a refused Write must do nothing: the file belongs to the first run, and
            // the checks below find it unchanged.
            second.Remove(messages);
        }
        QCOMPARE(ReadAll(file), QByteArray("&nomip\r\n"));
        QVERIFY(!QFileInfo::exists(KeptCopyLocation(file)));
        first.Remove(messages);
        QVERIFY(QDir(dir.path()).isEmpty());

        // Once the first run is over, the file is free again.
        CompileOptionsFile later;
        // The first object still exists here, so it is Remove, not the destructor, that frees the
        // file.
        QVERIFY(later.Write(WallWithNoLod(dir.path()), messages));
        QCOMPARE(ReadAll(file), QByteArray("&nolod\r\n"));
        later.Remove(messages);
        QCOMPARE(messages.messages.size(), 1);
    }

    void nextRunSettlesWhatAnEndedRunLeft_data()
    {
        QTest::addColumn<QByteArray>("own");  // "-" for no file of the user's
        QTest::addColumn<QByteArray>("duringRun");
        QTest::newRow("no file of the user's") << QByteArray("-") << QByteArray("&nolod\r\n");
        QTest::newRow("the user's own file") << QByteArray("nonice") << QByteArray("nonice\r\n&nolod\r\n");
    }

    // A run ended early (its process is gone, the next start has not come)
    // and another window compiles the texture: the ended run's file is put
    // right first, never taken for the user's.
    void nextRunSettlesWhatAnEndedRunLeft()
    {
        QFETCH(QByteArray, own);
        QFETCH(QByteArray, duringRun);
        QTemporaryDir dir;
        const QString file = dir.filePath("wall.txt");
        if (own != "-")
            QVERIFY(WriteFile(file, own));
        RecordingMessageSink messages;
        // The ended run checked NoMip. If its file were taken for the user's, "&nomip" would turn
        // up in front of "&nolod" in the comparison below.
        QVERIFY(WriteAndEnd(WallWithNoMip(dir.path()), messages));
        CompileOptionsFile next;
        // PutBackAfterEndedRuns is not called in this case: Write itself has to settle the ended
        // run before it looks for a file of the user's.
        QVERIFY(next.Write(WallWithNoLod(dir.path()), messages));
        QCOMPARE(ReadAll(file), duringRun);
        next.Remove(messages);
        QVERIFY(messages.messages.isEmpty());
        if (own == "-") {
            QVERIFY(QDir(dir.path()).isEmpty());
        } else {
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"wall.txt"});
            QCOMPARE(ReadAll(file), own);
        }
    }

    // A run that goes on (here in this process) keeps its files.
    void runThatGoesOnIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("wall.txt");
        QVERIFY(WriteFile(file, "nonice"));
        RecordingMessageSink messages;
        CompileOptionsFile options;
        QVERIFY(options.Write(WallWithNoLod(dir.path()), messages));
        // An empty list alone would not show that the run was spared, so the file and the note are
        // checked as well.
        QCOMPARE(PutBackAfterEndedRuns(), QStringList());
        QCOMPARE(ReadAll(file), QByteArray("nonice\r\n&nolod\r\n"));
        QCOMPARE(Notes(data_.path()).size(), 1);
        options.Remove(messages);
        QCOMPARE(ReadAll(file), QByteArray("nonice"));
    }

    void emptyTextureWritesNothing()
    {
        QTemporaryDir dir;
        FakeCompileInputs inputs;
        inputs.texts[TextInput::MaterialPath] = dir.path();
        RecordingMessageSink messages;
        CompileOptionsFile options;
        // No texture means nothing to write, which counts as success. Returning false would make
        // an empty field look like a failed write.
        QVERIFY(options.Write(inputs, messages));
        options.Remove(messages);
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(messages.messages.isEmpty());
    }

    void reportsWhatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("folder");
        // This folder is not created anywhere, and Write must report that.
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("parent is a file") << "file";
        // "." leads to the test's own folder, where a folder named wall.txt stands in the file's
        // place.
        QTest::newRow("folder in the way") << ".";
    }

    void reportsWhatCannotBeWritten()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.filePath("file"), "x"));
        QVERIFY(QDir(dir.path()).mkdir("wall.txt"));
        FakeCompileInputs inputs;
        inputs.texts[TextInput::MaterialPath] = dir.filePath(folder);
        inputs.texts[TextInput::BaseTexture] = "wall.tga";
        RecordingMessageSink messages;
        CompileOptionsFile options;
        QVERIFY(!options.Write(inputs, messages));
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].second, QStringLiteral("Error - File Not Found"));
        // Nothing was written, so Remove adds no second message and leaves the folder named
        // wall.txt and the other file as they are.
        options.Remove(messages);
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY(QFileInfo(dir.filePath("wall.txt")).isDir());
        QCOMPARE(ReadAll(dir.filePath("file")), QByteArray("x"));
    }
};

// A QCoreApplication without a GUI is enough here. The moc output is included because the Q_OBJECT
// class is declared in a .cpp file, not in a header.
QTEST_GUILESS_MAIN(CompileOptionsFileTest)
#include "tst_compileoptionsfile.moc"
