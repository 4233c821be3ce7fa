#include "CompileOptionsFile.h"
#include "FakeCompileInputs.h"
#include "RecordingMessageSink.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

}  // namespace

class CompileOptionsFileTest : public QObject {
    Q_OBJECT

private slots:
    void location_data()
    {
        QTest::addColumn<QString>("texture");
        QTest::addColumn<QString>("file");
        QTest::newRow("tga") << "wall.tga" << "wall.txt";
        QTest::newRow("two dots") << "brick.v2.tga" << "brick.txt";
        QTest::newRow("no extension") << "wall" << "wall.txt";
    }

    void location()
    {
        QFETCH(QString, texture);
        QFETCH(QString, file);
        QCOMPARE(CompileOptionsFile::Location("/sdk/materialsrc/brick", texture),
                 QStringLiteral("/sdk/materialsrc/brick") + QDir::separator() + file);
    }

    void content_data()
    {
        QTest::addColumn<QList<CheckInput>>("checked");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("none") << QList<CheckInput>{} << QByteArray();
        QTest::newRow("one") << QList<CheckInput>{CheckInput::NoLod} << QByteArray("&nolod\r\n");
        QTest::newRow("all, in the fixed order")
            << QList<CheckInput>{CheckInput::Dxt5, CheckInput::NoNice, CheckInput::NoCompress, CheckInput::Skybox,
                                 CheckInput::ClampT, CheckInput::ClampS, CheckInput::NoMip, CheckInput::NoLod}
            << QByteArray("&nolod\r\n&nomip\r\n&clamps\r\n&clampt\r\n&skybox\r\n&nocompress\r\n&nonice\r\n&dxt5\r\n");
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

    void putsBackAFileThatWasThere()
    {
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.filePath("wall.txt"), "the user's own notes\n"));
        FakeCompileInputs inputs;
        inputs.texts[TextInput::MaterialPath] = dir.path();
        inputs.texts[TextInput::BaseTexture] = "wall.tga";
        inputs.checks[CheckInput::NoLod] = 1;
        RecordingMessageSink messages;
        CompileOptionsFile options;
        QVERIFY(options.Write(inputs, messages));
        QCOMPARE(ReadAll(dir.filePath("wall.txt")), QByteArray("&nolod\r\n"));
        options.Remove(messages);
        QCOMPARE(ReadAll(dir.filePath("wall.txt")), QByteArray("the user's own notes\n"));
        QVERIFY(messages.messages.isEmpty());
    }

    void emptyTextureWritesNothing()
    {
        QTemporaryDir dir;
        FakeCompileInputs inputs;
        inputs.texts[TextInput::MaterialPath] = dir.path();
        RecordingMessageSink messages;
        CompileOptionsFile options;
        QVERIFY(options.Write(inputs, messages));
        options.Remove(messages);
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(messages.messages.isEmpty());
    }

    void reportsWhatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("parent is a file") << "file";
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
        options.Remove(messages);
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY(QFileInfo(dir.filePath("wall.txt")).isDir());
        QCOMPARE(ReadAll(dir.filePath("file")), QByteArray("x"));
    }
};

QTEST_GUILESS_MAIN(CompileOptionsFileTest)
#include "tst_compileoptionsfile.moc"
