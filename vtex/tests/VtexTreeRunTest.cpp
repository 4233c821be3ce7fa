// Runs the built compiler on several textures and on whole materialsrc trees,
// as a modder does from a shell.
#include "VtexRun.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtf/VtfFile.h"

#include <QDateTime>
#include <QDirIterator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

using namespace vtex;
using namespace vtex::test;

namespace {

// QByteArray copies the bytes here, so a temporary vector may be passed, as MakeTree does with the
// result of EncodePfm.
QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Every file below a folder, as paths below it.
QStringList Tree(const QString& folder)
{
    // Hidden files are asked for as well, so that a leftover the compiler hid in its output tree
    // would show up in the comparison.
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order; sorting makes the list comparable with kTreeOutputs, which
    // must be kept sorted for the same reason.
    files.sort();
    return files;
}

// A small materialsrc tree of every kind of texture, and one broken image.
void MakeTree(const QString& src)
{
    WriteTga(src + "/brick/wall.tga", MakeBrickTexture(32, 32));
    WriteTga(src + "/brick/wall.v2.tga", MakeBrickTexture(16, 16));  // makes wall.vtf too: left out
    WriteTga(src + "/brick/floor.tga", MakeBrickTexture(16, 32));
    WriteBytes(src + "/brick/floor.txt", "nolod 1\r\n");
    for (int frame = 0; frame < 3; ++frame)
        WriteTga(src + QString("/fx/fire%1.tga").arg(frame, 3, 10, QChar('0')), MakeDecalTexture(16, 16));
    WriteBytes(src + "/fx/fire.txt", "\"startframe\" \"0\" \"endframe\" \"2\"\r\n");
    for (const char* face : {"rt", "lf", "bk", "ft", "up", "dn"})
        WriteTga(src + "/sky/day" + face + ".tga", MakeSolid(8, 8, 90, 120, 200));
    WriteBytes(src + "/sky/day.txt", "");
    WriteBytes(src + "/sky/glow.pfm", Bytes(EncodePfm(std::vector<float>(4 * 4 * 3, 2.5f), 4, 4, false, -1.0f)));
    WriteBytes(src + "/notes/readme.txt", "Textures for the brick set.\r\n");  // a stray text file
    WriteTga(src + "/.backup/old.tga", MakeBrickTexture(8, 8));                // hidden: left alone
    WriteBytes(src + "/broken/bad.tga", "not an image");
}

// Five textures with a .vmt and a .vtf each. A texture added to MakeTree needs its pair here, in
// sorted place, and changes the totals the tests look for.
const QStringList kTreeOutputs = {"brick/floor.vmt", "brick/floor.vtf", "brick/wall.vmt", "brick/wall.vtf",
                                  "fx/fire.vmt",     "fx/fire.vtf",     "sky/day.vmt",    "sky/day.vtf",
                                  "sky/glow.vmt",    "sky/glow.vtf"};

// The counters of the progress lines, which must run 1 to total once each.
QList<int> Counters(const QString& text, int total)
{
    // The total is part of the pattern, so a line that counts towards another total is not found
    // and its number is missing from the list. With a total of 6, "[3/6] " at the start of a line
    // gives 3.
    QList<int> counters;
    const QRegularExpression line(QString("^\\[(\\d+)/%1\\] ").arg(total), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(text); it.hasNext();)
        counters << it.next().captured(1).toInt();
    // Callers join standard output and error output, which puts the lines out of counter order.
    // Sorting leaves only gaps and repeats to make a difference against OneTo.
    std::sort(counters.begin(), counters.end());
    return counters;
}

QList<int> OneTo(int total)
{
    QList<int> numbers;
    for (int i = 1; i <= total; ++i)
        numbers << i;
    return numbers;
}

// Sets the modification time into the future, so that a change made within the same moment as the
// last run still counts as newer. The file must be open for setFileTime, and ReadWrite opens it
// without emptying it. A failing QVERIFY leaves only this function: the test is marked as failed
// but its caller goes on.
void Touch(const QString& path, int secondsAhead)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(secondsAhead), QFileDevice::FileModificationTime));
}

// Every file below a folder as if saved an hour ago. A texture whose sources
// were written within two seconds of its compile is compiled again the next
// time, since a change within one tick of the file system's clock would not
// show.
void Backdate(const QString& folder)
{
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        Touch(it.next(), -3600);
}

