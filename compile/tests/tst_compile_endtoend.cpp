// A compile in each compiler mode through the real command interpreter, with
// a stand-in compiler that records what it received: every value, however
// hostile, must arrive as exactly one argument, exactly as typed, in the
// material folder, with the options file in place, and nothing else may run.
#include "cmdinterp/CommandInterpreter.h"
#include "compile/CompileCommand.h"
#include "testsupport/CompileHostileValues.h"
#include "testsupport/FakeCompileInputs.h"
#include "testsupport/FakeVtexLog.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Hidden entries count too: the lock and the kept copy of an options file have names that begin
// with a dot and would otherwise go unnoticed.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// The cases share one fake compiler, one log and the state of the process: its current folder and
// its environment. Each case that reads the log deletes it first, and each sets its own current
// folder and goes back to work_ at the end, so that its temporary folder is no longer in use when
// it is removed.
class CompileEndToEndTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the fake compiler and the log outlast the folders of
    // the single cases.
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
        // Environment variables reach the child processes too, which is how the fake compiler
        // learns where to write its log.
        qputenv("sourcesdk", sdk_.toUtf8());
        qputenv("MATWRIGHT_FAKE_VTEX_LOG", log_.toUtf8());
        UseDataFolder(work_.filePath("data"));
    }

    void hostileValuesArriveExactlyAsTyped_data()
    {
        QTest::addColumn<QString>("value");
        // The value also names its row, so a failure shows which value caused it.
        for (const QString& value : CompileHostileValues())
            QTest::newRow(value.toUtf8().constData()) << value;
    }

    void hostileValuesArriveExactlyAsTyped()
    {
        QFETCH(QString, value);
        // A value goes through both modes, each time with new folders, inputs and messages, so the
        // second pass cannot see what the first one left.
        for (const CheckInput mode : {CheckInput::VmtMode, CheckInput::VtfMode}) {
            QTemporaryDir run;
            // The material folder's own name is hostile too.
            const QString materials = run.filePath("materialsrc/my mods & (old) 100% ^!;,='$`");
            QVERIFY(QDir().mkpath(materials));
            // The current folder is kept apart from the material folder, so that the batch file
            // and stray files can be checked for separately.
            QVERIFY(QDir().mkpath(run.filePath("cwd")));
            QVERIFY(QDir::setCurrent(run.filePath("cwd")));
            // Otherwise runs of an earlier compile could be counted below.
            QFile::remove(log_);

            FakeCompileInputs inputs;
            inputs.checks[mode] = 1;
            inputs.checks[CheckInput::QuietCompile] = 1;
            // Gives the options file its content, the "&nolod" line compared below.
            inputs.checks[CheckInput::NoLod] = 1;
            inputs.texts[TextInput::MaterialPath] = materials;
            inputs.texts[TextInput::Shader] = value;
#ifndef Q_OS_WIN
            // A backslash would be a separator in the texture's name (refused elsewhere).
            const QString texture = value.contains(u'\\') ? QStringLiteral("wall.tga") : value + ".tga";
#else
            const QString texture = value + ".tga";
#endif
            inputs.texts[TextInput::BaseTexture] = texture;
            // The same value fills several fields, so each way into the command line is tried in
            // one compile.
            inputs.texts[TextInput::SurfaceProp] = value;
            inputs.texts[TextInput::KeyWords] = value;
            inputs.texts[TextInput::EnvMapTint] = value;
            inputs.texts[TextInput::ToolTexture] = value;
            RecordingMessageSink messages;
            std::unique_ptr<CommandInterpreter> interpreter = MakeDefaultCommandInterpreter();
            CompileCommand(inputs, messages, *interpreter).Run();

            const QList<FakeVtexRun> runs = ReadFakeVtexLog(log_);
            QCOMPARE(runs.size(), 1);
            // Both sides are made canonical because the temporary folder may be reached through a
            // link.
            QCOMPARE(QDir(runs[0].workingDirectory).canonicalPath(), QDir(materials).canonicalPath());
            // VTF mode expects 3 arguments although the material fields are filled as well. VMT
            // mode adds a -shader pair and four -vmtparam triples, 2 + 4 * 3 = 14 more, which
            // makes 17. A value split at a space or a quote would change the count.
            QStringList expected{"-nopause"};
            if (mode == CheckInput::VmtMode)
                expected += QStringList{"-shader",   value,       "-vmtparam",    "$surfaceprop", value,
                                        "-vmtparam", "%keywords", value,          "-vmtparam",    "$envmaptint",
                                        value,       "-vmtparam", "%tooltexture", value};
            expected += QStringList{"-mkdir", texture};
            QCOMPARE(runs[0].arguments, expected);
            // Recorded while the compiler ran; by now the file itself has been removed again.
            QVERIFY(runs[0].hadOptionsFile);
            QCOMPARE(runs[0].optionsContent, QByteArray("&nolod\r\n"));

            // A message is a pair of text and title, so "Completed" is the title here.
            QCOMPARE(messages.messages.size(), 1);
            QCOMPARE(messages.messages[0].second, QStringLiteral("Completed"));
            // The options file is gone and nothing else appeared anywhere.
            QVERIFY(Entries(materials).isEmpty());
            // The batch file stays behind after the run, and its name depends on the mode.
            QCOMPARE(Entries(run.filePath("cwd")), QStringList{mode == CheckInput::VmtMode ? "vmt.bat" : "vtf.bat"});
            // The one entry is the hostile folder itself; a path cut short or split in the batch
            // could have made a second one.
            QCOMPARE(Entries(run.filePath("materialsrc")).size(), 1);
            // Windows does not remove a folder that is a process's current one.
            QVERIFY(QDir::setCurrent(work_.path()));
        }
    }

    void refusedValuesRunNothing_data()
    {
        QTest::addColumn<TextInput>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // The explicit length keeps the NUL in the text; without it the string would end after
        // "a".
        QTest::newRow("NUL in key words")
            << TextInput::KeyWords << QString::fromUtf8("a\0b", 3) << "The \"Key Words\" field holds a NUL character";
        // 4 characters, the NUL and 5 more make 10. The escape ends before the "x", which is not
        // an octal digit.
        QTest::newRow("NUL in texture") << TextInput::BaseTexture << QString::fromUtf8("wall\0x.tga", 10)
                                        << "The \"Base Texture\" field holds a NUL character";
#ifndef Q_OS_WIN
        // On Windows these two values are ordinary paths and would not be refused.
        QTest::newRow("backslash in path") << TextInput::MaterialPath << "a\\b"
                                           << "The \"Path to Materialsrc Folder\" field holds a backslash";
        QTest::newRow("backslash in texture") << TextInput::BaseTexture << "a\\wall.tga"
                                              << "The \"Base Texture\" field holds a backslash";
#endif
        // Each character is harmless by itself, so only the length can stop this row, and the
        // message names the batch file instead of a field.
        QTest::newRow("too long together") << TextInput::KeyWords << QString(8200, u'k')
                                           << "vmt.bat was not written: the values are too long together";
    }

    // One "Error" message, and nothing written or run anywhere.
    void refusedValuesRunNothing()
    {
        QFETCH(TextInput, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QTemporaryDir run;
        const QString materials = run.filePath("materialsrc/brick");
        // Here a backslash is part of a folder's name: the folder is real.
        const QString odd = materials + (QDir::separator() == u'/' ? "/a\\b" : "/a");
        // Also makes the material folder above it. Since the folder exists, a refusal cannot come
        // from a missing path.
        QVERIFY(QDir().mkpath(odd));
        QVERIFY(QDir::setCurrent(run.path()));
        QFile::remove(log_);
        FakeCompileInputs inputs;
        inputs.checks[CheckInput::VmtMode] = 1;
        inputs.checks[CheckInput::QuietCompile] = 1;
        inputs.texts[TextInput::MaterialPath] = materials;
        inputs.texts[TextInput::Shader] = "lightmappedgeneric";
        inputs.texts[TextInput::BaseTexture] = "wall.tga";
        // Replaces one of the valid values set above, so the refusal can only be due to this
        // field. For the material path, the value "a\b" is appended and gives exactly the folder
        // made above.
        inputs.texts[field] = field == TextInput::MaterialPath ? materials + '/' + value : value;
        RecordingMessageSink messages;
        std::unique_ptr<CommandInterpreter> interpreter = MakeDefaultCommandInterpreter();
        CompileCommand(inputs, messages, *interpreter).Run();
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].second, QStringLiteral("Error"));
        // A row holds only the start of its message; the cut to 200 characters keeps a failure
        // readable when a value is very long.
        QVERIFY2(messages.messages[0].first.startsWith(message), qPrintable(messages.messages[0].first.left(200)));
        QVERIFY(ReadFakeVtexLog(log_).isEmpty());
        // No batch file in the current folder: the refusal comes before anything is written.
        QCOMPARE(Entries(run.path()), QStringList{"materialsrc"});
        QCOMPARE(Entries(materials).size(), 1);
        QVERIFY(Entries(odd).isEmpty());
        QVERIFY(QDir::setCurrent(work_.path()));
    }

    // A row names an environment variable that makes the fake compiler misbehave, the value to
    // give it and the message expected; another kind of failure needs just another row.
    void failingCompilerIsNeverReportedAsCompleted_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("exit status") << QByteArray("MATWRIGHT_FAKE_VTEX_EXIT") << QByteArray("1")
                                     << "The compile failed: vtex exited with status 1.";
    }

    void failingCompilerIsNeverReportedAsCompleted()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        QTemporaryDir run;
        const QString materials = run.filePath("materialsrc/brick");
        QVERIFY(QDir().mkpath(materials));
        QVERIFY(QDir::setCurrent(run.path()));
        // The user's own options file is in place beforehand, and NoLod gives the run a line of
        // its own to put there. The failure must not cost the user this content.
        QVERIFY(WriteFile(materials + "/wall.txt", "nonice"));
        qputenv(variable.constData(), value);
        FakeCompileInputs inputs;
        inputs.checks[CheckInput::VtfMode] = 1;
        inputs.checks[CheckInput::QuietCompile] = 1;
        inputs.checks[CheckInput::NoLod] = 1;
        inputs.texts[TextInput::MaterialPath] = materials;
        inputs.texts[TextInput::BaseTexture] = "wall.tga";
        RecordingMessageSink messages;
        std::unique_ptr<CommandInterpreter> interpreter = MakeDefaultCommandInterpreter();
        const CompileOutcome outcome = CompileCommand(inputs, messages, *interpreter).Run();
        // Unset before the first comparison, because a failed QCOMPARE leaves the function at once
        // and later cases would then inherit the failure.
        qunsetenv(variable.constData());
        // Comparing the whole list also rules out a "Completed" message beside the error.
        QCOMPARE(messages.messages, (QList<QPair<QString, QString>>{{message, "Error"}}));
        QCOMPARE(outcome.result, CompileOutcome::Result::Failed);
        // Byte for byte as before, without an added line break or option.
        QCOMPARE(ReadAll(materials + "/wall.txt"), QByteArray("nonice"));
        QVERIFY(QDir::setCurrent(work_.path()));
    }

    // Without sourcesdk no compiler can be found: the run says so where the
    // compiler's output would be, and the command reports the failure.
    void missingCompilerStillEndsTheCommand()
    {
        QTemporaryDir run;
        QVERIFY(QDir::setCurrent(run.path()));
        // Kept so that the variable can be restored before the comparisons, for the cases that run
        // afterwards.
        const QByteArray saved = qgetenv("sourcesdk");
        qunsetenv("sourcesdk");
        QFile::remove(log_);
        FakeCompileInputs inputs;
        inputs.checks[CheckInput::VtfMode] = 1;
        inputs.checks[CheckInput::QuietCompile] = 1;
        // Material folder and current folder are the same here, so one listing at the end covers
        // both.
        inputs.texts[TextInput::MaterialPath] = run.path();
        inputs.texts[TextInput::BaseTexture] = "wall.tga";
        RecordingMessageSink messages;
        std::unique_ptr<CommandInterpreter> interpreter = MakeDefaultCommandInterpreter();
        CompileCommand(inputs, messages, *interpreter).Run();
        qputenv("sourcesdk", saved);
        QVERIFY(ReadFakeVtexLog(log_).isEmpty());
        QCOMPARE(
            messages.messages,
            (QList<QPair<QString, QString>>{{"The compile failed: vtf.bat cannot be run: the environment variable "
                                             "\"sourcesdk\" is not set, and the program's path on line 3 needs it.",
                                             "Error"}}));
        // The batch file is written before the missing variable is noticed, and it stays.
        QCOMPARE(Entries(run.path()), QStringList{"vtf.bat"});
        QVERIFY(QDir::setCurrent(work_.path()));
    }
};

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(CompileEndToEndTest)
#include "tst_compile_endtoend.moc"
