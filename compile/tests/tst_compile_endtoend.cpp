// A compile in each compiler mode through the real command interpreter, with
// a stand-in compiler that records what it received: every value, however
// hostile, must arrive as exactly one argument, exactly as typed, in the
// material folder, with the options file in place, and nothing else may run.
#include "CommandInterpreter.h"
#include "CompileCommand.h"
#include "CompileHostileValues.h"
#include "FakeCompileInputs.h"
#include "FakeVtexLog.h"
#include "RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class CompileEndToEndTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir work_;
    QString sdk_;
    QString log_;

private slots:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        sdk_ = work_.filePath("sdk");
        log_ = work_.filePath("vtex.log");
        QVERIFY(InstallFakeVtex(sdk_));
        qputenv("sourcesdk", sdk_.toUtf8());
        qputenv("MATWRIGHT_FAKE_VTEX_LOG", log_.toUtf8());
    }

    void hostileValuesArriveExactlyAsTyped_data()
    {
        QTest::addColumn<QString>("value");
        for (const QString& value : CompileHostileValues())
            QTest::newRow(value.toUtf8().constData()) << value;
    }

    void hostileValuesArriveExactlyAsTyped()
    {
        QFETCH(QString, value);
        for (const CheckInput mode : {CheckInput::VmtMode, CheckInput::VtfMode}) {
            QTemporaryDir run;
            // The material folder's own name is hostile too.
            const QString materials = run.filePath("materialsrc/my mods & (old) 100% ^!;,='$`");
            QVERIFY(QDir().mkpath(materials));
            QVERIFY(QDir().mkpath(run.filePath("cwd")));
            QVERIFY(QDir::setCurrent(run.filePath("cwd")));
            QFile::remove(log_);

            FakeCompileInputs inputs;
            inputs.checks[mode] = 1;
            inputs.checks[CheckInput::QuietCompile] = 1;
            inputs.checks[CheckInput::NoLod] = 1;
            inputs.texts[TextInput::MaterialPath] = materials;
            inputs.texts[TextInput::Shader] = value;
            inputs.texts[TextInput::BaseTexture] = value + ".tga";
            inputs.texts[TextInput::SurfaceProp] = value;
            inputs.texts[TextInput::KeyWords] = value;
            inputs.texts[TextInput::EnvMapTint] = value;
            inputs.texts[TextInput::ToolTexture] = value;
            RecordingMessageSink messages;
            std::unique_ptr<CommandInterpreter> interpreter = MakeDefaultCommandInterpreter();
            CompileCommand(inputs, messages, *interpreter).Run();

            const QList<FakeVtexRun> runs = ReadFakeVtexLog(log_);
            QCOMPARE(runs.size(), 1);
            QCOMPARE(QDir(runs[0].workingDirectory).canonicalPath(), QDir(materials).canonicalPath());
            QStringList expected{"-nopause"};
            if (mode == CheckInput::VmtMode)
                expected += QStringList{"-shader", value, "-vmtparam", "$surfaceprop", value, "-vmtparam",
                                        "%keywords", value, "-vmtparam", "$envmaptint", value, "-vmtparam",
                                        "%tooltexture", value};
            expected += QStringList{"-mkdir", value + ".tga"};
            QCOMPARE(runs[0].arguments, expected);
            QVERIFY(runs[0].hadOptionsFile);
            QCOMPARE(runs[0].optionsContent, QByteArray("&nolod\r\n"));

            QCOMPARE(messages.messages.size(), 1);
            QCOMPARE(messages.messages[0].second, QStringLiteral("Completed"));
            // The options file is gone and nothing else appeared anywhere.
            QVERIFY(Entries(materials).isEmpty());
            QCOMPARE(Entries(run.filePath("cwd")),
                     QStringList{mode == CheckInput::VmtMode ? "vmt.bat" : "vtf.bat"});
            QCOMPARE(Entries(run.filePath("materialsrc")).size(), 1);
            QVERIFY(QDir::setCurrent(work_.path()));
        }
    }

    // Without sourcesdk no compiler can be found: the run says so where the
    // compiler's output would be, and the command ends as after any run.
    void missingCompilerStillEndsTheCommand()
    {
        QTemporaryDir run;
        QVERIFY(QDir::setCurrent(run.path()));
        const QByteArray saved = qgetenv("sourcesdk");
        qunsetenv("sourcesdk");
        QFile::remove(log_);
        FakeCompileInputs inputs;
        inputs.checks[CheckInput::VtfMode] = 1;
        inputs.checks[CheckInput::QuietCompile] = 1;
        inputs.texts[TextInput::MaterialPath] = run.path();
        inputs.texts[TextInput::BaseTexture] = "wall.tga";
        RecordingMessageSink messages;
        std::unique_ptr<CommandInterpreter> interpreter = MakeDefaultCommandInterpreter();
        CompileCommand(inputs, messages, *interpreter).Run();
        qputenv("sourcesdk", saved);
        QVERIFY(ReadFakeVtexLog(log_).isEmpty());
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].second, QStringLiteral("Completed"));
        QCOMPARE(Entries(run.path()), QStringList{"vtf.bat"});
        QVERIFY(QDir::setCurrent(work_.path()));
    }
};

QTEST_GUILESS_MAIN(CompileEndToEndTest)
#include "tst_compile_endtoend.moc"
