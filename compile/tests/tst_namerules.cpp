/*
 * Checks the text rules by which texture and material names are taken apart and joined. The cases
 * work on strings alone and need no files or folders. Most slots get their rows from the data
 * function of the same name, and the rows mix Windows and Unix paths because the expected results
 * are the same on each platform. Only joining a path depends on the platform.
 */
#include "EditExt.h"
#include "FindChar.h"
#include "NameRules.h"

#include <QDir>
#include <QTest>

class NameRulesTest : public QObject {
    Q_OBJECT

private slots:
    void nameStem_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stem");
        QTest::newRow("extension") << "wall.tga" << "wall";
        QTest::newRow("none") << "wall" << "wall";
        QTest::newRow("several dots") << "a.b.c" << "a";
        QTest::newRow("leading dot") << ".tga" << "";
        // The first dot of the whole text counts, even one in a folder's name, so everything from
        // ".folder" on is cut off.
        QTest::newRow("dot in folder") << "my.folder/wall.tga" << "my";
        QTest::newRow("empty") << "" << "";
        // clang-format on
    }

    void nameStem()
    {
        QFETCH(QString, name);
        QFETCH(QString, stem);
        QCOMPARE(EditExt().RemoveExtension(name), stem);
    }

    void slashTest_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chars");
        // The result is the number 1 or 0, not a bool.
        QTest::addColumn<int>("found");
        QTest::newRow("folder") << "beach/dirt" << "/" << 1;
        QTest::newRow("no folder") << "dirt" << "/" << 0;
        QTest::newRow("empty") << "" << "/" << 0;
        QTest::newRow("backslash does not count") << "beach\\dirt" << "/" << 0;
        // One match is enough: "-" is found although "+" does not occur.
        QTest::newRow("any of several") << "a-b" << "+-" << 1;
        // clang-format on
    }

    void slashTest()
    {
        QFETCH(QString, text);
        QFETCH(QString, chars);
        QFETCH(int, found);
        QCOMPARE(FindChar().DoesCharExist(text, chars), found);
    }

    void materialFolderName_data()
    {
        // clang-format off
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::newRow("windows path") << "C:\\sdk\\materialsrc\\beach" << "beach";
        // Nothing follows the last separator, so the folder's name is empty; the drive does not
        // stand in for it.
        QTest::newRow("drive root") << "C:\\" << "";
        QTest::newRow("no separator") << "beach" << "beach";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("unix path") << "/home/me/materialsrc/beach" << "beach";
        // Both separators count, and the last of either kind decides.
        QTest::newRow("mixed") << "C:\\sdk/materialsrc\\beach" << "beach";
        // A separator at the end is not skipped, so the result is empty instead of "beach".
        QTest::newRow("trailing slash") << "/home/me/beach/" << "";
        // clang-format on
    }

    void materialFolderName()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(MaterialFolderName(path), folder);
    }

    void folderQualifiedName_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("qualified");
        QTest::newRow("bare name") << "wetdirt" << "C:\\sdk\\materialsrc\\beach" << "beach/wetdirt";
        // An empty folder name still gets its slash, hence "/dirt".
        QTest::newRow("drive root") << "dirt" << "C:\\" << "/dirt";
        // A name that already contains a slash is passed through, and "rock" from the path is
        // ignored.
        QTest::newRow("already has folder") << "beach/dirt" << "C:\\sdk\\materialsrc\\rock" << "beach/dirt";
        // clang-format on
    }

    void folderQualifiedName()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, qualified);
        // Chains the two rules: the folder's name is first taken from the path, then put in front
        // of the name.
        QCOMPARE(FolderQualifiedName(name, MaterialFolderName(path)), qualified);
    }

    void joinUsesThePlatformSeparator()
    {
        QCOMPARE(JoinPath("out", "blend.vmt"), QStringLiteral("out") + QDir::separator() + "blend.vmt");
    }
};

QTEST_GUILESS_MAIN(NameRulesTest)
#include "tst_namerules.moc"
