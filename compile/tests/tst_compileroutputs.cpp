// Where the compiler's files are expected, and which of them a run wrote.
#include "CompilerOutputs.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Each case builds its own folder tree. One reads the expected places from Missing() while none of
// the files exists; the other follows a run from NoteBefore to Written.
class CompilerOutputsTest : public QObject {
    Q_OBJECT

private slots:
    void placement_data()
    {
        // clang-format off
        QTest::addColumn<QString>("folder");     // below the test's folder
        QTest::addColumn<QString>("texture");
        QTest::addColumn<QStringList>("shown");  // "<root>" stands for the test's folder
        QTest::newRow("below materialsrc") << "sdk/materialsrc/brick" << "wall.tga"
                                           << QStringList{"materials/brick/wall.vtf", "materials/brick/wall.vmt"};
        // The folders in the texture's name are carried over, and the file name is cut at its
        // first dot, so "wall.v2.tga" gives wall.vtf.
        QTest::newRow("sub-folder in the name") << "sdk/materialsrc" << "brick/old/wall.v2.tga"
                                                << QStringList{"materials/brick/old/wall.vtf",
                                                               "materials/brick/old/wall.vmt"};
        // The last materialsrc in the path decides. Going by the outer one would give
        // materials/x/materialsrc/brick/wall.vtf.
        QTest::newRow("any letter case, innermost") << "sdk/MaterialSrc/x/materialsrc/brick" << "wall.tga"
                                                    << QStringList{"materials/brick/wall.vtf",
                                                                   "materials/brick/wall.vmt"};
        // An existing folder is used under the name it has on disk, here "Materials".
        QTest::newRow("materials of another case") << "cased/materialsrc/brick" << "wall.tga"
                                                   << QStringList{"Materials/brick/wall.vtf",
                                                                  "Materials/brick/wall.vmt"};
        // Without a materialsrc in the path, the files are expected beside the texture and shown
        // with their full path.
        QTest::newRow("elsewhere: beside the texture") << "textures" << "wall.tga"
                                                       << QStringList{"<root>/textures/wall.vtf",
                                                                      "<root>/textures/wall.vmt"};
        // clang-format on
    }

    void placement()
    {
        QFETCH(QString, folder);
        QFETCH(QString, texture);
        QFETCH(QStringList, shown);
        QTemporaryDir root;
        // The temporary folder may itself be reached through a symbolic link, while the paths
        // shown are resolved ones.
        const QString canonical = QDir(root.path()).canonicalPath();
        QVERIFY(QDir().mkpath(root.filePath(folder)));
        QVERIFY(QDir().mkpath(root.filePath("cased/Materials")));
        // With true as the last argument, both a vtf and a vmt are expected.
        const CompilerOutputs outputs(root.filePath(folder), texture, true);
        QStringList missing;
        for (const QString& file : outputs.Missing())
            missing.append(outputs.Shown(file));
        for (QString& file : shown)
            file = QDir::toNativeSeparators(file.replace("<root>", canonical));
        QCOMPARE(missing, shown);
    }

    // Only what the run made or changed counts; an older file left in place does not.
    void writtenIsWhatTheRunChanged()
    {
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath("materialsrc/brick")));
        QVERIFY(QDir().mkpath(root.filePath("materials/brick")));
        const QString vtf = QDir(root.path()).canonicalPath() + "/materials/brick/wall.vtf";
        const QString vmt = QDir(root.path()).canonicalPath() + "/materials/brick/wall.vmt";
        QVERIFY(WriteFile(vtf, "old texture"));
        QVERIFY(WriteFile(vmt, "old material"));
        CompilerOutputs outputs(root.filePath("materialsrc/brick"), "wall.tga", true);
        // Has to come after the old files are in place and before the run changes anything, as
        // Written compares with this state.
        outputs.NoteBefore();
        QCOMPARE(outputs.Written(), QStringList());
        // Gives the new file a time stamp that can differ from the old one's.
        QTest::qWait(5);
        // QFile::rename does not overwrite, so the old file has to be removed first.
        QVERIFY(WriteFile(vmt + ".new", "new material") && QFile::remove(vmt) && QFile::rename(vmt + ".new", vmt));
        QCOMPARE(outputs.Written(), QStringList{vmt});
        // The old vtf still exists on disk, yet counts as missing because this run did not write
        // it.
        QCOMPARE(outputs.Missing(), QStringList{vtf});
    }
};

QTEST_GUILESS_MAIN(CompilerOutputsTest)
#include "tst_compileroutputs.moc"
