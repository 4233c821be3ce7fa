#include "CompileOptions.h"

#include <QTest>

using vtex::CompileFlags;

class CompileOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void parsesEachForm_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("flags");  // DescribeFlags of the result
        QTest::addColumn<int>("warnings");

        QTest::newRow("empty file") << QByteArray() << "" << 0;
        QTest::newRow("window's lines, CR LF") << QByteArray("&nolod\r\n&nomip\r\n&clamps\r\n&clampt\r\n&skybox\r\n"
                                                             "&nocompress\r\n&nonice\r\n&dxt5\r\n")
                                               << "nolod nomip clamps clampt skybox nocompress nonice dxt5" << 0;
        QTest::newRow("bare name, LF, no final end") << QByteArray("nolod\nclampt") << "nolod clampt" << 0;
        QTest::newRow("name and 1") << QByteArray("nomip 1\r\n") << "nomip" << 0;
        QTest::newRow("0 turns an earlier line off") << QByteArray("&nolod\r\nnolod 0\r\ndxt5\t1\r\n") << "dxt5" << 0;
        QTest::newRow("blank lines, spaces, comments") << QByteArray("\r\n   \r\n  &nonice  \r\n// dxt5\r\n\t\r\n")
                                                      << "nonice" << 0;
        QTest::newRow("letter case") << QByteArray("NoLod\r\n&CLAMPS\r\n") << "nolod clamps" << 0;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF&skybox\r\n") << "skybox" << 0;
        QTest::newRow("unknown line warns, rest applies")
            << QByteArray("bumpscale 2\r\n&nolod\r\n$nomip\r\n") << "nolod" << 2;
        QTest::newRow("bad value warns") << QByteArray("nolod yes\r\nnomip 2\r\n") << "" << 2;
        QTest::newRow("too many words") << QByteArray("nolod 1 1\r\n") << "" << 1;
        QTest::newRow("lone ampersand") << QByteArray("&\r\n") << "" << 1;
        QTest::newRow("binary junk") << QByteArray("\x00\x01\xff\r\n&dxt5", 10) << "dxt5" << 1;
    }
    void parsesEachForm()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, flags);
        QFETCH(int, warnings);
        const auto options = vtex::ParseCompileOptions(std::string_view(text.constData(), std::size_t(text.size())));
        QCOMPARE(QString::fromStdString(vtex::DescribeFlags(options.flags)), flags);
        QCOMPARE(int(options.warnings.size()), warnings);
    }

    void warningNamesLineAndShowsItSafely()
    {
        const auto options = vtex::ParseCompileOptions("&nolod\r\nfoo\x1b[2J\r\n");
        QCOMPARE(options.warnings.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(options.warnings[0]), QString("line 2: unknown option: \"foo\\x1b[2J\""));
        const auto longLine = vtex::ParseCompileOptions(std::string(5000, 'x'));
        QVERIFY(longLine.warnings.at(0).size() < 100);
    }

    void optionsFileIsNamedAfterTheStemBesideTheTexture_data()
    {
        QTest::addColumn<QString>("texture");
        QTest::addColumn<QString>("options");
        QTest::newRow("bare name") << "wall.tga" << "wall.txt";
        QTest::newRow("first dot counts") << "brick.v2.tga" << "brick.txt";
        QTest::newRow("no extension") << "wall" << "wall.txt";
        QTest::newRow("folder with a dot") << "my.folder/wall.tga" << "my.folder/wall.txt";
        QTest::newRow("absolute") << "/sdk/materialsrc/brick/wall.tga" << "/sdk/materialsrc/brick/wall.txt";
    }
    void optionsFileIsNamedAfterTheStemBesideTheTexture()
    {
        QFETCH(QString, texture);
        QFETCH(QString, options);
        QCOMPARE(QString::fromStdString(vtex::OptionsFileFor(texture.toStdString()).generic_string()), options);
    }

    void missingFileMeansNoFlags()
    {
        const auto options = vtex::ReadCompileOptions("/nonexistent-folder-for-vtex/wall.txt");
        QVERIFY(!options.fileFound);
        QVERIFY(options.flags == CompileFlags{});
    }
};

QTEST_APPLESS_MAIN(CompileOptionsTest)
#include "CompileOptionsTest.moc"