// What a row of staleOutputIsNeverUpToDate changes between two runs.
enum Change {
    Nothing,
    SourceSavedWhileCompiling,  // its time between the compile's read and its write
    SourceSavedInTheSameTick,   // in place, size and time as they were
    OptionsFileDeleted,
    OptionsFileAdded,
    FolderWhereTheTextureGoes,
    TextureReplaced,
    RecordDeleted,
    RecordOfAnotherCompiler,
};

}  // namespace

class VtexTreeRunTest : public QObject {
    Q_OBJECT

private slots:
    void treeRunWritesEveryGoodTextureAndNamesTheBrokenOne()
    {
        QTemporaryDir dir;
        const QString sdk = dir.path();
        MakeTree(sdk + "/materialsrc");
        const Run run = RunVtex(sdk, {"-nopause", "-shader", "lightmappedgeneric", "-mkdir", "-r", "materialsrc"});
        QCOMPARE(run.exitCode, 1);
        QStringList outputs = kTreeOutputs;
        for (const QString& file : kTreeOutputs.filter(".vtf"))
            outputs << QFileInfo(file).path() + "/" + RecordOf(file);
        outputs.sort();
        QCOMPARE(Tree(sdk + "/materials"), outputs);  // whole files and their records only: no temporaries left
        QVERIFY2(run.out.contains("[") && run.out.contains("] brick/wall.tga \u2192 materials/brick/wall.vtf + .vmt\n"),
                 qPrintable(run.out));
        QVERIFY(run.out.contains("] fx/fire.txt \u2192 materials/fx/fire.vtf + .vmt\n"));
        QVERIFY(run.out.contains("vtex: brick/wall.v2.tga: left out, as brick/wall.tga makes the same texture\n"));
        QVERIFY2(run.err.contains(QRegularExpression("\\[\\d/6\\] broken/bad.tga: error: the TGA file is truncated")),
                 qPrintable(run.err));
        QCOMPARE(Counters(run.out + run.err, 6), OneTo(6));
        QVERIFY2(run.out.contains(
                     QRegularExpression("vtex: 6 textures: 5 compiled, 0 up to date, 1 failed, in [0-9.]+ s\n")),
                 qPrintable(run.out));
        QVERIFY(
            run.err.endsWith("vtex: failed:\n"
                             "  broken/bad.tga: the TGA file is truncated: its pixel data ends early\n"));

        // The animation and the cube map are one texture each, with all their images.
        const vtf::File fire = vtf::ReadFile((sdk + "/materials/fx/fire.vtf").toStdString());
        QCOMPARE(QString::fromStdString(fire.error), QString());
        QCOMPARE(fire.Frames(), 3u);
        const vtf::File sky = vtf::ReadFile((sdk + "/materials/sky/day.vtf").toStdString());
        QCOMPARE(QString::fromStdString(sky.error), QString());
        QCOMPARE(sky.Faces(), 7u);  // and the sphere map
        QCOMPARE(int(vtf::ReadFile((sdk + "/materials/brick/wall.vtf").toStdString()).header.width), 32);
        QCOMPARE(vtf::ReadFile((sdk + "/materials/brick/floor.vtf").toStdString()).header.flags, 0x200u);
        QCOMPARE(vtf::ReadFile((sdk + "/materials/sky/glow.vtf").toStdString()).header.format, 24);
        QVERIFY(ReadBytes(sdk + "/materials/fx/fire.vmt").contains("\"$basetexture\" \"fx/fire\""));
    }

