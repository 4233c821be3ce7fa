/*
 * Checks where vtex::PlaceOutputs puts the outputs of a texture path and when
 * vtex::PrepareOutputFolder makes their folder. The tests work on paths and folders alone: no
 * texture file is ever created, so placing must not depend on one. Apart from the refused name,
 * each path lies below a fresh QTemporaryDir, which keeps the expected results free of what the
 * machine already holds. PlaceOutputs comes first, and its result is what PrepareOutputFolder
 * takes.
 */
#include "vtex/CompileError.h"
#include "vtex/OutputPlacement.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace fs = std::filesystem;

class OutputPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placesBesideOrBelowMaterials_data()
    {
        // clang-format off
        QTest::addColumn<QString>("texture");  // below the temporary folder
        QTest::addColumn<QString>("folder");   // expected, likewise
        QTest::addColumn<QString>("vtfName");
        QTest::addColumn<QString>("materialName");
        QTest::addColumn<bool>("belowMaterialsrc");

        QTest::newRow("sub-folder") << "sdk/materialsrc/brick/wall.tga" << "sdk/materials/brick" << "wall.vtf"
                                    << "brick/wall" << true;
        QTest::newRow("two levels, other case") << "MaterialSrc/a/b/wall.tga" << "materials/a/b" << "wall.vtf"
                                                << "a/b/wall" << true;
        QTest::newRow("directly in materialsrc") << "materialsrc/wall.tga" << "materials" << "wall.vtf" << "wall"
                                                 << true;
        // The last materialsrc in the path is the one replaced, and the material name starts after
        // it: materialsrc/x/materialsrc/y/wall.tga gives the folder materialsrc/x/materials/y and
        // the name y/wall, not x/materialsrc/y/wall.
        QTest::newRow("innermost materialsrc") << "materialsrc/x/materialsrc/y/wall.tga" << "materialsrc/x/materials/y"
                                               << "wall.vtf" << "y/wall" << true;
        QTest::newRow("outside any materialsrc") << "textures/wall.tga" << "textures" << "wall.vtf" << "wall" << false;
        QTest::newRow("name up to the first dot") << "materialsrc/brick/brick.v2.tga" << "materials/brick"
                                                  << "brick.vtf" << "brick/brick" << true;
        QTest::newRow("dots in folders stay") << "materialsrc/my.set/wall.tga" << "materials/my.set" << "wall.vtf"
                                              << "my.set/wall" << true;
        QTest::newRow("folder named like it, no match") << "materialsrc2/wall.tga" << "materialsrc2" << "wall.vtf"
                                                        << "wall" << false;
        // The path is resolved before the material name is cut from it, so brick/../wall.tga gives
        // "wall" and not "brick/../wall".
        QTest::newRow("dot-dot resolved") << "materialsrc/brick/../wall.tga" << "materials" << "wall.vtf" << "wall"
                                          << true;
        // clang-format on
    }
    void placesBesideOrBelowMaterials()
    {
        QFETCH(QString, texture);
        QFETCH(QString, folder);
        QFETCH(QString, vtfName);
        QFETCH(QString, materialName);
        QFETCH(bool, belowMaterialsrc);
        QTemporaryDir root;
        const fs::path base = root.path().toStdString();
        const auto place = vtex::PlaceOutputs(base / texture.toStdString());
        // Compared as text, so the folder must come back in normal form; only the expected side is
        // normalised here.
        QCOMPARE(QString::fromStdString(place.folder.string()),
                 QString::fromStdString((base / folder.toStdString()).lexically_normal().string()));
        QCOMPARE(QString::fromStdString(place.vtf.filename().string()), vtfName);
        QCOMPARE(place.vmt, place.vtf.parent_path() / place.vtf.filename().replace_extension(".vmt"));
        QCOMPARE(QString::fromStdString(place.materialName), materialName);
        QCOMPARE(place.belowMaterialsrc, belowMaterialsrc);
    }

    void relativeTextureIsTakenFromTheCurrentFolder()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("materialsrc/brick"));
        const fs::path previous = fs::current_path();
        fs::current_path(root.path().toStdString() + "/materialsrc/brick");
        const auto place = vtex::PlaceOutputs("wall.tga");
        // Restored before the comparison, because a failing QCOMPARE returns from the function and
        // would leave the process in a folder that is about to be deleted.
        fs::current_path(previous);
        QCOMPARE(QString::fromStdString(place.vtf.string()), root.path() + "/materials/brick/wall.vtf");
    }

    void usesAnExistingMaterialsFolderOfAnotherCase()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("Materials"));
        const auto place = vtex::PlaceOutputs(root.path().toStdString() + "/materialsrc/b/wall.tga");
        QCOMPARE(QString::fromStdString(place.folder.string()), root.path() + "/Materials/b");
    }

    void refusesANameWithoutStem()
    {
        // The output name is the part up to the first dot, which is empty for ".tga".
        QVERIFY_THROWS_EXCEPTION(vtex::CompileError, vtex::PlaceOutputs("/tmp/materialsrc/.tga"));
    }

    void missingFolderNeedsMkdir()
    {
        QTemporaryDir root;
        const auto place = vtex::PlaceOutputs(root.path().toStdString() + "/materialsrc/a/b/wall.tga");
        try {
            // Without permission to create it, the missing folder must be reported by name and
            // stay missing; the second call, with true, creates both levels, a and b.
            vtex::PrepareOutputFolder(place, false);
            QFAIL("a missing folder was accepted");
        } catch (const vtex::CompileError& e) {
            QCOMPARE(e.File(), place.folder);
        }
        QVERIFY(!fs::exists(place.folder));
        vtex::PrepareOutputFolder(place, true);
        QVERIFY(fs::is_directory(place.folder));
    }
};

QTEST_APPLESS_MAIN(OutputPlacementTest)
#include "OutputPlacementTest.moc"
