// The batch files that "Compile" writes, run by Wine's own cmd.exe with the
// cross-built vtex.exe as the compiler: each hostile value must arrive whole,
// the texture and material must be those that the Linux run makes, nothing
// else may run, and what the console's code page cannot carry is refused.
#include "FileTree.h"
#include "Wine.h"
#include "cmdinterp/EmulatedCommandInterpreter.h"
#include "compile/CompileCommand.h"
#include "material/VMT.h"
#include "testsupport/CompileHostileValues.h"
#include "testsupport/FakeCompileInputs.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestFiles.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/TgaEncoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The code page that the refusals below are written for: Wine's console one
// in the C locale.
constexpr unsigned kWineCodePage = 437;

// The material folder's own name is hostile too.
const QString kFolder = QStringLiteral("materialsrc/my mods & (old) 100% ^!;,='$` été");

const QString kCodePageRefusal = QStringLiteral("code page (437) cannot carry");
const QString kQuoteRefusal = QStringLiteral("holds a double quote");
const QString kLineBreakRefusal = QStringLiteral("holds a line break");

QByteArray SmallTga()
{
    const std::vector<std::uint8_t> bytes = vtex::test::EncodeTga(vtex::test::MakeBrickTexture(16, 16), {});
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A value can name the texture when Windows allows it as a file name.
QString TextureName(const QString& value)
{
    for (const QChar c : value) {
        if (c.unicode() < 32 || QStringLiteral("<>:\"/\\|?*").contains(c))
            return QStringLiteral("wall.tga");
    }
    return value.endsWith(u' ') || value.endsWith(u'.') ? QStringLiteral("wall.tga") : value + QStringLiteral(".tga");
}

class Discarded : public BatchOutput {
public:
    void Write(const QByteArray&) override {}
};

struct Compiled {
    RecordingMessageSink messages;
    QMap<QString, QByteArray> files;  // the whole run's folder afterwards
};

// One press of "Compile" in `root`, texture and material mode, every carried
// field set to `value`.
Compiled Compile(const QString& root, const QString& value, CommandInterpreter& interpreter)
{
    const QString materials = root + u'/' + kFolder;
    QDir().mkpath(materials);
    QDir().mkpath(root + QStringLiteral("/cwd"));
    WriteFile(materials + u'/' + TextureName(value), SmallTga());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(root + QStringLiteral("/cwd"));

    FakeCompileInputs inputs;
    inputs.checks[CheckInput::VmtMode] = 1;
    inputs.checks[CheckInput::QuietCompile] = 1;
    inputs.checks[CheckInput::NoLod] = 1;
    inputs.texts[TextInput::MaterialPath] = materials;
    inputs.texts[TextInput::BaseTexture] = TextureName(value);
    for (const TextInput field : {TextInput::Shader, TextInput::SurfaceProp, TextInput::KeyWords, TextInput::EnvMapTint,
                                  TextInput::ToolTexture})
        inputs.texts[field] = value;
    Compiled compiled;
    CompileCommand(inputs, compiled.messages, interpreter).Run();
    QDir::setCurrent(previous);
    compiled.files = FileTree(root);
    return compiled;
}

}  // namespace

class WineBatchesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir sdk_;