    void secondRunSkipsWhatIsUpToDate()
    {
        QTemporaryDir dir;
        const QString sdk = dir.path();
        MakeTree(sdk + "/materialsrc");
        QVERIFY(QFile::remove(sdk + "/materialsrc/broken/bad.tga"));
        Backdate(sdk + "/materialsrc");
        const QStringList arguments = {"-nopause", "-shader", "x", "-mkdir", "-r", "materialsrc"};
        QCOMPARE(RunVtex(sdk, arguments).exitCode, 0);
        QMap<QString, QByteArray> first;
        for (const QString& file : kTreeOutputs)
            first[file] = ReadBytes(sdk + "/materials/" + file);

        Run run = RunVtex(sdk, arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.count(": up to date\n"), 5);
        QVERIFY(run.out.contains("vtex: 5 textures: 0 compiled, 5 up to date, 0 failed"));
        QVERIFY(run.err.isEmpty());

        // A changed frame, a changed options file: those two textures again.
        Touch(sdk + "/materialsrc/fx/fire001.tga", 5);
        WriteBytes(sdk + "/materialsrc/brick/floor.txt", "nolod 1\r\nclamps 1\r\n");
        Touch(sdk + "/materialsrc/brick/floor.txt", 5);
        run = RunVtex(sdk, arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("] fx/fire.txt \u2192 materials/fx/fire.vtf + .vmt\n"));
        QVERIFY(run.out.contains("] brick/floor.tga \u2192 materials/brick/floor.vtf + .vmt\n"));
        QVERIFY2(run.out.contains("vtex: 5 textures: 2 compiled, 3 up to date, 0 failed"), qPrintable(run.out));
        QCOMPARE(vtf::ReadFile((sdk + "/materials/brick/floor.vtf").toStdString()).header.flags, 0x200u | 0x4u);
        QCOMPARE(ReadBytes(sdk + "/materials/brick/wall.vtf"), first["brick/wall.vtf"]);

        // What the material would say changes: every texture again; so with -force.
        QStringList other = arguments;
        other[2] = "y";
        QVERIFY(RunVtex(sdk, other).out.contains("vtex: 5 textures: 5 compiled, 0 up to date"));
        QVERIFY(ReadBytes(sdk + "/materials/brick/wall.vmt").startsWith("\"y\""));
        QVERIFY(RunVtex(sdk, QStringList{"-force"} + other).out.contains("vtex: 5 textures: 5 compiled, 0 up to date"));
    }

