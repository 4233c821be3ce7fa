#include "UnsafeValueCheck.h"
#include "cmdinterp/CommandInterpreter.h"
#include "compile/CompileCommand.h"
#include "testsupport/FakeCompileInputs.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Messages = QList<QPair<QString, QString>>;

// Keeps what each run saw: the batch file and the options file beside the
// texture. It writes the files a compiler would, and ends as it is told.
class RecordingInterpreter : public CommandInterpreter {
public:
    // Stands in for running cmd.exe. It reads the files while the run is on, because the options
    // file is removed or put back once the run is over and could not be checked afterwards.
    BatchResult RunBatch(const QString& batchFile) override
    {
        batches.append(batchFile);
        batchContents.append(ReadAll(batchFile));
        optionsDuringRun.append(optionsFile.isEmpty() || !QFile::exists(optionsFile) ? QByteArray("<none>")
                                                                                     : ReadAll(optionsFile));
        // The outputs are written whatever result says, so a test can have a compiler that writes
        // its files and still fails. An output that cannot be written ends the whole program
        // through qFatal, since a QVERIFY here could not return a BatchResult.
        for (const QString& file : outputs) {
            if (!QDir().mkpath(QFileInfo(file).path()) || !WriteFile(file, "compiled"))
                qFatal("cannot write %s", qPrintable(file));
        }
        return result;
    }
    QString optionsFile;
    // Full paths of the files the next run writes, the .vtf before the .vmt. Tests shorten this
    // list from the end to act out a compiler that writes only some of them.
    QStringList outputs;
    // Left at its default value this counts as a successful run; tests of failure assign
    // ProgramExited, ProgramStopped or NotRun.
    BatchResult result;
    unsigned BatchCodePage() const override { return codePage; }
    // 65001 is the number Windows gives UTF-8, so by default any text fits into the batch and
    // BatchCommandLine can decode it.
    unsigned codePage = 65001;
    QStringList batches;
    QList<QByteArray> batchContents;
    QList<QByteArray> optionsDuringRun;
};

// Pairs hold the message text first and the title second. The two tabs at the end belong to the
// expected text, since QCOMPARE matches the whole string.
const QPair<QString, QString> kCompleted{QStringLiteral("Execution of vtex.exe has completed.\t\t"),
                                         QStringLiteral("Completed")};
const QPair<QString, QString> kBlendedDone{
    QStringLiteral("Your blended vmt file has been created in your destination directory."),
    QStringLiteral("Completed")};

// Builds the expected pair for a message titled exactly "Error". The failure to write the options
// file has a longer title and is compared without this helper.
QPair<QString, QString> Error(const char* text)
{
    return {QString::fromUtf8(text), QStringLiteral("Error")};
}

}  // namespace

