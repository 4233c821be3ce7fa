// The cross-built vtex.exe, run under Wine, against the Linux vtex on the same
// inputs: the same exit status and, file for file, the same bytes.
#include "FileTree.h"
#include "Wine.h"
#include "testsupport/TestFiles.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/TgaEncoder.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Rows carry this as an int and sameFilesAsLinux() casts it back. None leaves the texture
// unwritten, so the compiler is given a file name that does not exist.
enum class Source { Sample, Brick, Decal, None };

QByteArray Tga(const vtex::RgbaImage& image, vtex::test::TgaPixels pixels)
{
    // The QByteArray below copies the data, so the result outlives this local vector.
    const std::vector<std::uint8_t> bytes = vtex::test::EncodeTga(image, {pixels});
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray SourceBytes(Source source)
{
    switch (source) {
    case Source::Sample: return ReadAll(QStringLiteral(MATWRIGHT_SAMPLE_TEXTURE));
    case Source::Brick: return Tga(vtex::test::MakeBrickTexture(64, 32), vtex::test::TgaPixels::Rgb24);
    case Source::Decal: return Tga(vtex::test::MakeDecalTexture(32, 32), vtex::test::TgaPixels::Rgba32);
    case Source::None: break;
    }
    return QByteArray();
}

// Lays out one run: the texture, and its options file when there are flags.
bool Prepare(const QString& root, const QString& texture, Source source, const QByteArray& options)
{
    // The folder is made even for Source::None, because both programs are started inside it.
    const QString path = root + u'/' + texture;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    if (source != Source::None && !WriteFile(path, SourceBytes(source)))
        return false;
    // Empty options mean no options file at all, not an empty one.
    if (options.isEmpty())
        return true;
    // The options file takes the texture's name up to its first dot and sits beside it:
    // "brick/wall.tga" gets "brick/wall.txt".
    const QFileInfo info(path);
    return WriteFile(info.path() + u'/' + info.fileName().section(u'.', 0, 0) + QStringLiteral(".txt"), options);
}

// Gives -1 when the program does not start, runs longer than two minutes or crashes. No test
// expects -1, so each of these fails the caller's comparison.
int RunLinux(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // A read from standard input meets end of file at once instead of holding up the test.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(VTEX_PROGRAM_PATH), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

}  // namespace

class WineVtexTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the other tests and skips them all if it fails, so a wrong path is
    // reported once.
    void initTestCase()
    {
        if (WindowsVtex().isEmpty())
            QFAIL("MATWRIGHT_WINDOWS_VTEX names no vtex.exe; scripts/test-windows.sh sets it");
        QVERIFY2(QFileInfo(WindowsVtex()).isFile(), qPrintable(WindowsVtex()));
    }

    void sameFilesAsLinux_data()
    {
        QTest::addColumn<QString>("texture");  // below the run's root
        QTest::addColumn<int>("source");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QStringList>("arguments");  // before the texture's file name
        QTest::addColumn<int>("status");

        // The %keywords value holds blanks, a comma and a percent sign, which quoting on the way
        // to the Windows program could alter.
        const QStringList material{"-nopause", "-shader",   "LightmappedGeneric", "-vmtparam",     "$surfaceprop",
                                   "brick",    "-vmtparam", "%keywords",          "red, 100% old", "-mkdir"};
        const QStringList plain{"-nopause", "-mkdir"};
        const QString brick = QStringLiteral("materialsrc/brick/wall.tga");
        QTest::newRow("sample") << "materialsrc/matwright/bricks.tga" << int(Source::Sample) << QByteArray() << material
                                << 0;
        QTest::newRow("alpha") << "materialsrc/decals/grime.tga" << int(Source::Decal) << QByteArray() << material << 0;
        // One row for each flag, named after it; "nolod" writes the options file "&nolod" with a
        // Windows line end.
        for (const char* flag : {"nolod", "nomip", "clamps", "clampt", "skybox", "nocompress", "nonice", "dxt5"})
            QTest::newRow(flag) << brick << int(Source::Brick) << QByteArray("&") + flag + "\r\n" << plain << 0;
        // Here the options have no leading "&", and one is followed by a value.
        QTest::newRow("alpha uncompressed") << "materialsrc/decals/grime.tga" << int(Source::Decal)
                                            << QByteArray("nocompress\r\nnomip 1\r\n") << plain << 0;
        // Blanks and accented letters appear in the folders, the file name and an argument. That
        // argument also holds &, ( ), ^ and %, which the Windows command shell treats specially.
        QTest::newRow("blanks and accents")
            << "my mods/matériaux été/materialsrc/mur brique/mur été.tga" << int(Source::Brick)
            << QByteArray("&nolod\r\n") << QStringList{"-nopause",  "-shader",   "Lightmapped Generic",
                                                       "-vmtparam", "%keywords", "été, brique & (vieux) ^ 100%",
                                                       "-mkdir"}
            << 0;
        QTest::newRow("outside materialsrc") << "loose/wall.tga" << int(Source::Brick) << QByteArray() << material << 0;
        QTest::newRow("missing texture") << brick << int(Source::None) << QByteArray() << plain << 1;
        // The file name is appended to these, so the command ends in "-vmtparam $k wall.tga".
        // Status 2 tells bad arguments from a failed compile, which is 1.
        QTest::newRow("bad arguments") << brick << int(Source::Brick) << QByteArray()
                                       << QStringList{"-nopause", "-vmtparam", "$k"} << 2;
    }

    void sameFilesAsLinux()
    {
        QFETCH(QString, texture);
        QFETCH(int, source);
        QFETCH(QByteArray, options);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        // Each program gets its own root with equal inputs, so neither can overwrite the other's
        // output or find it already made.
        QTemporaryDir linux;
        QTemporaryDir windows;
        QVERIFY(Prepare(linux.path(), texture, Source(source), options));
        QVERIFY(Prepare(windows.path(), texture, Source(source), options));
        // Taken before either run, so that NewFiles() can tell the outputs from the inputs.
        const QMap<QString, QByteArray> inputs = FileTree(linux.path());

        // Both programs run in the texture's own folder and get its bare name: for
        // "materialsrc/brick/wall.tga" that is "wall.tga" in "materialsrc/brick".
        const QString folder = QFileInfo(texture).path();
        const QStringList command = arguments + QStringList{QFileInfo(texture).fileName()};
        QCOMPARE(RunLinux(linux.filePath(folder), command), status);
        const WineRun run = RunUnderWine(WindowsVtex(), command, windows.filePath(folder));
        // On a mismatch the output of the Wine run becomes the failure message.
        QVERIFY2(run.exitCode == status, run.output.constData());

        const QMap<QString, QByteArray> linuxFiles = FileTree(linux.path());
        const QMap<QString, QByteArray> windowsFiles = FileTree(windows.path());
        // A run that succeeds must have made something to compare.
        QCOMPARE(NewFiles(inputs, linuxFiles).isEmpty(), status != 0);
        // The names must match first: value() gives an empty array for a missing name, which would
        // pass for an empty file in the loop below.
        QCOMPARE(windowsFiles.keys(), linuxFiles.keys());
        for (const QString& name : linuxFiles.keys())
            QVERIFY2(windowsFiles.value(name) == linuxFiles.value(name), qPrintable(name + " differs"));
        QCOMPARE(TextureRecords(windows.path()), TextureRecords(linux.path()));
        // Two empty sets of records would pass the comparison above, so the count is checked too:
        // one after a success, none after a failure.
        QCOMPARE(TextureRecords(linux.path()).size(), status == 0 ? 1 : 0);
    }

    // A whole tree of every kind of texture, compiled side by side.
    void treeRunSameFilesAsLinux()
    {
        QTemporaryDir linux;
        QTemporaryDir windows;
        for (const QString& root : {linux.path(), windows.path()}) {
            const QString src = root + QStringLiteral("/materialsrc");
            for (const char* folder : {"/fx", "/sky", "/broken"})
                QVERIFY(QDir().mkpath(src + QString::fromLatin1(folder)));
            // The options mix bare and quoted words, two settings on one line and a trailing
            // comment.
            QVERIFY(Prepare(root, QStringLiteral("materialsrc/brick/wall.tga"), Source::Brick,
                            "normal 1\r\n\"bumpscale\" \"2\" maxwidth 32 // a bump map\r\n"));
            QVERIFY(Prepare(root, QStringLiteral("materialsrc/decals/grime.tga"), Source::Decal, "alphatest 1\r\n"));
            // The three frames, fire000 to fire002, make one texture through the start and end
            // frames in fire.txt.
            for (const char* frame : {"000", "001", "002"})
                QVERIFY(WriteFile(src + QStringLiteral("/fx/fire") + frame + QStringLiteral(".tga"),
                                  SourceBytes(Source::Decal)));
            QVERIFY(WriteFile(src + QStringLiteral("/fx/fire.txt"), "startframe 0\r\nendframe 2\r\n"));
            for (const char* face : {"rt", "lf", "bk", "ft", "up", "dn"})
                QVERIFY(WriteFile(src + QStringLiteral("/sky/day") + face + QStringLiteral(".tga"),
                                  SourceBytes(Source::Decal)));
            // Written directly because Prepare() makes no file for empty options. The six faces
            // with this file count as one texture.
            QVERIFY(WriteFile(src + QStringLiteral("/sky/day.txt"), ""));
            // Two by two pixels of three floats make 12 values. They run from 0 to 0.25 * 121 =
            // 30.25, far above the 0 to 1 range of ordinary images.
            QByteArray pfm("PF\n2 2\n-1\n");
            for (int i = 0; i < 12; ++i) {
                const float value = 0.25f * float(i * i);
                pfm.append(reinterpret_cast<const char*>(&value), 4);  // little-endian, as the scale says
            }
            QVERIFY(WriteFile(src + QStringLiteral("/sky/glow.pfm"), pfm));
            // The one source that cannot compile: it turns the exit status to 1, while the other
            // five must still be made.
            QVERIFY(WriteFile(src + QStringLiteral("/broken/bad.tga"), "not an image"));
        }
        const QMap<QString, QByteArray> inputs = FileTree(linux.path());
        // Saved a while ago: a source written just before its compile is compiled again next time.
        for (QDirIterator it(windows.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            // setFileTime() works only on an open file.
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Only the Windows tree is set back an hour, since only that one is compiled twice.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        const QStringList command{"-nopause", "-shader", "LightmappedGeneric", "-mkdir", "-r", "materialsrc"};
        QCOMPARE(RunLinux(linux.path(), command), 1);
        const WineRun run = RunUnderWine(WindowsVtex(), command, windows.path());
        QVERIFY2(run.exitCode == 1, run.output.constData());

        const QMap<QString, QByteArray> linuxFiles = FileTree(linux.path());
        const QMap<QString, QByteArray> windowsFiles = FileTree(windows.path());
        QCOMPARE(NewFiles(inputs, linuxFiles).size(), 10);  // five textures, each a .vtf and a .vmt
        QCOMPARE(windowsFiles.keys(), linuxFiles.keys());
        for (const QString& name : linuxFiles.keys())
            QVERIFY2(windowsFiles.value(name) == linuxFiles.value(name), qPrintable(name + " differs"));
        QCOMPARE(TextureRecords(windows.path()), TextureRecords(linux.path()));
        // The broken image leaves no record, so there are five and not six.
        QCOMPARE(TextureRecords(linux.path()).size(), 5);

        // Nothing changed: the second run finds all five up to date.
        const WineRun again = RunUnderWine(WindowsVtex(), command, windows.path());
        // The broken image is tried again and fails again, which makes the sixth texture in the
        // summary.
        QVERIFY2(again.output.contains("6 textures: 0 compiled, 5 up to date, 1 failed"), again.output.constData());
    }
};

// Needs no display: the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(WineVtexTest)
#include "tst_wine_vtex.moc"
