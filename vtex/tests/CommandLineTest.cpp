#include "CommandLine.h"

#include <QTest>

namespace {

std::vector<std::string> Split(const QStringList& words)
{
    std::vector<std::string> out;
    for (const auto& w : words)
        out.push_back(w.toStdString());
    return out;
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheWindowsBatchLine()
    {
        const auto result = vtex::ParseCommandLine(Split({"-nopause", "-shader", "lightmappedgeneric", "-vmtparam",
                                                          "$surfaceprop", "brick", "-vmtparam", "%keywords",
                                                          "rock, roll", "-vmtparam", "$envmaptint", "-.5 .5 1",
                                                          "-mkdir", "wall.tga"}));
        QCOMPARE(QString::fromStdString(result.error), QString());
        const auto& c = result.command;
        QVERIFY(c.noPause && c.makeFolders && !c.help);
        QCOMPARE(QString::fromStdString(c.shader.value()), QString("lightmappedgeneric"));
        QCOMPARE(c.parameters.size(), std::size_t(3));
        QCOMPARE(QString::fromStdString(c.parameters[1].first), QString("%keywords"));
        QCOMPARE(QString::fromStdString(c.parameters[1].second), QString("rock, roll"));
        QCOMPARE(QString::fromStdString(c.parameters[2].second), QString("-.5 .5 1"));
        QCOMPARE(QString::fromStdString(c.texture), QString("wall.tga"));
    }

    void textureOnlyAndDashTexture()
    {
        auto result = vtex::ParseCommandLine(Split({"-mkdir", "wall.tga"}));
        QVERIFY(result.error.empty());
        QVERIFY(!result.command.shader && !result.command.noPause);
        result = vtex::ParseCommandLine(Split({"-nopause", "-odd.tga"}));
        QVERIFY(result.error.empty());
        QCOMPARE(QString::fromStdString(result.command.texture), QString("-odd.tga"));
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("-help") << QStringList{"-help"};
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("among options") << QStringList{"-nopause", "-help", "wall.tga"};
        QTest::newRow("last") << QStringList{"-nopause", "--help"};
    }
    void help()
    {
        QFETCH(QStringList, args);
        const auto result = vtex::ParseCommandLine(Split(args));
        QVERIFY(result.command.help);
        QVERIFY(result.error.empty());
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("noPause");
        QTest::newRow("nothing") << QStringList{} << "no texture given" << false;
        QTest::newRow("only an option") << QStringList{"-nopause"} << "no texture given (the texture comes last)"
                                        << true;
        QTest::newRow("option last") << QStringList{"-shader", "x", "-mkdir"}
                                     << "no texture given (the texture comes last)" << false;
        QTest::newRow("unknown option") << QStringList{"-fast", "wall.tga"} << "unknown option \"-fast\"" << false;
        QTest::newRow("shader without name") << QStringList{"-shader", "wall.tga"} << "-shader needs a shader name"
                                             << false;
        QTest::newRow("shader name is an option") << QStringList{"-shader", "-mkdir", "wall.tga"}
                                                  << "-shader needs a shader name" << false;
        QTest::newRow("vmtparam without value") << QStringList{"-nopause", "-vmtparam", "$a", "wall.tga"}
                                                << "-vmtparam needs a key and a value" << true;
        QTest::newRow("shader twice") << QStringList{"-shader", "a", "-shader", "b", "wall.tga"}
                                      << "-shader given twice" << false;
        QTest::newRow("quote in a value")
            << QStringList{"-shader", "x", "-vmtparam", "$a", "b\"c", "wall.tga"}
            << "the value of $a \"b\"c\" holds a double quote or a line break, which a material file cannot hold"
            << false;
        QTest::newRow("line break in the shader")
            << QStringList{"-shader", "x\ny", "wall.tga"}
            << "the shader name \"x\ny\" holds a double quote or a line break, which a material file cannot hold"
            << false;
        QTest::newRow("empty key") << QStringList{"-shader", "x", "-vmtparam", "", "v", "wall.tga"}
                                   << "a -vmtparam key is empty" << false;
        QTest::newRow("empty texture") << QStringList{"-nopause", ""} << "the texture name is empty" << true;
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QFETCH(bool, noPause);
        const auto result = vtex::ParseCommandLine(Split(args));
        QCOMPARE(QString::fromStdString(result.error), error);
        QCOMPARE(result.command.noPause, noPause);
    }
};

QTEST_APPLESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
