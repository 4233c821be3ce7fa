// A Compile from the window in each mode, through the window's own command
// interpreter and a stand-in compiler found under sourcesdk.
#include "UiTestSupport.h"
#include "compile/CompileOptionsFile.h"
#include "running/CompilerOutputDialog.h"
#include "testsupport/FakeCompileInputs.h"
#include "testsupport/FakeVtexLog.h"
#include "testsupport/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Messages = QList<QPair<QString, QString>>;

// The tabs at the end belong to the message and are compared with it, so trimming them on either
// side makes every test of a completed run fail.
const QPair<QString, QString> kCompleted{QStringLiteral("Execution of vtex.exe has completed.\t\t"),
                                         QStringLiteral("Completed")};

// Sets an environment variable for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value) : name_(name) { qputenv(name_, value); }
    // Runs on an early return from a failed check as well, so the next test starts with a normal
    // compiler. The variable is removed, not set back to an earlier value.
    ~ScopedVariable() { qunsetenv(name_); }

private:
    const char* name_;
};

// Once the output window's compiler has ended and its text holds `text`:
// `look` at the window, then close it, as the user would.
template <class Look>
void WhenRunEnds(const QString& text, Look look)
{
    // Only sets up the wait, so call it before the Compile click: the click returns only after the
    // output window has closed. Calling it afterwards would leave nobody to close that window, and
    // the test would hang.
    WhenReady(
        [text] {
            // Gives null when no modal window is open or when it is another kind of window, so the
            // condition simply stays false until the output window is there.
            auto* window = qobject_cast<CompilerOutputDialog*>(QApplication::activeModalWidget());
            return window && !window->ProgramRunning() && window->OutputText().contains(text);
        },
        [look]() mutable {
            auto* window = qobject_cast<CompilerOutputDialog*>(QApplication::activeModalWidget());
            look(window);
            // Closing ends the modal loop, which lets the Compile click in the test return.
            window->close();
        });
}

}  // namespace