    // "Up to date" only when the texture's record vouches for it: what went
    // into the texture as it was read, the settings and the compiler. Each
    // row changes one thing after a first run and expects the second run to
    // compile (or, for a folder in the way, to fail) rather than skip.
    void staleOutputIsNeverUpToDate_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("nothing changed") << int(Nothing) << "up to date";
        QTest::newRow("source saved while it compiled") << int(SourceSavedWhileCompiling) << "compiled";
        QTest::newRow("source saved in the same tick") << int(SourceSavedInTheSameTick) << "compiled";
        QTest::newRow("options file deleted") << int(OptionsFileDeleted) << "compiled";
        QTest::newRow("options file added") << int(OptionsFileAdded) << "compiled";
        QTest::newRow("a folder where the texture goes") << int(FolderWhereTheTextureGoes) << "failed";
        QTest::newRow("texture replaced") << int(TextureReplaced) << "compiled";
        QTest::newRow("record deleted") << int(RecordDeleted) << "compiled";
        QTest::newRow("record of another compiler") << int(RecordOfAnotherCompiler) << "compiled";
    }
    void staleOutputIsNeverUpToDate()
    {
        QFETCH(int, change);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString src = dir.filePath("src");
        WriteTga(src + "/wall.tga", MakeBrickTexture(16, 16));
        WriteTga(src + "/other.tga", MakeBrickTexture(8, 8));  // a texture that stays up to date
        if (change == OptionsFileDeleted)
            WriteBytes(src + "/wall.txt", "nomip\n");
        Backdate(src);
        if (change == SourceSavedInTheSameTick)
            Touch(src + "/wall.tga", 0);  // saved just before the compile
        if (change == FolderWhereTheTextureGoes)
            QVERIFY(QDir(src).mkdir("wall.vtf"));
        const QStringList arguments = {"-nopause", "-r", "src"};
        // With a folder in its place the texture was never written: the
        // first run is the one to tell.
        const bool firstRun = change != FolderWhereTheTextureGoes;
        if (firstRun)
            QCOMPARE(RunVtex(dir.path(), arguments).exitCode, 0);

        const QString vtf = src + "/wall.vtf";
        switch (Change(change)) {
        case Nothing:
        case FolderWhereTheTextureGoes: break;
        case SourceSavedWhileCompiling: {
            const QDateTime written = QFileInfo(vtf).lastModified();
            WriteTga(src + "/wall.tga", MakeSolid(16, 16, 9, 9, 9));
            QFile file(src + "/wall.tga");
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(written.addMSecs(-1), QFileDevice::FileModificationTime));
            break;
        }
        case SourceSavedInTheSameTick: {
#ifdef Q_OS_UNIX
            const QByteArray path = QFile::encodeName(src + "/wall.tga");
            struct stat before {};
            QCOMPARE(stat(path.constData(), &before), 0);
            QFile file(src + "/wall.tga");
            QVERIFY(file.open(QIODevice::ReadWrite));  // in place: the same file and size
            QVERIFY(file.seek(file.size() - 4));
            QCOMPARE(file.write("\x01\x02\x03\x04", 4), qint64(4));
            file.close();
            const timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(utimensat(AT_FDCWD, path.constData(), times, 0), 0);
#else
            QSKIP("setting a file's time to the nanosecond needs POSIX");
#endif
            break;
        }
        case OptionsFileDeleted: QVERIFY(QFile::remove(src + "/wall.txt")); break;
        case OptionsFileAdded: WriteBytes(src + "/wall.txt", "nomip\n"); break;
        case TextureReplaced: {
            QFile file(vtf);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(file.size() - 1));
            QCOMPARE(file.write("\x55", 1), qint64(1));
            break;
        }
        case RecordDeleted: QVERIFY(QFile::remove(src + "/" + RecordOf("wall.vtf"))); break;
        case RecordOfAnotherCompiler: {
            QByteArray record = ReadBytes(src + "/" + RecordOf("wall.vtf"));
            QVERIFY(record.contains("\ncompiler "));
            record.replace("\ncompiler ", "\ncompiler another ");
            WriteBytes(src + "/" + RecordOf("wall.vtf"), record);
            break;
        }
        }

        const Run second = RunVtex(dir.path(), arguments);
        if (firstRun)
            QVERIFY2(second.out.contains("] other.tga: up to date\n"), qPrintable(second.out + second.err));
        if (outcome == "up to date") {
            QCOMPARE(second.exitCode, 0);
            QVERIFY2(second.out.contains("] wall.tga: up to date\n"), qPrintable(second.out));
        } else if (outcome == "compiled") {
            QCOMPARE(second.exitCode, 0);
            QVERIFY2(second.out.contains("] wall.tga \u2192 src/wall.vtf\n"), qPrintable(second.out));
            const vtf::File compiled = vtf::ReadFile(vtf.toStdString());
            QCOMPARE(QString::fromStdString(compiled.error), QString());
            QCOMPARE(compiled.MipCount(), change == OptionsFileAdded ? 1u : 5u);
        } else {
            QCOMPARE(second.exitCode, 1);
            QVERIFY2(second.err.contains("] wall.tga: error: src/wall.vtf: cannot replace the file: a folder has its "
                                         "name\n"),
                     qPrintable(second.err));
        }
    }

    void severalTexturesNamedOneByOne()
    {
        QTemporaryDir dir;
        WriteTga(dir.filePath("a.tga"), MakeBrickTexture(8, 8));
        WriteTga(dir.filePath("b.tga"), MakeDecalTexture(8, 8));
        WriteTga(dir.filePath("b.v2.tga"), MakeDecalTexture(8, 8));
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const Run run =
            RunVtex(dir.path(), {"-nopause", "a.tga", "b.tga", "missing.tga", "b.v2.tga", "a.tga", "folder"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(Files(dir.path()),
                 QStringList({RecordOf("a.vtf"), RecordOf("b.vtf"), "a.tga", "a.vtf", "b.tga", "b.v2.tga", "b.vtf"}));
        QCOMPARE(Counters(run.out + run.err, 5), OneTo(5));  // a.tga named twice is one texture
        QVERIFY2(run.err.contains("] missing.tga: error: the file does not exist\n"), qPrintable(run.err));
        QVERIFY(run.err.contains("] b.v2.tga: error: makes the same file as b.tga\n"));
        QVERIFY(run.err.contains("] folder: error: a folder; -r compiles every texture below it\n"));
        QVERIFY(run.out.contains("] a.tga \u2192 a.vtf\n"));
        QVERIFY(run.out.contains("vtex: 5 textures: 2 compiled, 0 up to date, 3 failed"));
    }

    // A folder named twice is refused twice; the texture between them still compiles.
    void aFolderNamedTwice()
    {
        QTemporaryDir dir;
        WriteTga(dir.filePath("a.tga"), MakeBrickTexture(8, 8));
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const Run run = RunVtex(dir.path(), {"-nopause", "folder", "a.tga", "folder"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains("] a.tga \u2192 a.vtf\n"), qPrintable(run.out + run.err));
        QVERIFY(run.out.contains("vtex: 2 textures: 1 compiled, 0 up to date, 1 failed"));
    }

    // Names that differ only in letter case make one file on Windows and in
    // the engine: one wins as among extensions, the other is left out.
    void namesDifferingInCaseMakeOneTexture()
    {
        QTemporaryDir dir;
        WriteTga(dir.filePath("src/wall.tga"), MakeBrickTexture(32, 32));
        WriteBytes(dir.filePath("src/WALL.png"), QByteArray());  // never read: left out
        WriteTga(dir.filePath("src/Floor.tga"), MakeBrickTexture(16, 16));
        WriteTga(dir.filePath("src/floor.tga"), MakeBrickTexture(8, 8));
        const Run run = RunVtex(dir.path(), {"-nopause", "-r", "src"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("vtex: WALL.png: left out, as wall.tga makes the same texture\n"),
                 qPrintable(run.out));
        QVERIFY(run.out.contains("vtex: floor.tga: left out, as Floor.tga makes the same texture\n"));
        QVERIFY(run.out.contains("vtex: 2 textures: 2 compiled, 0 up to date, 0 failed"));
        QCOMPARE(Files(dir.filePath("src")).filter(".vtf"), QStringList({"Floor.vtf", "wall.vtf"}));
        QCOMPARE(int(vtf::ReadFile(dir.filePath("src/wall.vtf").toStdString()).header.width), 32);

        // Named one by one, the second of them makes the same file.
        const Run named = RunVtex(dir.filePath("src"), {"-nopause", "-force", "Floor.tga", "floor.tga"});
        QCOMPARE(named.exitCode, 1);
        QVERIFY2(named.err.contains("] floor.tga: error: makes the same file as Floor.tga\n"), qPrintable(named.err));
    }

    // An animation whose frames cannot be told fails as one texture, naming
    // what is wrong; its frames are not compiled one by one.
    void brokenAnimationsFailWhole_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("error");
        QTest::newRow("endframe past 999")
            << QByteArray("startframe 0\nendframe 1000\n")
            << "the animation cannot be made: line 2: the value of endframe must be a whole number from 0 to 999, "
               "not \"1000\"";
        QTest::newRow("no endframe") << QByteArray("startframe 0\n")
                                     << "an animation needs both startframe and endframe: endframe is missing";
        QTest::newRow("a startframe that does not parse")
            << QByteArray("startframe one\nendframe 3\n")
            << "the animation cannot be made: line 1: the value of startframe must be a whole number from 0 to 999, "
               "not \"one\"";
        QTest::newRow("endframe first") << QByteArray("startframe 3\nendframe 1\n")
                                        << "endframe 1 comes before startframe 3";
        QTest::newRow("a frame missing") << QByteArray("startframe 0\nendframe 4\n")
                                         << "frame an004 (.tga, .psd, .png, .bmp or .pfm) is not beside it";
    }
    void brokenAnimationsFailWhole()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, error);
        QTemporaryDir dir;
        for (int frame = 0; frame < 4; ++frame)
            WriteTga(dir.filePath(QString("src/an%1.tga").arg(frame, 3, 10, QChar('0'))), MakeDecalTexture(8, 8));
        WriteBytes(dir.filePath("src/an.txt"), options);
        const Run run = RunVtex(dir.path(), {"-nopause", "-r", "src"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("[1/1] an.txt: error: " + error + "\n"), qPrintable(run.err));
        QVERIFY2(run.out.contains("vtex: 1 texture: 0 compiled, 0 up to date, 1 failed"), qPrintable(run.out));
        QCOMPARE(Files(dir.filePath("src")).filter(".vtf"), QStringList());
    }

#ifdef Q_OS_UNIX
    // What cannot be read fails, by name, in the output and the summary: a
    // folder, the tree itself, the options file of an animation or a cube
    // map (whose frames and faces then do not compile alone), and the
    // images of a folder that may be listed but not entered.
    void unreadableInputsFail_data()
    {
        QTest::addColumn<QStringList>("files");   // below src/
        QTest::addColumn<QStringList>("locked");  // below the run's folder, and their modes
        QTest::addColumn<QStringList>("errors");  // each on its own line of err
        QTest::addColumn<QString>("summary");
        QTest::newRow("a folder")
            << QStringList{"a.tga", "locked/b.tga", "locked/c.tga"} << QStringList{"src/locked=000"}
            << QStringList{"] locked/: error: cannot read the folder: permission denied; the textures in it are not "
                           "compiled"}
            << "2 textures: 1 compiled, 0 up to date, 1 failed";
        QTest::newRow("the tree itself")
            << QStringList{"a.tga"} << QStringList{"src=000"}
            << QStringList{"] src/: error: cannot read the folder: permission denied; the textures in it are not "
                           "compiled"}
            << "1 texture: 0 compiled, 0 up to date, 1 failed";
        QTest::newRow("an animation's options file")
            << QStringList{"an000.tga", "an001.tga", "an.txt=startframe 0\nendframe 1\n", "other.tga"}
            << QStringList{"src/an.txt=000"}
            << QStringList{"] an.txt: error: cannot open the file for reading: permission denied"}
            << "2 textures: 1 compiled, 0 up to date, 1 failed";
        QTest::newRow("a cube map's options file")
            << QStringList{"skyrt.tga", "skylf.tga", "skybk.tga", "skyft.tga", "skyup.tga", "skydn.tga", "sky.txt="}
            << QStringList{"src/sky.txt=000"}
            << QStringList{"] sky.txt: error: cannot open the file for reading: permission denied"}
            << "1 texture: 0 compiled, 0 up to date, 1 failed";
        QTest::newRow("a folder that may be listed, not entered")
            << QStringList{"a.tga", "dark/b.tga"} << QStringList{"src/dark=444"}
            << QStringList{"] dark/b.tga: error: src/dark/b.txt: cannot read the file: permission denied"}
            << "2 textures: 1 compiled, 0 up to date, 1 failed";
    }
    void unreadableInputsFail()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, locked);
        QFETCH(QStringList, errors);
        QFETCH(QString, summary);
        const QString why = WhyPermissionsCannotBind();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        QTemporaryDir dir;
        const QString src = dir.filePath("src");
        for (const QString& file : files) {
            const qsizetype equals = file.indexOf('=');
            if (equals > 0)
                WriteBytes(src + "/" + file.left(equals), file.mid(equals + 1).toUtf8());
            else
                WriteTga(src + "/" + file, MakeBrickTexture(8, 8));
        }
        // The outputs go beside the images, where the compiler's user may write.
        for (QDirIterator it(dir.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();)
            QVERIFY(QFile::setPermissions(it.next(), QFileDevice::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
        const QStringList before = Tree(src);
        auto chmod = [&](const QString& path, const QString& mode) {
            QProcess process;
            process.start("chmod", {mode, dir.filePath(path)});
            return process.waitForFinished() && process.exitCode() == 0;
        };
        auto restore = qScopeGuard([&] {
            for (const QString& lock : locked)
                chmod(lock.section('=', 0, 0), "755");
        });
        for (const QString& lock : locked)
            QVERIFY(chmod(lock.section('=', 0, 0), lock.section('=', 1)));

        const Run run = RunVtexUnprivileged(dir.path(), {"-nopause", "-r", "src"});
        restore.dismiss();
        for (const QString& lock : locked)
            QVERIFY(chmod(lock.section('=', 0, 0), "755"));
        QCOMPARE(run.exitCode, 1);
        for (const QString& error : errors) {
            QVERIFY2(run.err.contains(error + "\n"), qPrintable(run.err));
            QVERIFY2(run.err.contains("vtex: failed:\n  " + error.section("] ", 1).replace(": error: ", ": ")),
                     qPrintable(run.err));
        }
        QVERIFY2(!run.err.contains("does not exist") && !run.out.contains("no textures found"),
                 qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains("vtex: " + summary + ", in "), qPrintable(run.out));
        // Only textures of their own were written: no frame or face alone.
        QStringList written = Tree(src);
        for (const QString& file : before)
            written.removeAll(file);
        for (const QString& file : written)
            QVERIFY2(file == "a.vtf" || file == "other.vtf" || file.endsWith(".vtex.state"), qPrintable(file));
    }
#endif

    // -strict fails the texture whose options file it concerns, not the others.
    void strictFailsOnlyItsTexture()
    {
        QTemporaryDir dir;
        WriteTga(dir.filePath("src/a.tga"), MakeBrickTexture(8, 8));
        WriteTga(dir.filePath("src/b.tga"), MakeBrickTexture(8, 8));
        WriteBytes(dir.filePath("src/b.txt"), "nolod\r\nnolodd\r\n");
        const Run run = RunVtex(dir.path(), {"-nopause", "-strict", "-r", "src"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(Files(dir.filePath("src")), QStringList({RecordOf("a.vtf"), "a.tga", "a.vtf", "b.tga", "b.txt"}));
        QVERIFY2(run.err.contains("vtex: warning: src/b.txt: line 2: unknown key \"nolodd\"\n"), qPrintable(run.err));
        QVERIFY(
            run.err.contains("] b.tga: error: src/b.txt: 1 line is not understood, and -strict makes that an error\n"));
    }
};

// Supplies main without a GUI, so the test runs where there is no display. The .moc file has to be
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(VtexTreeRunTest)
#include "VtexTreeRunTest.moc"