// Qt Test calls init before and cleanup after each test function, and does so again for each data
// row. It does not do this between the rounds of a loop within one test, so those loops reset the
// fixture by hand.
class CompileCommandTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves the whole program. cleanup deletes it with its contents and init
    // builds the tree again at the same path, so paths made from it stay valid between tests.
    QTemporaryDir work_;
    QString materials_;  // .../materialsrc/brick
    QString output_;
    FakeCompileInputs inputs_;
    RecordingMessageSink messages_;
    RecordingInterpreter interpreter_;
    // What the latest run returned. init clears it, so a check cannot pass on the result of an
    // earlier test.
    CompileOutcome outcome_;

    // A new CompileCommand is made for each run, so anything carried from one run to the next sits
    // in the fakes or on disk. The test of the run's end builds its own command because it also
    // passes a RunWatch.
    void Run() { outcome_ = CompileCommand(inputs_, messages_, interpreter_).Run(); }

    QStringList FilesIn(const QString& folder) const
    {
        // Folders are listed too, so a stray subfolder fails an emptiness check just as a file
        // does. Hidden entries are left out, and a folder that does not exist gives an empty list
        // as well.
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The usual request: brick wall, surface property brick, no pause, $nolod.
    void UsualRequest(CheckInput mode)
    {
        // Checks add up: a second request on the same inputs leaves the first mode set.
        // modePrecedence uses this to switch on two modes at once.
        inputs_.checks[mode] = 1;
        inputs_.checks[CheckInput::QuietCompile] = 1;
        inputs_.checks[CheckInput::NoLod] = 1;
        inputs_.texts[TextInput::MaterialPath] = materials_;
        inputs_.texts[TextInput::Shader] = "lightmappedgeneric";
        inputs_.texts[TextInput::BaseTexture] = "wall.tga";
        inputs_.texts[TextInput::SurfaceProp] = "brick";
        // The options file takes the texture's name with .txt in place of its extension and lies
        // in the same folder: wall.tga gives wall.txt.
        interpreter_.optionsFile = materials_ + "/wall.txt";
        // The expected files lie under materials beside materialsrc, in a folder of the same name:
        // materialsrc/brick/wall.tga leads to materials/brick/wall.vtf. The .vmt is added after
        // it, and only in the mode that makes one.
        interpreter_.outputs = QStringList{work_.filePath("materials/brick/wall.vtf")};
        if (mode == CheckInput::VmtMode)
            interpreter_.outputs.append(work_.filePath("materials/brick/wall.vmt"));
    }

    // Sets the two textures, the shader, the name and the output folder, which are the five inputs
    // this mode insists on. The material path is also set, though here it only supplies the folder
    // name put before the textures.
    void BlendedRequest()
    {
        inputs_.checks[CheckInput::BlendedMode] = 1;
        inputs_.checks[CheckInput::TextureTransform] = 1;
        inputs_.texts[TextInput::MaterialPath] = work_.filePath("materialsrc/beach");
        inputs_.texts[TextInput::Shader] = "WorldVertexTransition";
        inputs_.texts[TextInput::BaseTexture] = "dirt.tga";
        inputs_.texts[TextInput::BaseTexture2] = "wetdirt.tga";
        inputs_.texts[TextInput::BlendedName] = "blend.vmt";
        inputs_.texts[TextInput::OutputFolder] = output_;
    }

    QString BatchCommandLine(int run = 0) const
    {
        // The batch has three lines: "@echo off", the change of folder, and the compiler call at
        // index 2. With no such run or line, value gives an empty string instead of failing. The
        // text is decoded as UTF-8, so this suits runs with the default code page or plain ASCII
        // values.
        return QString::fromUtf8(interpreter_.batchContents.value(run)).split("\r\n").value(2);
    }

    QStringList BlendedLines(const QString& name = "blend.vmt") const
    {
        // The written file ends with a line break, so the last element of the split is an empty
        // string, and full comparisons must list it.
        return QString::fromUtf8(ReadAll(output_ + "/" + name)).split("\r\n");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        // Keeps the program's data inside the temporary folder instead of the user's own, and
        // gives cleanup a known place to look for leftover .json files.
        UseDataFolder(work_.filePath("data"));
    }

    void init()
    {
        materials_ = work_.filePath("materialsrc/brick");
        output_ = work_.filePath("out");
        // All folders are made anew because cleanup removed them. mkpath also succeeds on folders
        // that exist, which lets a test call init again without cleanup.
        QVERIFY(QDir().mkpath(materials_));
        QVERIFY(QDir().mkpath(work_.filePath("materialsrc/beach")));
        QVERIFY(QDir().mkpath(output_));
        QVERIFY(QDir().mkpath(work_.filePath("cwd")));
        // The batch file is named without a folder, so it lands in the current folder;
        // FilesIn(".") then shows whether one was written. The folder has to be entered again each
        // time, because cleanup deletes the one the process was in.
        QVERIFY(QDir::setCurrent(work_.filePath("cwd")));
        // The fakes are replaced as a whole, so fields, recorded batches and a changed code page
        // or result do not reach the next test.
        inputs_ = FakeCompileInputs();
        messages_.messages.clear();
        interpreter_ = RecordingInterpreter();
        outcome_ = CompileOutcome();
    }

    void cleanup()
    {
        // No run leaves a note of itself behind.
        QVERIFY(QDir(work_.filePath("data")).entryList({"*.json"}, QDir::Files | QDir::Hidden).isEmpty() ||
                !QDir(work_.filePath("data")).exists());
        // Removes the batch files, outputs and options files of the test. Tests that look for an
        // empty current folder depend on this, because a successful run leaves its batch file
        // there.
        QDir(work_.path()).removeRecursively();
    }

    void noModeAsksForOne()
    {
        // The path and the texture are filled in so that the mode is what is lacking, and the one
        // message expected is about that.
        inputs_.texts[TextInput::MaterialPath] = materials_;
        inputs_.texts[TextInput::BaseTexture] = "wall.tga";
        Run();
        QCOMPARE(messages_.messages, (Messages{Error("You must make a selection from the Options Section")}));
        QVERIFY(FilesIn(".").isEmpty());
        QVERIFY(FilesIn(materials_).isEmpty());
    }

    void usualRequestRunsTheCompilerWithItsOptionsFile()
    {
        UsualRequest(CheckInput::VmtMode);
        Run();
        QCOMPARE(interpreter_.batches, QStringList{"vmt.bat"});
        // The batch is compared byte for byte, with CRLF between the lines and none after the
        // last. The errorlevel check on the second line ends the batch if the folder cannot be
        // entered, so the compiler does not start in a different one.
        QCOMPARE(interpreter_.batchContents[0],
                 ("@echo off\r\ncd /d " + materials_ +
                  " & if errorlevel 1 exit /b 1\r\n\"%sourcesdk%\\bin\\vtex\" -nopause -shader lightmappedgeneric "
                  "-vmtparam $surfaceprop brick -mkdir wall.tga")
                     .toUtf8());
        QCOMPARE(interpreter_.optionsDuringRun, QList<QByteArray>{"&nolod\r\n"});
        QCOMPARE(messages_.messages, Messages{kCompleted});
        // The options file existed during the run, as optionsDuringRun shows, and is gone
        // afterwards. The batch file stays.
        QVERIFY(FilesIn(materials_).isEmpty());
        QCOMPARE(FilesIn("."), QStringList{"vmt.bat"});
        QCOMPARE(outcome_.result, CompileOutcome::Result::Succeeded);
        // The outcome holds full paths, while the status line shortens them to start at the
        // materials folder.
        QCOMPARE(outcome_.written, interpreter_.outputs);
        QCOMPARE(outcome_.StatusLine(), QDir::toNativeSeparators("Wrote materials/brick/wall.vtf and "
                                                                 "materials/brick/wall.vmt."));
    }

    void failedRunIsNeverReportedAsCompleted_data()
    {
        QTest::addColumn<CheckInput>("mode");
        QTest::addColumn<BatchResult>("result");
        QTest::addColumn<int>("written");  // how many of the compiler's files it writes
        QTest::addColumn<QString>("failure");
        // The program is given by its full path, yet the expected text says only "vtex": messages
        // use the file name alone.
        const BatchResult exited = ProgramExited("/sdk/bin/vtex", 1);
        QTest::newRow("exit status") << CheckInput::VmtMode << exited << 0 << "vtex exited with status 1";
        // The status decides, not the files: the run writes its one expected .vtf and is still
        // reported as failed.
        QTest::newRow("exit status, files written")
            << CheckInput::VtfMode << exited << 1 << "vtex exited with status 1";
        QTest::newRow("stopped") << CheckInput::VtfMode << ProgramStopped("/sdk/bin/vtex") << 0
                                 << "vtex was stopped before it ended";
        QTest::newRow("not run") << CheckInput::VmtMode << NotRun("vmt.bat cannot be run: no vtex") << 0
                                 << "vmt.bat cannot be run: no vtex";
    }

    // One "Error" message that names the failure instead of the completion
    // message; the options file goes all the same. Files left from earlier
    // runs do not count as written.
    void failedRunIsNeverReportedAsCompleted()
    {
        QFETCH(CheckInput, mode);
        QFETCH(BatchResult, result);
        QFETCH(int, written);
        QFETCH(QString, failure);
        UsualRequest(mode);
        for (const QString& file : std::as_const(interpreter_.outputs))
            QVERIFY(QDir().mkpath(QFileInfo(file).path()) && WriteFile(file, "from an earlier run"));
        QTest::qWait(10);  // a later time stamp for what the run writes
        // mid(0, n) keeps the first n outputs. A count of 0 writes nothing, so only the files from
        // the earlier run remain; a count of 1 writes the .vtf anew.
        interpreter_.outputs = interpreter_.outputs.mid(0, written);
        interpreter_.result = result;
        Run();
        failure = QDir::toNativeSeparators(failure);
        // The batch is handed over once even in the row where it cannot be run, and a failure does
        // not lead to a second attempt.
        QCOMPARE(interpreter_.batches.size(), 1);
        QCOMPARE(messages_.messages, (Messages{{"The compile failed: " + failure + ".", "Error"}}));
        QCOMPARE(outcome_.result, CompileOutcome::Result::Failed);
        QCOMPARE(outcome_.StatusLine(), "Compile failed: " + failure + ".");
        QVERIFY(FilesIn(materials_).isEmpty());
    }

    void runThatEndsWellIsCompletedWhereverItsFilesWent_data()
    {
        QTest::addColumn<CheckInput>("mode");
        QTest::addColumn<int>("written");  // how many of the expected files it writes
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing found") << CheckInput::VmtMode << 0
                                       << "vtex finished; no new materials/brick/wall.vtf and "
                                          "materials/brick/wall.vmt was found.";
        QTest::newRow("material not found") << CheckInput::VmtMode << 1
                                            << "Wrote materials/brick/wall.vtf; no new materials/brick/wall.vmt "
                                               "was found.";
        QTest::newRow("texture only, nothing found")
            << CheckInput::VtfMode << 0 << "vtex finished; no new materials/brick/wall.vtf was found.";
    }

    // A compiler that ends with status 0 has done its work: the SDK's own puts
    // its files into the game's folder, not beside the material folder, so
    // files not found there are only told in the status bar. Files left from
    // earlier runs are never claimed as written.
    void runThatEndsWellIsCompletedWhereverItsFilesWent()
    {
        QFETCH(CheckInput, mode);
        QFETCH(int, written);
        QFETCH(QString, status);
        UsualRequest(mode);
        for (const QString& file : std::as_const(interpreter_.outputs))
            QVERIFY(QDir().mkpath(QFileInfo(file).path()) && WriteFile(file, "from an earlier run"));
        QTest::qWait(10);  // a later time stamp for what the run writes
        interpreter_.outputs = interpreter_.outputs.mid(0, written);
        Run();
        QCOMPARE(messages_.messages, Messages{kCompleted});
        QCOMPARE(outcome_.result, CompileOutcome::Result::Succeeded);
        // The outputs were shortened before the run, so this demands exactly the files written
        // now. An older .vmt in the same place must not appear in the list.
        QCOMPARE(outcome_.written, interpreter_.outputs);
        QCOMPARE(outcome_.StatusLine(), QDir::toNativeSeparators(status));
    }

    void runEndIsToldWithItsWarnings_data()
    {
        QTest::addColumn<CheckInput>("mode");
        QTest::addColumn<int>("written");  // how many of the expected files the run writes
        QTest::addColumn<BatchResult>("result");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("status");
        const QString typo = QStringLiteral("vtex: warning: wall.txt: line 2: unknown key \"nomipp\"");
        const QString value =
            QStringLiteral("vtex: warning: wall.txt: line 3: the value of bumpscale must be a number");
        QTest::newRow("no warning") << CheckInput::VmtMode << 2 << BatchResult{} << QStringList()
                                    << "Wrote materials/brick/wall.vtf and materials/brick/wall.vmt.";
        QTest::newRow("one warning") << CheckInput::VmtMode << 2 << BatchResult{} << QStringList{typo}
                                     << "Compile finished with 1 warning: wrote materials/brick/wall.vtf and "
                                        "materials/brick/wall.vmt.";
        // Covers the plural and the mixed ending together: two warnings, the .vtf written and the
        // .vmt missing. The count comes first, then what was written, then what was not found.
        QTest::newRow("two warnings, material not found")
            << CheckInput::VmtMode << 1 << BatchResult{} << QStringList{typo, value}
            << "Compile finished with 2 warnings: wrote materials/brick/wall.vtf; no new materials/brick/wall.vmt "
               "was found.";
        QTest::newRow("a warning, nothing found") << CheckInput::VtfMode << 0 << BatchResult{} << QStringList{typo}
                                                  << "Compile finished with 1 warning; no new "
                                                     "materials/brick/wall.vtf was found.";
        // On a failure the status line gives the reason and leaves out the warning count, while
        // the outcome still carries the warnings.
        QTest::newRow("a warning, failed") << CheckInput::VtfMode << 0 << ProgramExited("/sdk/bin/vtex", 1)
                                           << QStringList{typo} << "Compile failed: vtex exited with status 1.";
    }

    // Once the compiler has ended, and before its message shows, the caller
    // hears what came of the run, the compiler's warnings included; the
    // messages themselves stay as they are.
    void runEndIsToldWithItsWarnings()
    {
        QFETCH(CheckInput, mode);
        QFETCH(int, written);
        QFETCH(BatchResult, result);
        QFETCH(QStringList, warnings);
        QFETCH(QString, status);
        UsualRequest(mode);
        interpreter_.outputs = interpreter_.outputs.mid(0, written);
        interpreter_.result = result;
        int ends = 0;
        // Starts with a message that no run shows. If the callback were not called, the comparison
        // with an empty list below would fail instead of passing by chance.
        Messages shownBeforeTheEnd{Error("not called")};
        QString statusAtTheEnd;
        RunWatch watch;
        // Both callbacks capture locals by reference, so the watch must not outlive this function.
        // The command is built and run in one statement below, which keeps it within that time.
        watch.warnings = [&] { return warnings; };
        watch.ended = [&](const CompileOutcome& outcome) {
            ++ends;
            shownBeforeTheEnd = messages_.messages;
            statusAtTheEnd = outcome.StatusLine();
        };
        outcome_ = CompileCommand(inputs_, messages_, interpreter_, watch).Run();
        QCOMPARE(ends, 1);
        // An empty list proves the order: the callback came before the completion or error message
        // was shown.
        QCOMPARE(shownBeforeTheEnd, Messages());
        QCOMPARE(statusAtTheEnd, QDir::toNativeSeparators(status));
        QCOMPARE(outcome_.warnings, warnings);
        QCOMPARE(outcome_.StatusLine(), QDir::toNativeSeparators(status));
        QCOMPARE(messages_.messages.size(), 1);
        QCOMPARE(messages_.messages[0], result.Succeeded() ? kCompleted
                                                           : Error("The compile failed: vtex exited "
                                                                   "with status 1."));
    }

    void textureOnlyNeedsNoShader()
    {
        UsualRequest(CheckInput::VtfMode);
        // With no .vmt to make, the empty shader is no error, and key words are not passed either.
        // The expected line has neither -shader nor any -vmtparam.
        inputs_.texts[TextInput::Shader] = "";
        inputs_.texts[TextInput::KeyWords] = "ignored";
        Run();
        QCOMPARE(interpreter_.batches, QStringList{"vtf.bat"});
        QCOMPARE(BatchCommandLine(), QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -nopause -mkdir wall.tga"));
        QCOMPARE(messages_.messages, Messages{kCompleted});
        QVERIFY(FilesIn(materials_).isEmpty());
    }

    void missingInputsAreAllReported_data()
    {
        QTest::addColumn<CheckInput>("mode");
        QTest::addColumn<QList<TextInput>>("emptied");
        QTest::addColumn<QStringList>("expected");
        // The messages are expected in the order path, shader, texture, and all of them are shown
        // in one run instead of stopping at the first.
        const QString path = "You have not set a path to your materialsrc folder.  Please select a proper path.";
        const QString shader = "You have not provided a proper shader for your .vmt file.";
        const QString texture = "You have not entered a tga file to compile.";
        QTest::newRow("vmt, all empty") << CheckInput::VmtMode
                                        << QList<TextInput>{TextInput::MaterialPath, TextInput::Shader,
                                                            TextInput::BaseTexture}
                                        << QStringList{path, shader, texture};
        QTest::newRow("vmt, shader") << CheckInput::VmtMode << QList<TextInput>{TextInput::Shader}
                                     << QStringList{shader};
        QTest::newRow("vmt, path") << CheckInput::VmtMode << QList<TextInput>{TextInput::MaterialPath}
                                   << QStringList{path};
        // The shader is emptied here too, but only the path and the texture are reported, because
        // this mode does not use a shader.
        QTest::newRow("vtf, all empty") << CheckInput::VtfMode
                                        << QList<TextInput>{TextInput::MaterialPath, TextInput::Shader,
                                                            TextInput::BaseTexture}
                                        << QStringList{path, texture};
    }

    // Nothing is written when an input is missing: no batch and no options
    // file, not even in the root folder when the material path is empty.
    void missingInputsAreAllReported()
    {
        QFETCH(CheckInput, mode);
        QFETCH(QList<TextInput>, emptied);
        QFETCH(QStringList, expected);
        UsualRequest(mode);
        for (TextInput input : emptied)
            inputs_.texts[input] = "";
        Run();
        Messages errors;
        for (const QString& text : expected)
            errors.append({text, "Error"});
        QCOMPARE(messages_.messages, errors);
        QVERIFY(interpreter_.batches.isEmpty());
        QVERIFY(FilesIn(".").isEmpty());
        QVERIFY(FilesIn(materials_).isEmpty());
        QVERIFY(!QFile::exists(QDir::rootPath() + "wall.txt"));
    }

    void bumpMapIsNamedWithItsFolder_data()
    {
        // clang-format off
        QTest::addColumn<QString>("bumpMap");
        QTest::addColumn<QString>("passed");
        // The extension is cut, and a bare name gets the last folder of the material path in
        // front: wall_normal.tga under materialsrc/brick becomes brick/wall_normal. A name that
        // already has a folder keeps it.
        QTest::newRow("file in the folder") << "wall_normal.tga" << " -vmtparam $bumpmap brick/wall_normal ";
        QTest::newRow("with folder") << "beach/rock_normal" << " -vmtparam $bumpmap beach/rock_normal ";
        QTest::newRow("empty") << "" << "";
        // clang-format on
    }

    void bumpMapIsNamedWithItsFolder()
    {
        QFETCH(QString, bumpMap);
        QFETCH(QString, passed);
        UsualRequest(CheckInput::VmtMode);
        inputs_.texts[TextInput::BumpMap] = bumpMap;
        Run();
        // This line carries the empty row: every string contains the empty string, so the check
        // after it proves nothing there. For the other rows it requires the parameter to be
        // present.
        QCOMPARE(BatchCommandLine().contains(" -vmtparam $bumpmap "), !passed.isEmpty());
        QVERIFY(BatchCommandLine().contains(passed));
    }

    void otherValuesGoToTheCompilerAsTyped()
    {
        UsualRequest(CheckInput::VmtMode);
        // Unlike the bump map, these values keep their extension and get no folder in front.
        inputs_.texts[TextInput::EnvMap] = "env_cubemap.vtf";
        inputs_.texts[TextInput::EnvMapMask] = "brick/mask.tga";
        // The spaces make this one value that must be quoted on the command line; the values
        // without spaces go in unquoted. The doubled percent signs in the expected line are how a
        // batch file writes a single one.
        inputs_.texts[TextInput::EnvMapTint] = "[ .5 .5 .75]";
        inputs_.texts[TextInput::ToolTexture] = "tool.tga";
        inputs_.texts[TextInput::KeyWords] = "red,old";
        inputs_.checks[CheckInput::Translucent] = 1;
        Run();
        QCOMPARE(BatchCommandLine(),
                 QStringLiteral("\"%sourcesdk%\\bin\\vtex\" -nopause -shader lightmappedgeneric"
                                " -vmtparam $surfaceprop brick -vmtparam %%keywords red,old"
                                " -vmtparam $envmap env_cubemap.vtf -vmtparam $envmapmask brick/mask.tga"
                                " -vmtparam $envmaptint \"[ .5 .5 .75]\" -vmtparam $translucent 1"
                                " -vmtparam %%tooltexture tool.tga -mkdir wall.tga"));
    }

    void unsafeValuesAreRefusedByName_data()
    {
        QTest::addColumn<CheckInput>("mode");
        QTest::addColumn<TextInput>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("key words") << CheckInput::VmtMode << TextInput::KeyWords << "Key Words";
        QTest::newRow("tint") << CheckInput::VmtMode << TextInput::EnvMapTint << "EnvMapTint";
        QTest::newRow("bump map") << CheckInput::VmtMode << TextInput::BumpMap << "Bump Map";
        QTest::newRow("path") << CheckInput::VtfMode << TextInput::MaterialPath << "Path to Materialsrc Folder";
        QTest::newRow("texture") << CheckInput::VtfMode << TextInput::BaseTexture << "Base Texture";
        QTest::newRow("blended detail") << CheckInput::BlendedMode << TextInput::Detail << "Detail";
        QTest::newRow("blended texture 2") << CheckInput::BlendedMode << TextInput::BaseTexture2 << "Base Texture 2";
        QTest::newRow("blended shader") << CheckInput::BlendedMode << TextInput::Shader << "Shader";
    }

    void unsafeValuesAreRefusedByName()
    {
        QFETCH(CheckInput, mode);
        QFETCH(TextInput, field);
        QFETCH(QString, label);
        // The three values are a quote that would end a quoted argument and let a second command
        // follow, a line break that would start a new batch line, and a null character. The last
        // needs its length of 7, since reading up to the null would leave just "a".
        for (const QString& bad :
             {QStringLiteral("a\" & del x"), QStringLiteral("a\r\nb"), QString::fromUtf8("a\0b.txt", 7)}) {
            // Qt Test calls init once per row, but three values are tried in each. Without this
            // call the messages of the earlier rounds would add up and break the count of one.
            init();
            if (mode == CheckInput::BlendedMode)
                BlendedRequest();
            else
                UsualRequest(mode);
            const QString path = inputs_.texts[TextInput::MaterialPath];
            // For the path, the bad text is added to a real folder, so the refusal has to come
            // from the characters and not from an odd short path. Other fields take the bad text
            // alone.
            inputs_.texts[field] = field == TextInput::MaterialPath ? path + bad : bad;
            Run();
            QCOMPARE(messages_.messages.size(), 1);
            QCOMPARE(messages_.messages[0].second, QStringLiteral("Error"));
            QVERIFY2(messages_.messages[0].first.contains('"' + label + '"'), qPrintable(messages_.messages[0].first));
            QVERIFY(interpreter_.batches.isEmpty());
            QVERIFY(FilesIn(".").isEmpty());
            QVERIFY(FilesIn(materials_).isEmpty());
            QVERIFY(FilesIn(output_).isEmpty());
        }
    }

    void backslashIsRefusedWhereItWouldSeparateFolders_data()
    {
        QTest::addColumn<CheckInput>("mode");
        QTest::addColumn<TextInput>("field");
        QTest::addColumn<bool>("refused");
        QTest::newRow("path") << CheckInput::VtfMode << TextInput::MaterialPath << true;
        QTest::newRow("texture") << CheckInput::VmtMode << TextInput::BaseTexture << true;
        QTest::newRow("blended path") << CheckInput::BlendedMode << TextInput::MaterialPath << true;
        QTest::newRow("blended texture") << CheckInput::BlendedMode << TextInput::BaseTexture << true;
        // Names and values that no one reads as a path of this system.
        QTest::newRow("key words") << CheckInput::VmtMode << TextInput::KeyWords << false;
        QTest::newRow("tint") << CheckInput::VmtMode << TextInput::EnvMapTint << false;
        QTest::newRow("bump map") << CheckInput::VmtMode << TextInput::BumpMap << false;
        QTest::newRow("tool texture") << CheckInput::VmtMode << TextInput::ToolTexture << false;
    }

    void backslashIsRefusedWhereItWouldSeparateFolders()
    {
#ifdef Q_OS_WIN
        // On Windows "a\b" means folder b inside a, so the premise of a single folder with a
        // backslash in its name does not hold.
        QSKIP("a backslash is the folder separator here");
#endif
        QFETCH(CheckInput, mode);
        QFETCH(TextInput, field);
        QFETCH(bool, refused);
        if (mode == CheckInput::BlendedMode)
            BlendedRequest();
        else
            UsualRequest(mode);
        // A folder whose name holds a backslash is a real folder here.
        const QString path = work_.filePath("materialsrc/a\\b");
        QVERIFY(QDir().mkpath(path));
        // The texture wall.tga becomes sub\wall.tgax. The trailing x leaves a character after the
        // backslash even in a field that was empty, such as the key words, which become sub\x.
        inputs_.texts[field] = field == TextInput::MaterialPath ? path : "sub\\" + inputs_.texts[field] + "x";
        Run();
        if (!refused) {
            QCOMPARE(messages_.messages.size(), 1);
            QVERIFY2(messages_.messages[0].second == "Completed", qPrintable(messages_.messages[0].first));
            return;
        }
        QCOMPARE(messages_.messages.size(), 1);
        QCOMPARE(messages_.messages[0].second, QStringLiteral("Error"));
        QVERIFY2(messages_.messages[0].first.contains("\"" + WindowLabel(field) + "\" field holds a backslash"),
                 qPrintable(messages_.messages[0].first));
        QVERIFY(interpreter_.batches.isEmpty());
        QVERIFY(FilesIn(".").isEmpty());
        QVERIFY(FilesIn(path).isEmpty());
        QVERIFY(FilesIn(materials_).isEmpty());
        QVERIFY(FilesIn(output_).isEmpty());
    }

    // cmd.exe reads 8,191 characters of a line: a batch whose compiler line
    // would be longer is refused, with nothing written; one that fits runs.
    void valuesTooLongTogetherAreRefused()
    {
        UsualRequest(CheckInput::VmtMode);
        inputs_.texts[TextInput::KeyWords] = "x";
        Run();
        // The first run measures the line with a single key word character, and the added 1 gives
        // that character's place back. That line is 126 characters long, so room is 8191 - 126 + 1
        // = 8066, and 125 + 8066 makes exactly 8191.
        const qsizetype room = 8191 - BatchCommandLine().size() + 1;
        QCOMPARE(messages_.messages, Messages{kCompleted});

        for (const qsizetype length : {room, room + 1}) {
            // The round that fits leaves vmt.bat in the current folder, so init alone is not
            // enough: the next round expects that folder to be empty.
            cleanup();
            init();
            UsualRequest(CheckInput::VmtMode);
            inputs_.texts[TextInput::KeyWords] = QString(length, u'k');
            Run();
            if (length == room) {
                QCOMPARE(BatchCommandLine().size(), 8191);
                QCOMPARE(messages_.messages, Messages{kCompleted});
                continue;
            }
            QCOMPARE(messages_.messages.size(), 1);
            QCOMPARE(messages_.messages[0].second, QStringLiteral("Error"));
            QVERIFY2(messages_.messages[0].first.contains("the values are too long together"),
                     qPrintable(messages_.messages[0].first));
            // One character over the limit gives 8192, and the message states that full length
            // with a thousands separator.
            QVERIFY(messages_.messages[0].first.contains("8,192 characters"));
            QVERIFY(interpreter_.batches.isEmpty());
            QVERIFY(FilesIn(".").isEmpty());
            QVERIFY(FilesIn(materials_).isEmpty());
            QCOMPARE(outcome_.StatusLine(), QStringLiteral("Nothing was compiled."));
        }
    }

    // The batch is written in the code page the interpreter reads it in; a
    // value it cannot carry is refused by its field before anything is written.
    void valuesMustFitTheInterpretersCodePage_data()
    {
        QTest::addColumn<unsigned>("codePage");
        QTest::addColumn<TextInput>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");  // empty: refused
        QTest::addColumn<QString>("refusal");     // the field's label and the character named
        // In code page 437 the letter é is the byte 82, so the expected bytes differ from UTF-8,
        // which would use two bytes for it.
        QTest::newRow("437 texture") << 437u << TextInput::BaseTexture << "mur_été.tga"
                                     << QByteArray(" -mkdir mur_\x82t\x82.tga") << "";
        QTest::newRow("437 folder") << 437u << TextInput::MaterialPath << "brique_ü"
                                    << QByteArray("brique_\x81 & if errorlevel 1") << "";
        QTest::newRow("850 key words") << 850u << TextInput::KeyWords << "Ærø" << QByteArray(" %%keywords \x92r\x9B ")
                                       << "";
        // The literal is split after \x80 because a hex escape takes all hex digits that follow;
        // joined, the 5 would become part of the escape.
        QTest::newRow("1252 tint") << 1252u << TextInput::EnvMapTint << "€5"
                                   << QByteArray(
                                          " $envmaptint \x80"
                                          "5 ")
                                   << "";
        QTest::newRow("UTF-8 shader") << 65001u << TextInput::Shader << "材质"
                                      << QByteArray(" -shader \xE6\x9D\x90\xE8\xB4\xA8 ") << "";
        QTest::newRow("437 euro") << 437u << TextInput::KeyWords << "rock €" << QByteArray()
                                  << "\"Key Words\" field holds \"€\"";
        QTest::newRow("850 texture") << 850u << TextInput::BaseTexture << "fő.tga" << QByteArray()
                                     << "\"Base Texture\" field holds \"ő\"";
        QTest::newRow("1252 folder") << 1252u << TextInput::MaterialPath << "材" << QByteArray()
                                     << "\"Path to Materialsrc Folder\" field holds \"材\"";
        // This character takes two QChars in a QString. The message has to name it whole, not one
        // half of the pair.
        QTest::newRow("437 surrogate pair")
            << 437u << TextInput::ToolTexture << "a😀" << QByteArray() << "\"Tool Texture\" field holds \"😀\"";
    }

    void valuesMustFitTheInterpretersCodePage()
    {
        QFETCH(unsigned, codePage);
        QFETCH(TextInput, field);
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        QFETCH(QString, refusal);
        UsualRequest(CheckInput::VmtMode);
        interpreter_.codePage = codePage;
        if (field == TextInput::MaterialPath) {
            // materials_ itself is moved to the new folder, so the outputs below and the check for
            // leftover files look at the folder the run really uses.
            materials_ = work_.filePath("materialsrc/" + value);
            QVERIFY(QDir().mkpath(materials_));
            inputs_.texts[field] = materials_;
        } else {
            inputs_.texts[field] = value;
        }
        // Works out the output paths for the changed folder or texture: mur_été.tga under brick
        // gives materials/brick/mur_été, to which .vtf and .vmt are added. completeBaseName cuts
        // only the last extension.
        const QString output = work_.filePath("materials/" + QFileInfo(materials_).fileName() + "/" +
                                              QFileInfo(inputs_.texts[TextInput::BaseTexture]).completeBaseName());
        interpreter_.outputs = QStringList{output + ".vtf", output + ".vmt"};
        Run();
        if (refusal.isEmpty()) {
            QCOMPARE(messages_.messages, Messages{kCompleted});
            QVERIFY2(interpreter_.batchContents.value(0).contains(written),
                     interpreter_.batchContents.value(0).constData());
            return;
        }
        QCOMPARE(messages_.messages.size(), 1);
        QCOMPARE(messages_.messages[0].second, QStringLiteral("Error"));
        QVERIFY2(messages_.messages[0].first.contains(refusal), qPrintable(messages_.messages[0].first));
        // The message must also state the code page number, so the user can tell which character
        // set the value did not fit.
        QVERIFY(messages_.messages[0].first.contains(QString::number(codePage)));
        QVERIFY(interpreter_.batches.isEmpty());
        QVERIFY(FilesIn(".").isEmpty());
        QVERIFY(FilesIn(materials_).isEmpty());
    }

    void optionsFileFailureStopsTheRun()
    {
        UsualRequest(CheckInput::VmtMode);
        // The folder does not exist, so the options file cannot be created in it. The run stops
        // there with its own title, before a batch file is written.
        inputs_.texts[TextInput::MaterialPath] = work_.filePath("no such folder");
        Run();
        QCOMPARE(messages_.messages.size(), 1);
        QCOMPARE(messages_.messages[0].second, QStringLiteral("Error - File Not Found"));
        QVERIFY(interpreter_.batches.isEmpty());
        QVERIFY(FilesIn(".").isEmpty());
    }

    void batchFailureRunsNothingAndCleansUp()
    {
        UsualRequest(CheckInput::VmtMode);
        // A folder with the batch file's name makes writing the batch fail. The options file of
        // the user is in place beforehand, so the checks below show that it comes back unchanged
        // even though nothing ran.
        QVERIFY(QDir().mkdir("vmt.bat"));
        QVERIFY(WriteFile(materials_ + "/wall.txt", "kept"));
        Run();
        QCOMPARE(messages_.messages.size(), 1);
        QCOMPARE(messages_.messages[0].second, QStringLiteral("Error"));
        QVERIFY(interpreter_.batches.isEmpty());
        QCOMPARE(ReadAll(materials_ + "/wall.txt"), QByteArray("kept"));
        QCOMPARE(FilesIn(materials_), QStringList{"wall.txt"});
    }

    // The user's own lines count during the run, and come back afterwards.
    void anEarlierOptionsFileIsPutBack()
    {
        UsualRequest(CheckInput::VtfMode);
        QVERIFY(WriteFile(materials_ + "/wall.txt", "nonice 1\n"));
        Run();
        // The run sees the user's line first and the added one after it. The user's LF and the
        // added CRLF are both kept as they are.
        QCOMPARE(interpreter_.optionsDuringRun, QList<QByteArray>{"nonice 1\n&nolod\r\n"});
        QCOMPARE(ReadAll(materials_ + "/wall.txt"), QByteArray("nonice 1\n"));
        QCOMPARE(messages_.messages, Messages{kCompleted});
    }

    void modePrecedence()
    {
        UsualRequest(CheckInput::VtfMode);
        // Both texture modes are now set, and vmt.bat shows that the one making a material wins
        // over the texture alone.
        inputs_.checks[CheckInput::VmtMode] = 1;
        Run();
        QCOMPARE(interpreter_.batches, QStringList{"vmt.bat"});

        // Clears the batch and the message of the first half, which would otherwise fail the
        // checks below. Blended mode is then set on top of the .vmt mode and wins, as no batch is
        // run.
        init();
        UsualRequest(CheckInput::VmtMode);
        BlendedRequest();
        Run();
        QVERIFY(interpreter_.batches.isEmpty());
        QCOMPARE(messages_.messages, Messages{kBlendedDone});
    }

    void blendedNamesAreQualifiedAndShortened()
    {
        BlendedRequest();
        // The file name is cut at the first dot, so blend.old.vmt is written as blend.vmt.
        inputs_.texts[TextInput::BlendedName] = "blend.old.vmt";
        inputs_.texts[TextInput::BumpMap] = "dirt_normal.tga";
        // This name brings its own folder and keeps it, while dirt_normal.tga gets "beach/" from
        // the material path. The tool texture only loses its extension and gets no folder.
        inputs_.texts[TextInput::BumpMap2] = "rock/wet_normal.tga";
        inputs_.texts[TextInput::ToolTexture] = "tool.tga";
        inputs_.texts[TextInput::SurfaceProp] = "dirt";
        Run();
        QCOMPARE(messages_.messages, Messages{kBlendedDone});
        QCOMPARE(FilesIn(output_), QStringList{"blend.vmt"});
        // The lines are compared exactly and in order. The two transform values differ in spacing:
        // the first has two spaces before "translate", the second one.
        QCOMPARE(BlendedLines(),
                 (QStringList{"\"WorldVertexTransition\"", "{", "\t\"$basetexture\" \"beach/dirt\"",
                              "\t\"$basetexture2\" \"beach/wetdirt\"", "\t\"$bumpmap\" \"beach/dirt_normal\"",
                              "\t\"$bumpmap2\" \"rock/wet_normal\"", "\t\"%tooltexture\" \"tool\"",
                              "\t\"$basetexturetransform\" \"center .5 .5 scale 1 1 rotate 0  translate 0 0\"",
                              "\t\"$basetexturetransform2\" \"center .5 .5 scale 1 1 rotate 0 translate 0 0\"",
                              "\t\"$surfaceprop\" \"dirt\"", "}", ""}));
        QVERIFY(interpreter_.batches.isEmpty());
    }

    void blendedNeedsNoMaterialPath()
    {
        BlendedRequest();
        inputs_.texts[TextInput::MaterialPath] = "";
        inputs_.checks[CheckInput::TextureTransform] = 0;
        Run();
        QCOMPARE(messages_.messages, Messages{kBlendedDone});
        // With no material path the folder part is empty but its slash remains, giving "/dirt".
        // With the transform switched off both transform lines are still written, each holding a
        // single space.
        QCOMPARE(BlendedLines().mid(2, 4),
                 (QStringList{"\t\"$basetexture\" \"/dirt\"", "\t\"$basetexture2\" \"/wetdirt\"",
                              "\t\"$basetexturetransform\" \" \"", "\t\"$basetexturetransform2\" \" \""}));
    }

    void blendedMissingInputsAreAllReported()
    {
        inputs_.checks[CheckInput::BlendedMode] = 1;
        // The name is cut at the first dot, which leaves nothing of ".vmt", so it counts as
        // missing. The material path is absent as well, but no message asks for it in this mode.
        inputs_.texts[TextInput::BlendedName] = ".vmt";  // no stem to name the file by
        Run();
        QCOMPARE(messages_.messages, (Messages{Error("You have not provided a proper shader for your .vmt file."),
                                               Error("You have not selected a base texture for your .vmt file."),
                                               Error("You have not selected a base texture 2 for your .vmt file."),
                                               Error("You have not provided a name for you blended .vmt file."),
                                               Error("Please select a proper output path for your file.")}));
        QVERIFY(FilesIn(output_).isEmpty());
        QVERIFY(FilesIn(".").isEmpty());
    }

    void blendedWriteFailureIsNotReportedAsDone()
    {
        BlendedRequest();
        // Every input is filled in, so the checks for missing values pass and the failure comes
        // from writing into a folder that does not exist. The one message must be an error and not
        // the completion text.
        inputs_.texts[TextInput::OutputFolder] = work_.filePath("missing");
        Run();
        QCOMPARE(messages_.messages.size(), 1);
        QCOMPARE(messages_.messages[0].second, QStringLiteral("Error"));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included after the class because the class uses Q_OBJECT inside a .cpp file.
QTEST_GUILESS_MAIN(CompileCommandTest)
#include "tst_compilecommand.moc"