class Form1CompileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PrepareTestApplication();
        QVERIFY(temp.isValid());
        const QDir root(temp.path());
        sdk = root.filePath(QStringLiteral("sdk"));
        QVERIFY(InstallFakeVtex(sdk));
        // Set for the whole run, before the first window exists. The window's command interpreter
        // and the compiler below it get their environment from this process.
        qputenv("sourcesdk", QFile::encodeName(QDir::toNativeSeparators(sdk)));
        log = root.filePath(QStringLiteral("vtex.log"));
        qputenv("MATWRIGHT_FAKE_VTEX_LOG", QFile::encodeName(log));
        materials = root.filePath(QStringLiteral("materialsrc/brick"));
        output = root.filePath(QStringLiteral("materials/brick"));
        // materials lies beside materialsrc under the same root, since a compile reports its
        // results there. "run" becomes the current folder further down.
        QVERIFY(root.mkpath(materials) && root.mkpath(output) && root.mkpath(QStringLiteral("run")));
        UseDataFolder(root.filePath(QStringLiteral("data")));
        for (const char* name : {"wall.tga", "wall_normal.tga", "dirt.tga"}) {
            QFile file(QDir(materials).filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The batch files are written to the current folder, so they land in the temporary folder
        // rather than wherever the test was started.
        QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("run"))));
    }

    void init()
    {
        // The log grows with each run, so without this the counts of runs below would include
        // those of earlier tests.
        QFile::remove(log);
        ui = std::make_unique<TestWindow>();
        ui->window->show();
        // Every test starts with the material folder listed and its path set. The messages are
        // cleared afterwards, so a test compares only its own.
        ui->browseFolder->Pick(QDir::toNativeSeparators(materials));
        ui->window->button2_Click();
        ui->messages->messages.clear();
    }

    void cleanup() { ui.reset(); }

    void textureAndMaterial()
    {
        auto* base = ui->Get<QComboBox>("baseTextureBox");
        // Chooses the entry from the list, as a user would, where other tests type the name. If
        // the file were not listed, findText() would give -1 and the box would be empty.
        base->setCurrentIndex(base->findText(QStringLiteral("wall.tga")));
        ui->Get<QComboBox>("surfaceComboBox")->setEditText(QStringLiteral("brick"));
        ui->Get<QComboBox>("bumpMapBox")->setEditText(QStringLiteral("wall_normal.tga"));
        ui->Get<QCheckBox>("nolodBox")->setChecked(true);
        ui->Get<QAbstractButton>("button1")->click();

        // The click has returned, so the compile has ended and the log is complete; no waiting is
        // needed.
        const QList<FakeVtexRun> runs = ReadFakeVtexLog(log);
        QCOMPARE(runs.size(), 1);
        // Compared as canonical paths, because the temporary folder may be reached through a link
        // and the process then reports its real place.
        QCOMPARE(QDir(runs[0].workingDirectory).canonicalPath(), QDir(materials).canonicalPath());
        // The bump map is given as a path below materialsrc without its extension:
        // "wall_normal.tga" in materialsrc/brick becomes "brick/wall_normal". The texture itself
        // stays a bare file name, since the compiler runs in its folder. "-nopause" is there
        // because "No Pause" is checked in a new window.
        QCOMPARE(runs[0].arguments,
                 (QStringList{"-nopause", "-shader", "lightmappedgeneric", "-vmtparam", "$surfaceprop", "brick",
                              "-vmtparam", "$bumpmap", "brick/wall_normal", "-mkdir", "wall.tga"}));
        QVERIFY(runs[0].hadOptionsFile);
        QCOMPARE(runs[0].optionsContent, QByteArray("&nolod\r\n"));
        QCOMPARE(ui->messages->messages, Messages{kCompleted});
        QVERIFY(!QFile::exists(QDir(materials).filePath(QStringLiteral("wall.txt"))));
        QVERIFY(QFile::exists(QStringLiteral("vmt.bat")));
        // The results are named under materials, not materialsrc: materialsrc/brick/wall.tga gives
        // materials/brick/wall.vtf and wall.vmt.
        QCOMPARE(
            ui->window->StatusText(),
            QDir::toNativeSeparators(QStringLiteral("Wrote materials/brick/wall.vtf and materials/brick/wall.vmt.")));
    }

    void failedCompile_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("texture and material") << "vmtCheck";
        QTest::newRow("texture only") << "vtfCheck";
    }

    // With "No Pause" too, the output window stays open on a failure and
    // shows the compiler's message and how it ended; then one "Error".
    void failedCompile()
    {
        QFETCH(QString, mode);
        const ScopedVariable failing("MATWRIGHT_FAKE_VTEX_EXIT", "1");
        // Clicks only when needed. The texture and material box is checked at the start, and
        // clicking it would uncheck it and leave no mode.
        if (auto* box = ui->Get<QCheckBox>(qPrintable(mode)); !box->isChecked())
            box->click();
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        bool open = false;
        QString shown;
        // The findings are kept in variables and checked after the click, since a failing check in
        // here would leave only this function and the window would stay open.
        WhenRunEnds(QStringLiteral("exited"), [&](CompilerOutputDialog* window) {
            // No message yet means that the failure is first shown in the output window, and that
            // "Error" comes only after the user has closed it.
            open = window->isVisible() && ui->messages->messages.isEmpty();
            shown = window->OutputText();
        });
        ui->Get<QAbstractButton>("button1")->click();
        QVERIFY(open);
        QVERIFY2(shown.contains(QStringLiteral("fake vtex: error: wall.tga: the image is 300 x 200")),
                 qPrintable(shown));
        // The line about the ending has to be the last one, so that the compiler's own message
        // stands above it and nothing follows.
        QVERIFY2(shown.endsWith(QStringLiteral("vtex exited with status 1.\n")), qPrintable(shown));
        QCOMPARE(
            ui->messages->messages,
            (Messages{{QStringLiteral("The compile failed: vtex exited with status 1."), QStringLiteral("Error")}}));
        QCOMPARE(ui->window->StatusText(), QStringLiteral("Compile failed: vtex exited with status 1."));
        // The options file is cleaned up after a failure as well, not only after a good run.
        QVERIFY(!QFile::exists(QDir(materials).filePath(QStringLiteral("wall.txt"))));
    }

    // The compiler warned (a typo in the options file): with "No Pause" too,
    // the output window stays open with the warning marked, and while the
    // unchanged completion message is up the status bar says the compile
    // finished with a warning.
    void compilerWarningsStayOnScreen()
    {
        const QByteArray typo = "vtex: warning: wall.txt: line 2: unknown key \"nomipp\"";
        const ScopedVariable warning("MATWRIGHT_FAKE_VTEX_WARN", typo);
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        bool open = false;
        QStringList warnings;
        WhenRunEnds(QStringLiteral("marked"), [&](CompilerOutputDialog* window) {
            open = window->isVisible() && ui->messages->messages.isEmpty();
            warnings = window->Warnings();
        });
        QString statusWhileCompleted;
        // Called while a message is up, so the status text is caught at the moment the user reads
        // "Completed". Looking only after the click could not tell whether it was set before or
        // after the message.
        ui->messages->whileShown = [&](const QString&, const QString&) {
            statusWhileCompleted = ui->window->StatusText();
        };
        ui->Get<QAbstractButton>("button1")->click();
        QVERIFY(open);
        // Exactly the one line counts as a warning, without the rest of the output; this is the "1
        // warning" in the status text below.
        QCOMPARE(warnings, QStringList{QString::fromUtf8(typo)});
        QCOMPARE(ui->messages->messages, Messages{kCompleted});
        const QString status = QDir::toNativeSeparators(QStringLiteral(
            "Compile finished with 1 warning: wrote materials/brick/wall.vtf and materials/brick/wall.vmt."));
        QCOMPARE(statusWhileCompleted, status);
        QCOMPARE(ui->window->StatusText(), status);
    }

    // Two windows on one texture: while the first one's compile runs, the
    // second is refused, and the first one's options file stays its own.
    void secondWindowOnTheSameTextureIsRefused()
    {
        const QString release = QDir(temp.path()).filePath(QStringLiteral("release-first"));
        const ScopedVariable slow("MATWRIGHT_FAKE_VTEX_HOLD", QFile::encodeName(release));
        // init() prepares only the first window, so the second gets the same steps here.
        TestWindow second;
        second.window->show();
        second.browseFolder->Pick(QDir::toNativeSeparators(materials));
        second.window->button2_Click();
        second.messages->messages.clear();
        for (TestWindow* window : {ui.get(), &second})
            window->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        // Set in the first window only. The options file read during the refusal must therefore
        // hold "&nomip"; one written by the second window would not.
        ui->Get<QCheckBox>("nomipBox")->setChecked(true);
        QByteArray optionsWhileRefused;
        // One run in the log means that the first compiler has started and the texture is in use.
        // The second click is then made from inside the first window's modal loop.
        WhenReady([&] { return ReadFakeVtexLog(log).size() == 1; },
                  [&] {
                      second.Get<QAbstractButton>("button1")->click();
                      optionsWhileRefused = ReadAll(QDir(materials).filePath(QStringLiteral("wall.txt")));
                      // Comes last: once the file is there the first compile may end and remove
                      // its options file, so the file has to be read before.
                      QVERIFY(WriteFile(release, QByteArray()));
                  });
        // Blocks until the first compile has ended, so everything set up above has happened by the
        // next line.
        ui->Get<QAbstractButton>("button1")->click();

        QCOMPARE(ui->messages->messages, Messages{kCompleted});
        QCOMPARE(second.messages->messages.size(), 1);
        QCOMPARE(second.messages->messages[0].second, QStringLiteral("Error - File Not Found"));
        QVERIFY2(second.messages->messages[0].first.contains(QStringLiteral("in use by a compile in another")),
                 qPrintable(second.messages->messages[0].first));
        QCOMPARE(second.window->StatusText(), QStringLiteral("Nothing was compiled."));
        // Still one run: the second window was refused before it started a compiler, not stopped
        // afterwards.
        QCOMPARE(ReadFakeVtexLog(log).size(), 1);
        QCOMPARE(optionsWhileRefused, QByteArray("&nomip\r\n"));
        // The pattern also matches names with something before or after wall.txt, and hidden ones
        // are included, so leftover lock files or copies would show up too.
        QCOMPARE(QDir(materials).entryList({"*wall.txt*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Closing the window twice stops a compiler that does not end.
    void stoppedByTheUser()
    {
        // Waits for a file that is never made, so only the user can end this run.
        const ScopedVariable slow("MATWRIGHT_FAKE_VTEX_HOLD", QFile::encodeName(QDir(temp.path()).filePath("never")));
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        // Output from the compiler proves that it is running, so the closes below meet a live
        // program.
        WhenReady(
            [] {
                auto* window = qobject_cast<CompilerOutputDialog*>(QApplication::activeModalWidget());
                return window && window->OutputText().contains(QStringLiteral("fake vtex:"));
            },
            [] {
                // The first close leaves the window open because the compiler still runs; the
                // second stops the compiler. If one were enough, there would be no modal window
                // left for the second call.
                QApplication::activeModalWidget()->close();
                QApplication::activeModalWidget()->close();
            });
        ui->Get<QAbstractButton>("button1")->click();
        QCOMPARE(ui->messages->messages,
                 (Messages{{QStringLiteral("The compile failed: vtex was stopped before it ended."),
                            QStringLiteral("Error")}}));
        QCOMPARE(ui->window->StatusText(), QStringLiteral("Compile failed: vtex was stopped before it ended."));
        QVERIFY(!QFile::exists(QDir(materials).filePath(QStringLiteral("wall.txt"))));
    }

    // The user's own options count during the run, the window's after them,
    // and the file comes back byte for byte, as the same file.
    void usersOwnOptionsFileIsMergedAndPutBack()
    {
        const QString own = QDir(materials).filePath(QStringLiteral("wall.txt"));
        // Has no line end on purpose: the merge must add one, and putting the file back must not
        // keep it.
        QVERIFY(WriteFile(own, "nocompress"));
#ifdef Q_OS_UNIX
        // A second name for the same file. Replacing wall.txt by a new file, even with equal
        // content, would give it another inode and break this tie.
        const QString link = QDir(temp.path()).filePath(QStringLiteral("options-link.txt"));
        // link() fails when the new name exists already.
        QFile::remove(link);
        QCOMPARE(::link(QFile::encodeName(own).constData(), QFile::encodeName(link).constData()), 0);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &before), 0);
#endif
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        ui->Get<QCheckBox>("nolodBox")->setChecked(true);
        ui->Get<QAbstractButton>("button1")->click();

        const QList<FakeVtexRun> runs = ReadFakeVtexLog(log);
        QCOMPARE(runs.size(), 1);
        // "nocompress" gets a line end before "&nolod" is added. Without it the two would run
        // together as one unknown option.
        QCOMPARE(runs[0].optionsContent, QByteArray("nocompress\r\n&nolod\r\n"));
        QCOMPARE(ui->messages->messages, Messages{kCompleted});
        QCOMPARE(ReadAll(own), QByteArray("nocompress"));
        // Exactly wall.txt itself: no kept copy may stay beside it once the user's file is back.
        QCOMPARE(QDir(materials).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("wall.txt")),
                 QStringList{QStringLiteral("wall.txt")});
#ifdef Q_OS_UNIX
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &after), 0);
        // Same inode and still two names: the user's own file came back, not a copy of it.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_nlink, nlink_t(2));
        QVERIFY(QFile::remove(link));