private slots:
    void initTestCase()
    {
        if (WindowsVtex().isEmpty())
            QFAIL("MATWRIGHT_WINDOWS_VTEX names no vtex.exe; scripts/test-windows.sh sets it");
        QVERIFY(QDir().mkpath(sdk_.filePath("bin")));
        QVERIFY(QFile::copy(WindowsVtex(), sdk_.filePath("bin/vtex.exe")));
        QCOMPARE(WineOemCodePage(), kWineCodePage);
    }

    void valuesArriveWholeAndNothingElseRuns_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");  // non-empty: Matwright refuses the value, so
        QTest::addColumn<bool>("compiles");    // false: the compiler refuses it, on both systems alike
        // Values that look like vtex's options ("-help", "-nopause") are taken as values too.
        for (const QString& value : CompileHostileValues()) {
            const bool outside = value.contains(QString::fromUtf8("日本"));
            QTest::newRow(value.toUtf8().constData()) << value << (outside ? kCodePageRefusal : QString()) << true;
        }
        const char* const accented[] = {"mur_été", "Æsir ñ ü ß", "Ziegelstein_ß", "½ «ça» ÿ"};
        for (const char* value : accented)
            QTest::newRow(value) << QString::fromUtf8(value) << QString() << true;
        const char* const outside[] = {"€uro", "fő", "Ærø", "材质", "Ωmega ű"};
        for (const char* value : outside)
            QTest::newRow(value) << QString::fromUtf8(value) << kCodePageRefusal << false;
        // Each would leave a file named canary behind if any of it ran.
        const char* const injections[] = {
            "x & type nul > canary",  "x && type nul > canary",  "x | type nul > canary",
            "x || type nul > canary", "x ^& type nul > canary",  ") & type nul > canary",
            "%% & type nul > canary", "!x! & type nul > canary", "x^",
        };
        for (const char* value : injections)
            QTest::newRow(value) << QString::fromUtf8(value) << QString() << true;
        QTest::newRow("carriage return") << "x ^\r type nul > canary" << kLineBreakRefusal << false;
        QTest::newRow("quote") << "x\" & type nul > canary & \"" << kQuoteRefusal << false;
    }

    void valuesArriveWholeAndNothingElseRuns()
    {
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        QFETCH(bool, compiles);
        QTemporaryDir windows;
        WineCommandInterpreter wine(sdk_.path());
        const Compiled onWine = Compile(windows.path(), value, wine);
        for (const QString& name : onWine.files.keys())
            QVERIFY2(!name.contains(QStringLiteral("canary")), qPrintable(name));

        if (!refusal.isEmpty()) {
            // One message a field, each naming it; nothing written or run.
            QStringList named;
            for (const auto& [text, caption] : onWine.messages.messages) {
                QCOMPARE(caption, QStringLiteral("Error"));
                QVERIFY2(text.contains(refusal), qPrintable(text));
                named << text.section(u'"', 1, 1);
            }
            QStringList expected{"Shader", "Surface Prop", "Key Words", "EnvMapTint", "Tool Texture"};
            if (TextureName(value) != QStringLiteral("wall.tga"))
                expected << "Base Texture";
            named.sort();
            expected.sort();
            QCOMPARE(named, expected);
            QCOMPARE(onWine.files.keys(), QStringList{kFolder + u'/' + TextureName(value)});
            return;
        }

        QTemporaryDir linux;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("sourcesdk"), QStringLiteral(MATWRIGHT_SDK_DIR));
        Discarded discarded;
        EmulatedCommandInterpreter emulated(discarded, environment);
        const Compiled onLinux = Compile(linux.path(), value, emulated);
        const QPair<QString, QString> completed{QStringLiteral("Execution of vtex.exe has completed.\t\t"),
                                                QStringLiteral("Completed")};
        if (compiles) {
            QVERIFY2(
                onWine.messages.messages == QList{completed},
                qPrintable(onWine.messages.messages.value(0).first + u'\n' + QString::fromUtf8(wine.LastOutput())));
            QCOMPARE(onLinux.messages.messages, QList{completed});
        } else {
            // The run fails on both, and says so.
            QCOMPARE(onWine.messages.messages.size(), 1);
            QCOMPARE(onWine.messages.messages[0].second, QStringLiteral("Error"));
            QCOMPARE(onLinux.messages.messages.size(), 1);
            QCOMPARE(onLinux.messages.messages[0].second, QStringLiteral("Error"));
        }

        // The same files, byte for byte; only the batch itself differs, being
        // in the console's code page there.
        QCOMPARE(onWine.files.keys(), onLinux.files.keys());
        for (const QString& name : onLinux.files.keys()) {
            if (name != QStringLiteral("cwd/vmt.bat"))
                QVERIFY2(onWine.files.value(name) == onLinux.files.value(name), qPrintable(name + " differs"));
        }
        if (!compiles) {
            QVERIFY(!onWine.files.keys().join(u'\n').contains(QStringLiteral("materials/")));
            return;
        }
        const QString stem = TextureName(value).chopped(4);
        const QString vmt =
            QStringLiteral("materials/my mods & (old) 100% ^!;,='$` été/") + stem + QStringLiteral(".vmt");
        const QByteArray material = onWine.files.value(vmt);
        QVERIFY2(material.startsWith('"' + value.toUtf8() + "\"\r\n"), material.constData());
        for (const char* key : {"$surfaceprop", "%keywords", "$envmaptint", "%tooltexture"})
            QVERIFY2(material.contains(QByteArray("\t\"") + key + "\" \"" + value.toUtf8() + "\"\r\n"),
                     material.constData());
    }

    // A batch whose folder is gone must not start the compiler in its own
    // folder, where a texture of the same name would be compiled instead.
    void missingFolderEndsTheBatch()
    {
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath("cwd")));
        QVERIFY(WriteFile(root.filePath("cwd/wall.tga"), SmallTga()));
        VMT vmt;
        vmt.SetMaterialPath(root.filePath("materialsrc/gone"));
        vmt.SetBaseTexture(QStringLiteral("wall.tga"));
        vmt.SetQuietCompile(1);
        RecordingMessageSink messages;
        QVERIFY(vmt.WriteVTF(root.filePath("cwd/vtf.bat"), messages, kWineCodePage));
        const QMap<QString, QByteArray> before = FileTree(root.path());

        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root.filePath("cwd")));
        WineCommandInterpreter wine(sdk_.path());
        const BatchResult result = wine.RunBatch(QStringLiteral("vtf.bat"));
        QDir::setCurrent(previous);
        QCOMPARE(result.exitStatus, 1);
        QVERIFY(!result.Succeeded());
        QCOMPARE(FileTree(root.path()), before);
    }
};

QTEST_GUILESS_MAIN(WineBatchesTest)
#include "tst_wine_batches.moc"
