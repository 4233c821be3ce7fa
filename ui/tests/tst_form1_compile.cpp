// A Compile from the window in each mode, through the window's own command
// interpreter and a stand-in compiler found under sourcesdk.
#include "CompilerOutputDialog.h"
#include "FakeVtexLog.h"
#include "TestFiles.h"
#include "UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using Messages = QList<QPair<QString, QString>>;

const QPair<QString, QString> kCompleted{QStringLiteral("Execution of vtex.exe has completed.\t\t"),
                                         QStringLiteral("Completed")};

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
        qputenv("sourcesdk", QFile::encodeName(QDir::toNativeSeparators(sdk)));
        log = root.filePath(QStringLiteral("vtex.log"));
        qputenv("MATWRIGHT_FAKE_VTEX_LOG", QFile::encodeName(log));
        materials = root.filePath(QStringLiteral("materialsrc/brick"));
        output = root.filePath(QStringLiteral("materials/brick"));
        QVERIFY(root.mkpath(materials) && root.mkpath(output) && root.mkpath(QStringLiteral("run")));
        for (const char* name : {"wall.tga", "wall_normal.tga", "dirt.tga"}) {
            QFile file(QDir(materials).filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("run"))));
    }

    void init()
    {
        QFile::remove(log);
        ui = std::make_unique<TestWindow>();
        ui->window->show();
        ui->browseFolder->Pick(QDir::toNativeSeparators(materials));
        ui->window->button2_Click();
        ui->messages->messages.clear();
    }

    void cleanup() { ui.reset(); }

    void textureAndMaterial()
    {
        auto* base = ui->Get<QComboBox>("baseTextureBox");
        base->setCurrentIndex(base->findText(QStringLiteral("wall.tga")));
        ui->Get<QComboBox>("surfaceComboBox")->setEditText(QStringLiteral("brick"));
        ui->Get<QComboBox>("bumpMapBox")->setEditText(QStringLiteral("wall_normal.tga"));
        ui->Get<QCheckBox>("nolodBox")->setChecked(true);
        ui->Get<QAbstractButton>("button1")->click();

        const QList<FakeVtexRun> runs = ReadFakeVtexLog(log);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(QDir(runs[0].workingDirectory).canonicalPath(), QDir(materials).canonicalPath());
        QCOMPARE(runs[0].arguments,
                 (QStringList{"-nopause", "-shader", "lightmappedgeneric", "-vmtparam", "$surfaceprop", "brick",
                              "-vmtparam", "$bumpmap", "brick/wall_normal", "-mkdir", "wall.tga"}));
        QVERIFY(runs[0].hadOptionsFile);
        QCOMPARE(runs[0].optionsContent, QByteArray("&nolod\r\n"));
        QCOMPARE(ui->messages->messages, Messages{kCompleted});
        QVERIFY(!QFile::exists(QDir(materials).filePath(QStringLiteral("wall.txt"))));
        QVERIFY(QFile::exists(QStringLiteral("vmt.bat")));
    }

    void textureOnly()
    {
        ui->Get<QCheckBox>("vtfCheck")->click();
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        ui->Get<QComboBox>("shaderComboBox")->setEditText(QString());   // not needed in this mode
        ui->Get<QAbstractButton>("button1")->click();

        const QList<FakeVtexRun> runs = ReadFakeVtexLog(log);
        QCOMPARE(runs.size(), 1);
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
                window = qobject_cast<CompilerOutputDialog*>(QApplication::activeModalWidget());
                return window && window->OutputText().contains(QStringLiteral("Hit a key"));
            },
            [&] {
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
        ui->Get<QLineEdit>("blendedNameBox")->setText(QStringLiteral("blend.old.vmt"));
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        ui->Get<QComboBox>("baseTexture2Box")->setEditText(QStringLiteral("dirt.tga"));
        ui->Get<QComboBox>("surfaceComboBox")->setEditText(QStringLiteral("dirt"));
        ui->Get<QAbstractButton>("button1")->click();

        QCOMPARE(ui->messages->messages,
                 (Messages{{QStringLiteral("Your blended vmt file has been created in your destination directory."),
                            QStringLiteral("Completed")}}));
        QCOMPARE(ReadAll(QDir(output).filePath(QStringLiteral("blend.vmt"))),
                 QByteArray("\"WorldVertexTransition\"\r\n{\r\n"
                            "\t\"$basetexture\" \"brick/wall\"\r\n"
                            "\t\"$basetexture2\" \"brick/dirt\"\r\n"
                            "\t\"$basetexturetransform\" \"center .5 .5 scale 1 1 rotate 0  translate 0 0\"\r\n"
                            "\t\"$basetexturetransform2\" \"center .5 .5 scale 1 1 rotate 0 translate 0 0\"\r\n"
                            "\t\"$surfaceprop\" \"dirt\"\r\n}\r\n"));
        QVERIFY(ReadFakeVtexLog(log).isEmpty());
    }

    void messagesInOrder_data()
    {
        QTest::addColumn<QString>("mode");   // the mode box clicked first, or empty
        QTest::addColumn<Messages>("expected");
        const QString error = QStringLiteral("Error");
        QTest::newRow("no mode") << "vmtCheck"
                                 << Messages{{"You must make a selection from the Options Section", error}};
        QTest::newRow("texture and material, nothing given")
            << "" << Messages{{"You have not set a path to your materialsrc folder.  Please select a proper path.", error},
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
        if (mode != QLatin1String("createBlendedCheckBox"))
            ui->Get<QComboBox>("shaderComboBox")->setEditText(QString());
        ui->Get<QLineEdit>("texturePathBox")->clear();
        ui->Get<QAbstractButton>("button1")->click();
        QCOMPARE(ui->messages->messages, expected);
        QVERIFY(ReadFakeVtexLog(log).isEmpty());
    }

    void cleanupTestCase() { QDir::setCurrent(QDir::tempPath()); }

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
