// "Compile" from start to finish with the bundled texture compiler: the batch
// file that the Compile command writes runs through the command interpreter
// layer, and the texture and material that come out must be sound.
#include "cmdinterp/CommandInterpreter.h"
#include "compile/CompileCommand.h"
#include "testsupport/FakeCompileInputs.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestFiles.h"
#include "vtex/testsupport/ImageMetrics.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/TgaEncoder.h"
#include "vtex/testsupport/VtfImages.h"
#include "vtf/VtfFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The inputs and the message sink are test doubles, while the command interpreter and the compiler
// are the real ones. A run builds a small SDK tree in a temporary folder, with the source under
// materialsrc, and looks for the results under materials.
class CompileWithBundledVtexTest : public QObject {
    Q_OBJECT

private slots:
    // The batch finds the compiler through %sourcesdk%, so the variable must be set before any
    // batch runs. Child processes inherit it from this one.
    void initTestCase() { qputenv("sourcesdk", QByteArray(MATWRIGHT_SDK_DIR)); }

    // One row must fail in the compiler and the other must succeed, so the same checks show both
    // outcomes.
    void failedCompileIsReportedAsFailed_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("keyWords");
        QTest::addColumn<bool>("compiles");
        QTest::newRow("300 x 200") << 300 << "" << false;  // sides must be powers of two
        // A value is never read as one of the compiler's options.
        QTest::newRow("-help as key words") << 64 << "-help" << true;
    }

    // "Completed" only when the compiler ended well; otherwise one "Error"
    // message that says why.
    void failedCompileIsReportedAsFailed()
    {
        // The width decides the outcome: 300 lies between 256 and 512 and is refused, 64 is
        // accepted.
        QFETCH(int, width);
        QFETCH(QString, keyWords);
        QFETCH(bool, compiles);
        QTemporaryDir sdk;
        const QString source = sdk.filePath("materialsrc/brick");
        QVERIFY(QDir().mkpath(source));
        QVERIFY(QDir::setCurrent(sdk.path()));
        const std::vector<std::uint8_t> tga = vtex::test::EncodeTga(vtex::test::MakeBrickTexture(width, 32), {});
        QVERIFY(WriteFile(source + "/wall.tga",
                          QByteArray(reinterpret_cast<const char*>(tga.data()), qsizetype(tga.size()))));
        FakeCompileInputs inputs;
        inputs.checks[CheckInput::VmtMode] = 1;
        inputs.checks[CheckInput::QuietCompile] = 1;
        inputs.texts[TextInput::MaterialPath] = source;
        inputs.texts[TextInput::Shader] = "LightmappedGeneric";
        inputs.texts[TextInput::BaseTexture] = "wall.tga";
        inputs.texts[TextInput::KeyWords] = keyWords;
        RecordingMessageSink messages;
        std::unique_ptr<CommandInterpreter> interpreter = MakeDefaultCommandInterpreter();
        const CompileOutcome outcome = CompileCommand(inputs, messages, *interpreter).Run();

        // Run() has ended by now, and success and failure alike must leave exactly one message.
        QCOMPARE(messages.messages.size(), 1);
        const bool written = QFile::exists(sdk.filePath("materials/brick/wall.vtf"));
        QCOMPARE(written, compiles);
        if (!compiles) {
            // The exit status of the compiler has to come through the batch and the interpreter
            // into the message, and no texture may be left behind.
            QCOMPARE(messages.messages[0],
                     (QPair<QString, QString>{"The compile failed: vtex exited with status 1.", "Error"}));
            QCOMPARE(outcome.result, CompileOutcome::Result::Failed);
        } else {
            QCOMPARE(messages.messages[0].second, QStringLiteral("Completed"));
            QCOMPARE(outcome.StatusLine(), QDir::toNativeSeparators("Wrote materials/brick/wall.vtf and "
                                                                    "materials/brick/wall.vmt."));
            // The option-like text must arrive in the material as an ordinary value.
            QVERIFY(ReadAll(sdk.filePath("materials/brick/wall.vmt")).contains("\"%keywords\" \"" + keyWords.toUtf8()));
        }
        // Whatever the compile put beside the source, such as the batch, must be gone again, after
        // a failure too.
        QCOMPARE(QDir(source).entryList(QDir::Files), QStringList{"wall.tga"});
        // Leaves the temporary folder before it is deleted; Windows does not remove a folder that
        // is the current one of a process.
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
    }

    void compilesTextureAndMaterial_data()
    {
        QTest::addColumn<CheckInput>("mode");
        QTest::newRow("texture and material") << CheckInput::VmtMode;
        QTest::newRow("texture only") << CheckInput::VtfMode;
    }

    // Follows one texture through the whole chain. The folder name has a space, the key words a
    // comma and a percent sign, and the tint brackets and spaces, so the quoting in the batch is
    // tested by a real run.
    void compilesTextureAndMaterial()
    {
        QFETCH(CheckInput, mode);
        QTemporaryDir sdk;
        const QString source = sdk.filePath("materialsrc/old brick");
        QVERIFY(QDir().mkpath(source));
        QVERIFY(QDir().mkpath(sdk.filePath("cwd")));
        // The current folder is a sibling of the source tree, so the results can land in the right
        // place only if they follow the material path.
        QVERIFY(QDir::setCurrent(sdk.filePath("cwd")));
        const vtex::RgbaImage image = vtex::test::MakeBrickTexture(64, 32);
        const std::vector<std::uint8_t> tga = vtex::test::EncodeTga(image, {});
        QVERIFY(WriteFile(source + "/wall.tga",
                          QByteArray(reinterpret_cast<const char*>(tga.data()), qsizetype(tga.size()))));

        FakeCompileInputs inputs;
        inputs.checks[mode] = 1;
        inputs.checks[CheckInput::QuietCompile] = 1;
        inputs.checks[CheckInput::NoLod] = 1;
        inputs.checks[CheckInput::ClampS] = 1;
        inputs.texts[TextInput::MaterialPath] = source;
        inputs.texts[TextInput::Shader] = "LightmappedGeneric";
        inputs.texts[TextInput::BaseTexture] = "wall.tga";
        inputs.texts[TextInput::SurfaceProp] = "brick";
        // No such image is made in the source folder; the name only has to appear in the material.
        inputs.texts[TextInput::BumpMap] = "wall_normal.tga";
        inputs.texts[TextInput::KeyWords] = "red, 100% old";
        inputs.texts[TextInput::EnvMapTint] = "[ .5 .5 .75]";
        RecordingMessageSink messages;
        std::unique_ptr<CommandInterpreter> interpreter = MakeDefaultCommandInterpreter();
        const CompileOutcome outcome = CompileCommand(inputs, messages, *interpreter).Run();

        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].second, QStringLiteral("Completed"));
        // Both modes make the texture, and it is listed first; the material is added only in the
        // mode that writes one.
        QStringList written{QDir::toNativeSeparators("materials/old brick/wall.vtf")};
        if (mode == CheckInput::VmtMode)
            written.append(QDir::toNativeSeparators("materials/old brick/wall.vmt"));
        QCOMPARE(outcome.shown, written);
        QCOMPARE(QDir(source).entryList(QDir::Files), QStringList{"wall.tga"});

        const QString output = sdk.filePath("materials/old brick/");
        const vtf::File vtf = vtf::ReadFile((output + "wall.vtf").toStdString());
        QVERIFY2(vtf.Ok(), vtf.error.c_str());
        QCOMPARE(vtf.header.width, 64u);
        QCOMPARE(vtf.header.height, 32u);
        // 64 x 32 halves to 32 x 16, 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1, which makes 7 levels
        // with the full size.
        QCOMPARE(vtf.MipCount(), 7u);
        QCOMPARE(vtf.header.format, 13);              // opaque: DXT1
        // The mask picks out the two flags that were asked for, so others may be set without
        // failing the test.
        QCOMPARE(vtf.header.flags & 0x204u, 0x204u);  // NOLOD and CLAMPS from the options file
        const vtex::RgbaImage decoded = vtex::test::DecodeVtfImage(vtf);
        // DXT1 loses detail, so the decoded image is held to a minimum likeness and not to
        // equality.
        QVERIFY(vtex::test::Psnr(image, decoded, 3) > 30.0);

        if (mode == CheckInput::VmtMode) {
            // The texture names are the folder below materialsrc and the file name without .tga,
            // joined by "/". The percent sign in the key words comes out single, and parameters
            // that were not filled in have no line.
            QCOMPARE(ReadAll(output + "wall.vmt"), QByteArray("\"LightmappedGeneric\"\r\n{\r\n"
                                                              "\t\"$basetexture\" \"old brick/wall\"\r\n"
                                                              "\t\"$surfaceprop\" \"brick\"\r\n"
                                                              "\t\"$bumpmap\" \"old brick/wall_normal\"\r\n"
                                                              "\t\"%keywords\" \"red, 100% old\"\r\n"
                                                              "\t\"$envmaptint\" \"[ .5 .5 .75]\"\r\n"
                                                              "}\r\n"));
        } else {
            // The texture-only mode must not leave a material, even though the shader and
            // parameters were filled in.
            QVERIFY(!QFile::exists(output + "wall.vmt"));
        }
    }
};

// The compile runs without a window, so a core application is enough.
QTEST_GUILESS_MAIN(CompileWithBundledVtexTest)
#include "tst_compile_with_bundled_vtex.moc"