#endif
        // Removed because the folder is shared, and the next test would otherwise have these
        // options merged in.
        QVERIFY(QFile::remove(own));
    }

    // At the start, a file that an ended run could not have put back is
    // named in one message; otherwise the start is quiet.
    void startNamesWhatCannotBePutBack()
    {
        // Nothing has been left behind yet, so the first call has to say nothing.
        ui->window->PutRightWhatEndedRunsLeft();
        QVERIFY(ui->messages->messages.isEmpty());

        const QString own = QDir(materials).filePath(QStringLiteral("dirt.txt"));
        QVERIFY(WriteFile(own, "nonice"));
        {
            // Stands in for a run that ended early: Write() puts the options into dirt.txt and the
            // object goes away without the file having been put back. The user's "nonice" then
            // exists only in the kept copy.
            FakeCompileInputs inputs;  // a run that never ends well
            inputs.texts[TextInput::MaterialPath] = materials;
            inputs.texts[TextInput::BaseTexture] = QStringLiteral("dirt.tga");
            inputs.checks[CheckInput::NoLod] = 1;
            CompileOptionsFile options;
            QVERIFY(options.Write(inputs, *ui->messages));
        }
        // Now the file holds neither the user's first text nor what the run wrote. Putting the old
        // one back would lose the edit, so the file stays as it is and the message names the kept
        // copy.
        QVERIFY(WriteFile(own, "edited by hand since"));
        ui->window->PutRightWhatEndedRunsLeft();
        QCOMPARE(ui->messages->messages.size(), 1);
        QCOMPARE(ui->messages->messages[0].second, QStringLiteral("Error"));
        QVERIFY2(ui->messages->messages[0].first.contains(QDir::toNativeSeparators(KeptCopyLocation(own))),
                 qPrintable(ui->messages->messages[0].first));
        QCOMPARE(ReadAll(own), QByteArray("edited by hand since"));
        // Both go, so that no later test finds a run to put right.
        QVERIFY(QFile::remove(own) && QFile::remove(KeptCopyLocation(own)));
    }

    void textureOnly()
    {
        ui->Get<QCheckBox>("vtfCheck")->click();
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        // Set after the mode click, because that click writes a shader into the box itself.
        ui->Get<QComboBox>("shaderComboBox")->setEditText(QString());  // not needed in this mode
        ui->Get<QAbstractButton>("button1")->click();

        const QList<FakeVtexRun> runs = ReadFakeVtexLog(log);
        QCOMPARE(runs.size(), 1);
        // No shader and no material parameters are passed, and the batch file has its own name,
        // vtf.bat instead of vmt.bat.
        QCOMPARE(runs[0].arguments, (QStringList{"-nopause", "-mkdir", "wall.tga"}));
        QCOMPARE(ui->messages->messages, Messages{kCompleted});
        QVERIFY(QFile::exists(QStringLiteral("vtf.bat")));
    }

    // Without "No Pause" the output window stays until the user closes it,
    // which answers the compiler's wait; only then does the command go on.
    void withoutNoPauseTheRunWaitsForTheUser()
    {
        ui->Get<QCheckBox>("quietCompileCheck")->setChecked(false);
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        bool waited = false;
        CompilerOutputDialog* window = nullptr;
        WhenReady(
            [&] {
                // Stored outside the condition, so the action below works on the very window in
                // which the prompt was seen.
                window = qobject_cast<CompilerOutputDialog*>(QApplication::activeModalWidget());
                return window && window->OutputText().contains(QStringLiteral("Hit a key"));
            },
            [&] {
                // Both have to hold before the close: the compiler is still waiting, and the
                // "Completed" message has not come early.
                waited = window->ProgramRunning() && ui->messages->messages.isEmpty();
                window->close();
            });
        ui->Get<QAbstractButton>("button1")->click();
        QVERIFY(waited);
        const QList<FakeVtexRun> runs = ReadFakeVtexLog(log);
        QCOMPARE(runs.size(), 1);
        QVERIFY(!runs[0].arguments.contains(QStringLiteral("-nopause")));
        QCOMPARE(ui->messages->messages, Messages{kCompleted});
    }

    void blendedMaterial()
    {
        ui->Get<QCheckBox>("createBlendedCheckBox")->click();
        ui->vmtFolder->Pick(QDir::toNativeSeparators(output));
        ui->window->button2_Click_1();
        // The name ends at its first dot: "blend.old.vmt" becomes "blend", and the file is
        // blend.vmt.
        ui->Get<QLineEdit>("blendedNameBox")->setText(QStringLiteral("blend.old.vmt"));
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        ui->Get<QComboBox>("baseTexture2Box")->setEditText(QStringLiteral("dirt.tga"));
        ui->Get<QComboBox>("surfaceComboBox")->setEditText(QStringLiteral("dirt"));
        ui->Get<QAbstractButton>("button1")->click();

        QCOMPARE(ui->messages->messages,
                 (Messages{{QStringLiteral("Your blended vmt file has been created in your destination directory."),
                            QStringLiteral("Completed")}}));
        // Compared byte for byte, line ends and spacing included. The first transform has two
        // spaces before "translate" and the second has one; evening them out changes the files
        // users get.
        QCOMPARE(ReadAll(QDir(output).filePath(QStringLiteral("blend.vmt"))),
                 QByteArray("\"WorldVertexTransition\"\r\n{\r\n"
                            "\t\"$basetexture\" \"brick/wall\"\r\n"
                            "\t\"$basetexture2\" \"brick/dirt\"\r\n"
                            "\t\"$basetexturetransform\" \"center .5 .5 scale 1 1 rotate 0  translate 0 0\"\r\n"
                            "\t\"$basetexturetransform2\" \"center .5 .5 scale 1 1 rotate 0 translate 0 0\"\r\n"
                            "\t\"$surfaceprop\" \"dirt\"\r\n}\r\n"));
        // A blended material is only a text file, so no compiler may have been started.
        QVERIFY(ReadFakeVtexLog(log).isEmpty());
    }

    void messagesInOrder_data()
    {
        QTest::addColumn<QString>("mode");  // the mode box clicked first, or empty
        QTest::addColumn<Messages>("expected");
        const QString error = QStringLiteral("Error");
        // The box is checked at the start, so this click unchecks it and no mode is left.
        QTest::newRow("no mode") << "vmtCheck"
                                 << Messages{{"You must make a selection from the Options Section", error}};
        QTest::newRow("texture and material, nothing given")
            << ""
            << Messages{{"You have not set a path to your materialsrc folder.  Please select a proper path.", error},
                        {"You have not provided a proper shader for your .vmt file.", error},
                        {"You have not entered a tga file to compile.", error}};
        QTest::newRow("blended, nothing given")
            << "createBlendedCheckBox"
            << Messages{{"You have not selected a base texture for your .vmt file.", error},
                        {"You have not selected a base texture 2 for your .vmt file.", error},
                        {"You have not provided a name for you blended .vmt file.", error},
                        {"Please select a proper output path for your file.", error}};
    }

    void messagesInOrder()
    {
        QFETCH(QString, mode);
        QFETCH(Messages, expected);
        if (!mode.isEmpty())
            ui->Get<QCheckBox>(qPrintable(mode))->click();
        // Emptied after the mode click, which would fill it again. The blended mode keeps the
        // shader it sets itself, and its row expects no message about one.
        if (mode != QLatin1String("createBlendedCheckBox"))
            ui->Get<QComboBox>("shaderComboBox")->setEditText(QString());
        // init() set a valid path, which would hide the message about the missing one.
        ui->Get<QLineEdit>("texturePathBox")->clear();
        ui->Get<QAbstractButton>("button1")->click();
        QCOMPARE(ui->messages->messages, expected);
        QVERIFY(ReadFakeVtexLog(log).isEmpty());
    }

    void cleanupTestCase()
    {
        // Leaves the "run" folder before the temporary folder is deleted, since some systems
        // refuse to remove a folder that is in use as the current one.
        QDir::setCurrent(QDir::tempPath());
    }

private:
    std::unique_ptr<TestWindow> ui;
    QTemporaryDir temp;
    QString sdk;
    QString log;
    QString materials;
    QString output;
};

QTEST_MAIN(Form1CompileTest)
#include "tst_form1_compile.moc"
