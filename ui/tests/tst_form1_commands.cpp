// What the main window's buttons, mode boxes and menus do.
#include "UiTestSupport.h"
#include "files/FolderWatch.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>

namespace {

// The combo boxes that are filled from the material folder's listing. Tests walk all four, because
// a change to the listing must reach each of them.
const char* const kTextureLists[] = {"baseTextureBox", "baseTexture2Box", "bumpMapBox", "bumpMap2Box"};

// Returns the entries in the order shown, so that one comparison catches wrong order, duplicates
// and leftovers as well as missing names.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Makes the folder with its parents, then an empty file for each name; an empty list makes just
// the folder. A failing QVERIFY here returns from this helper only: the test is marked as failed,
// but its caller goes on.
void MakeFiles(const QString& folder, const QStringList& names)
{
    QDir().mkpath(folder);
    for (const QString& name : names) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

}  // namespace

// Each test, and each data row, gets a new window from init(), but the temporary folder lives as
// long as the test object. Files one test leaves in bricks or beach are therefore seen by the
// later ones, whose expected lists and counts would then be wrong. Use a folder of your own, or
// remove what you add.
class Form1CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareTestApplication(); }

    void init()
    {
        ui = std::make_unique<TestWindow>();
        ui->window->show();
        QVERIFY(temp.isValid());
        // These paths are set only here, and Qt Test calls a _data function before init() runs for
        // its rows. A _data function must therefore build its paths from temp, not from bricks or
        // beach.
        bricks = temp.filePath(QStringLiteral("materialsrc/bricks"));
        beach = temp.filePath(QStringLiteral("materialsrc/beach"));
        MakeFiles(bricks, {QStringLiteral("wall.tga"), QStringLiteral("wall_normal.tga"), QStringLiteral(".hidden")});
        // A subfolder that must never turn up in the lists: bricks counts as three entries, not
        // four.
        QDir().mkpath(bricks + QStringLiteral("/sub"));
        MakeFiles(beach, {QStringLiteral("sand.tga"), QStringLiteral("wetsand.tga")});
    }

    // Runs after a failed test too, so no window, and no folder watch belonging to it, reaches
    // into the next test.
    void cleanup() { ui.reset(); }

    void modeBoxes_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("checked");   // the mode box left checked, empty for none
        QTest::addColumn<QString>("shader");
        QTest::newRow("texture only") << QStringList{"vtfCheck"} << "vtfCheck" << "lightmappedgeneric";
        QTest::newRow("blended") << QStringList{"createBlendedCheckBox"} << "createBlendedCheckBox"
                                 << "WorldVertexTransition";
        QTest::newRow("blended then texture and material")
            << QStringList{"createBlendedCheckBox", "vmtCheck"} << "vmtCheck" << "lightmappedgeneric";
        // The texture and material box is checked in a new window, so one click unchecks it and
        // leaves no mode at all. The shader is reset even then.
        QTest::newRow("checked box clicked again") << QStringList{"vmtCheck"} << "" << "lightmappedgeneric";
        QTest::newRow("texture only then blended")
            << QStringList{"vtfCheck", "createBlendedCheckBox"} << "createBlendedCheckBox" << "WorldVertexTransition";
        // clang-format on
    }

    void modeBoxes()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, checked);
        QFETCH(QString, shader);
        // Text that no row expects, so each row proves that the click itself wrote the shader and
        // that it was not merely the starting value.
        ui->Get<QComboBox>("shaderComboBox")->setEditText(QStringLiteral("mytypedshader"));
        for (const QString& name : clicks)
            ui->Get<QCheckBox>(qPrintable(name))->click();
        // With an empty `checked` the right side is false for all three boxes, so the row demands
        // that none is checked. Otherwise exactly the named one must be.
        for (const char* mode : {"vtfCheck", "vmtCheck", "createBlendedCheckBox"})
            QCOMPARE(ui->Get<QCheckBox>(mode)->isChecked(), checked == QLatin1String(mode));
        QCOMPARE(ui->Get<QComboBox>("shaderComboBox")->currentText(), shader);
    }

    void clearResetsTheFormButKeepsPathsListsAndNoPause()
    {
        ui->browseFolder->Pick(bricks);
        ui->window->button2_Click();
        ui->vmtFolder->Pick(beach);
        ui->window->button2_Click_1();
        // The search goes through all descendants, so it also finds the line edits inside the
        // editable combo boxes. That gives the texture, shader and surface boxes a text to lose as
        // well.
        for (QLineEdit* box : ui->window->findChildren<QLineEdit*>())
            box->setText(QStringLiteral("typed"));
        // The loop above also wrote over the two path boxes. They get recognisable values again,
        // since Clear has to leave these alone.
        ui->Get<QLineEdit>("texturePathBox")->setText(bricks);
        ui->Get<QLineEdit>("blendedPathBox")->setText(beach);
        ui->Get<QComboBox>("surfaceComboBox")->setCurrentIndex(3);
        // Every box is checked first, and then the three whose expected end state is not
        // "unchecked by Clear" are turned off. That way each check box starts in the state
        // opposite to the one a wrong Clear would leave or a right one must reach.
        for (QCheckBox* box : ui->window->findChildren<QCheckBox*>())
            box->setChecked(true);
        ui->Get<QCheckBox>("quietCompileCheck")->setChecked(false);
        ui->Get<QCheckBox>("textureTransformCheckBox")->setChecked(false);
        ui->Get<QCheckBox>("vmtCheck")->setChecked(false);

        ui->Get<QAbstractButton>("clearBtn")->click();

        QCOMPARE(ui->Get<QComboBox>("shaderComboBox")->currentText(), QStringLiteral("lightmappedgeneric"));
        for (const char* name : {"baseTextureBox", "surfaceComboBox", "bumpMapBox", "envMapBox", "baseTexture2Box",
                                 "bumpMap2Box", "surfaceProp2Box"})
            QVERIFY2(ui->Get<QComboBox>(name)->currentText().isEmpty(), name);
        for (const char* name : {"keyWordBox", "detailBox", "blendedNameBox", "toolTextureBox", "envMapMaskBox",
                                 "detailTypeBox", "envMapTintBox"})
            QVERIFY2(ui->Get<QLineEdit>(name)->text().isEmpty(), name);
        for (const char* name : {"nolodBox", "nomipBox", "clampsBox", "clamptBox", "skyboxBox", "nocompressBox",
                                 "noniceBox", "dxt5Box", "createBlendedCheckBox", "translucentCheckBox",
                                 "envMapContrastCheckBox", "envMapSaturationCheckBox", "vtfCheck"})
            QVERIFY2(!ui->Get<QCheckBox>(name)->isChecked(), name);
        // Clear checks these two rather than unchecking them; both were turned off above, so the
        // test sees it happen.
        QVERIFY(ui->Get<QCheckBox>("textureTransformCheckBox")->isChecked());
        QVERIFY(ui->Get<QCheckBox>("vmtCheck")->isChecked());

        QVERIFY(!ui->Get<QCheckBox>("quietCompileCheck")->isChecked());
        QCOMPARE(ui->Get<QLineEdit>("texturePathBox")->text(), bricks);
        QCOMPARE(ui->Get<QLineEdit>("blendedPathBox")->text(), beach);
        // Only the text of the texture box was cleared. Its entries are still the three files of
        // bricks: .hidden, wall.tga and wall_normal.tga.
        QCOMPARE(ui->Get<QComboBox>("baseTextureBox")->count(), 3);
        // The number of entries in the surface list itself, so it has to change here when that
        // list gains or loses one.
        QCOMPARE(ui->Get<QComboBox>("surfaceComboBox")->count(), 42);
    }

    void setMaterialPathListsTheFolderFiles()
    {
        // The two kinds of box differ: choosing a folder keeps the text of a bump map box, which
        // may name a file in another folder, but empties the base texture boxes.
        ui->Get<QComboBox>("bumpMapBox")->setEditText(QStringLiteral("beach/rock_normal"));
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("old.tga"));
        ui->browseFolder->Pick(bricks);
        // Clicks the real button, so the connection to its handler is tested too. Most other tests
        // call button2_Click() directly.
        ui->Get<QAbstractButton>("SetMaterialPathButton")->click();

        const QStringList expected{".hidden", "wall.tga", "wall_normal.tga"};
        for (const char* name : kTextureLists)
            QCOMPARE(Items(ui->Get<QComboBox>(name)), expected);
        QCOMPARE(ui->Get<QComboBox>("baseTextureBox")->currentText(), QString());
        QCOMPARE(ui->Get<QComboBox>("baseTexture2Box")->currentText(), QString());
        QCOMPARE(ui->Get<QComboBox>("bumpMapBox")->currentText(), QStringLiteral("beach/rock_normal"));
        QCOMPARE(ui->Get<QLineEdit>("texturePathBox")->text(), bricks);
        QCOMPARE(ui->window->StatusText(), QStringLiteral("Material Path has been set."));
        QCOMPARE(ui->window->TrayText(), QStringLiteral("Material Path has been set."));
    }

    void typedMaterialPathListsThatFolder_data()
    {
        // The two ways to finish an edit must act alike, so both rows run the same steps.
        QTest::addColumn<bool>("enter");  // or leaving the box
        QTest::newRow("Enter") << true;
        QTest::newRow("leaving the box") << false;
    }

    // A path typed into the box lists its folder as Set Material Path does,
    // so that the lists show what Compile will use; one that is no folder
    // says so and leaves the lists be.
    void typedMaterialPathListsThatFolder()
    {
        QFETCH(bool, enter);
        // Starts from a listed folder, so that the change to beach, and later the lists left as
        // they were, can be told from lists that were never filled.
        ui->browseFolder->Pick(bricks);
        ui->window->button2_Click();
        // Focus changes and key events only work reliably in the active window, and the platform
        // activates it with a delay. Without the wait, leaving the box might not be noticed.
        ui->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui->window.get()));
        auto* path = ui->Get<QLineEdit>("texturePathBox");
        auto* base = ui->Get<QComboBox>("baseTextureBox");
        // Selecting all first makes the keys replace the old path instead of adding to it. With
        // Enter the focus stays in the path box; otherwise moving it to another box ends the edit.
        const auto type = [&](const QString& text) {
            path->setFocus();
            path->selectAll();
            QTest::keyClicks(path, text);
            if (enter)
                QTest::keyClick(path, Qt::Key_Return);
            else
                ui->Get<QLineEdit>("keyWordBox")->setFocus();
        };
        // Choosing bricks already showed the same message. Clearing it proves that the one checked
        // below comes from the typed path.
        ui->Get<QStatusBar>("statusBar")->clearMessage();
        type(beach);
        for (const char* name : kTextureLists)
            QCOMPARE(Items(ui->Get<QComboBox>(name)), (QStringList{"sand.tga", "wetsand.tga"}));
        QCOMPARE(path->text(), beach);
        QCOMPARE(ui->window->StatusText(), QStringLiteral("Material Path has been set."));

        // The folder listed already, typed again: the texture typed stays.
        base->setEditText(QStringLiteral("sand.tga"));
        // The added slash spells the same folder differently. Listing it afresh would empty the
        // base texture box, so the text that stays shows that the folder was recognised as the one
        // already listed.
        type(beach + QStringLiteral("/"));
        QCOMPARE(base->currentText(), QStringLiteral("sand.tga"));
        QVERIFY(ui->messages->messages.isEmpty());

        const QString missing = temp.filePath(QStringLiteral("materialsrc/missing"));
        // The refused path stays in its box for the user to correct, while the lists still show
        // beach. Path and lists may differ after such a failure.
        type(missing);
        QCOMPARE(ui->messages->messages,
                 (QList<QPair<QString, QString>>{{"\"" + missing + "\" is not a folder.", "Application Error"}}));
        QCOMPARE(Items(base), (QStringList{"sand.tga", "wetsand.tga"}));
        QCOMPARE(path->text(), missing);
    }

    // Every list holds only the last folder's names, once each; the bump map
    // texts stay as typed.
    void anotherFolderReplacesEveryList()
    {
        ui->browseFolder->Pick(bricks);
        ui->window->button2_Click();
        // Typed between the two choices, so the second listing has a text it could wrongly drop.
        ui->Get<QComboBox>("bumpMap2Box")->setEditText(QStringLiteral("typed_normal"));
        ui->browseFolder->Pick(beach);
        ui->window->button2_Click();
        const QStringList expected{"sand.tga", "wetsand.tga"};
        for (const char* name : kTextureLists)
            QCOMPARE(Items(ui->Get<QComboBox>(name)), expected);
        QCOMPARE(ui->Get<QComboBox>("bumpMap2Box")->currentText(), QStringLiteral("typed_normal"));

        // The same folder once more: two entries, not four, shows that the old ones are removed
        // before the new ones go in.
        ui->browseFolder->Pick(beach);
        ui->window->button2_Click();
        QCOMPARE(ui->Get<QComboBox>("bumpMapBox")->count(), 2);
    }

    void emptyFolderEmptiesEveryList()
    {
        // An empty folder is a valid choice and no failure: the lists go from three entries to
        // none and the path is still set.
        const QString empty = temp.filePath(QStringLiteral("materialsrc/empty"));
        QDir().mkpath(empty);
        ui->browseFolder->Pick(bricks);
        ui->window->button2_Click();
        ui->browseFolder->Pick(empty);
        ui->window->button2_Click();
        for (const char* name : kTextureLists)
            QCOMPARE(ui->Get<QComboBox>(name)->count(), 0);
        QCOMPARE(ui->Get<QLineEdit>("texturePathBox")->text(), empty);
    }

    void cancellingTheMaterialChooserChangesNothing()
    {
        ui->browseFolder->Pick(bricks);
        ui->window->button2_Click();
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        // Differs from the folder listed, so that a cancel which wrote the earlier choice back
        // would be noticed.
        ui->Get<QLineEdit>("texturePathBox")->setText(QStringLiteral("typed path"));
        ui->Get<QStatusBar>("statusBar")->clearMessage();  // a status text the cancel must not replace
        ui->browseFolder->Cancel();
        ui->window->button2_Click();

        // The chooser has to have opened a second time. Otherwise the unchanged form would prove
        // nothing about cancelling.
        QCOMPARE(ui->browseFolder->shown, 2);
        QCOMPARE(ui->Get<QComboBox>("baseTextureBox")->currentText(), QStringLiteral("wall.tga"));
        QCOMPARE(ui->Get<QComboBox>("bumpMapBox")->count(), 3);
        QCOMPARE(ui->Get<QLineEdit>("texturePathBox")->text(), QStringLiteral("typed path"));
        QCOMPARE(ui->window->StatusText(), QString());
        // Only the status bar was cleared above, so the tray still has the text from the first
        // choice.
        QCOMPARE(ui->window->TrayText(), QStringLiteral("Material Path has been set."));
        QVERIFY(ui->messages->messages.isEmpty());
    }

    void unreadableFolderOnlyShowsTheFailure_data()
    {
        QTest::addColumn<QString>("folder");
        // Only the paths are put together here; init() makes bricks/wall.tga before each row runs.
        QTest::newRow("missing") << temp.filePath(QStringLiteral("materialsrc/missing"));
        QTest::newRow("a file") << temp.filePath(QStringLiteral("materialsrc/bricks/wall.tga"));
    }

    void unreadableFolderOnlyShowsTheFailure()
    {
        QFETCH(QString, folder);
        ui->browseFolder->Pick(bricks);
        ui->window->button2_Click();
        ui->Get<QComboBox>("baseTextureBox")->setEditText(QStringLiteral("wall.tga"));
        // A valid folder is listed first, so there are a path, a text and three entries that the
        // failed choice must leave untouched.
        ui->browseFolder->Pick(folder);
        ui->window->button2_Click();

        QCOMPARE(ui->messages->messages.size(), 1);
        QCOMPARE(ui->messages->messages[0].second, QStringLiteral("Application Error"));
        // The wording is left open, but the message has to name the folder that failed.
        QVERIFY(ui->messages->messages[0].first.contains(folder));
        QCOMPARE(ui->Get<QLineEdit>("texturePathBox")->text(), bricks);
        QCOMPARE(ui->Get<QComboBox>("baseTextureBox")->currentText(), QStringLiteral("wall.tga"));
        for (const char* name : kTextureLists)
            QCOMPARE(ui->Get<QComboBox>(name)->count(), 3);
    }

    // Files that come, go or are renamed in the listed folder show in every
    // list, in order, without choosing the folder again; typed texts stay.
    void theListedFolderIsWatched_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("renamed");  // the removed file becomes the added one
        QTest::addColumn<QStringList>("expected");
        // The new names go to both ends: "Brick.tga" sorts before "wall.tga" and "zz.tga" after
        // it. Names merely appended would fail.
        QTest::newRow("added") << QStringList{"Brick.tga", "zz.tga"} << QString() << false
                               << QStringList{"Brick.tga", "wall.tga", "wall_normal.tga", "zz.tga"};
        QTest::newRow("removed") << QStringList{} << "wall.tga" << false << QStringList{"wall_normal.tga"};
        QTest::newRow("renamed") << QStringList{"stone.tga"} << "wall.tga" << true
                                 << QStringList{"stone.tga", "wall_normal.tga"};
    }

    void theListedFolderIsWatched()
    {
        QFETCH(QStringList, added);
        QFETCH(QString, removed);
        QFETCH(bool, renamed);
        QFETCH(QStringList, expected);
        // The row's tag makes a folder for each row, such as watched/added and watched/renamed.
        // The temporary folder is shared, so rows using one folder would find each other's files.
        const QString folder = temp.filePath(QStringLiteral("watched/") + QTest::currentDataTag());
        MakeFiles(folder, {QStringLiteral("wall.tga"), QStringLiteral("wall_normal.tga")});
        ui->browseFolder->Pick(folder);
        ui->window->button2_Click();
        auto* base = ui->Get<QComboBox>("baseTextureBox");
        base->setEditText(QStringLiteral("typed.tga"));
        // A cursor in the middle of the text shows whether the box was left alone. Setting the
        // same text again would move it to the end, from 2 to 9 for "typed.tga".
        base->lineEdit()->setCursorPosition(2);
        ui->Get<QComboBox>("bumpMap2Box")->setEditText(QStringLiteral("beach/rock_normal"));

        const QDir dir(folder);
        // A rename is one step: the file that goes becomes the one that comes, so the added name
        // must not be created again below.
        if (renamed)
            QVERIFY(QFile::rename(dir.filePath(removed), dir.filePath(added.first())));
        else if (!removed.isEmpty())
            QVERIFY(QFile::remove(dir.filePath(removed)));
        if (!renamed)
            MakeFiles(folder, added);

        // News of a change arrives through the event loop, and two added files may be reported one
        // after the other. QTRY_COMPARE runs the loop until the final list is there or its time is
        // up.
        for (const char* name : kTextureLists)
            QTRY_COMPARE(Items(ui->Get<QComboBox>(name)), expected);
        // Here the base texture text stays, unlike after choosing a folder: a change on disk must
        // not take away what the user is typing.
        QCOMPARE(base->currentText(), QStringLiteral("typed.tga"));
        QCOMPARE(base->lineEdit()->cursorPosition(), 2);
        QCOMPARE(ui->Get<QComboBox>("bumpMap2Box")->currentText(), QStringLiteral("beach/rock_normal"));
        QCOMPARE(ui->Get<QComboBox>("baseTexture2Box")->currentText(), QString());
        QCOMPARE(ui->Get<QLineEdit>("texturePathBox")->text(), folder);
        QVERIFY(ui->messages->messages.isEmpty());
    }

    void onlyTheLastListedFolderIsWatched()
    {
        ui->browseFolder->Pick(bricks);
        ui->window->button2_Click();
        ui->browseFolder->Pick(beach);
        ui->window->button2_Click();
        // The folder listed before is changed first, then the current one. Once dune.tga shows,
        // the exact comparison also rules out that not_listed.tga got into the list.
        MakeFiles(bricks, {QStringLiteral("not_listed.tga")});
        MakeFiles(beach, {QStringLiteral("dune.tga")});
        QTRY_COMPARE(Items(ui->Get<QComboBox>("baseTextureBox")), (QStringList{"dune.tga", "sand.tga", "wetsand.tga"}));
        // Put back as it was, because init() adds its files but never removes others, and later
        // tests count on three names in bricks and two in beach.
        QVERIFY(QFile::remove(QDir(bricks).filePath(QStringLiteral("not_listed.tga"))));
        QVERIFY(QFile::remove(QDir(beach).filePath(QStringLiteral("dune.tga"))));
    }

    // The lists keep the names they had; no message pops up out of the blue.
    void aWatchedFolderThatGoesAwayLeavesTheLists()
    {
        const QString folder = temp.filePath(QStringLiteral("watched/gone"));
        MakeFiles(folder, {QStringLiteral("wall.tga")});
        ui->browseFolder->Pick(folder);
        ui->window->button2_Click();
        // The watch is found by its type among the window's children, so this test relies on the
        // window owning it.
        auto* watch = ui->window->findChild<FolderWatch*>();
        QVERIFY(watch);
        // The spy has to exist before the folder goes, or the signal could be missed.
        QSignalSpy changes(watch, &FolderWatch::Changed);
        QVERIFY(QDir(folder).removeRecursively());
        // Without this wait the checks below would pass simply because the window had not heard of
        // the removal yet.
        QTRY_VERIFY(changes.count() > 0);
        for (const char* name : kTextureLists)
            QCOMPARE(Items(ui->Get<QComboBox>(name)), QStringList{"wall.tga"});
        QVERIFY(ui->messages->messages.isEmpty());
    }

    // Typing in a texture box suggests the listed files that start so, case
    // and all; what was typed stays the text.
    void typingSuggestsListedFiles_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("suggested");
        // "wal" starts both wall.tga and wall_normal.tga, "wall_" only the second. "WAL" starts
        // neither, since case counts here although the sorting ignores it.
        QTest::newRow("two") << "wal" << 2;
        QTest::newRow("one") << "wall_" << 1;
        QTest::newRow("other case") << "WAL" << 0;
    }

    void typingSuggestsListedFiles()
    {
        QFETCH(QString, typed);
        QFETCH(int, suggested);
        ui->browseFolder->Pick(bricks);
        ui->window->button2_Click();
        auto* box = ui->Get<QComboBox>("baseTextureBox");
        ui->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui->window.get()));
        box->setFocus();
        // Focus may arrive a little later than it is asked for, and a completer opens its list
        // only for a line edit that has the focus.
        QTRY_VERIFY(box->hasFocus());
        // Real key presses are needed: a completer reacts to text the user edits, not to text set
        // by code such as setEditText().
        QTest::keyClicks(box->lineEdit(), typed);
        QCOMPARE(box->completer()->completionCount(), suggested);
        // The count alone does not show that the user sees anything. The list has to be open when
        // there are suggestions and stay closed when there are none.
        QCOMPARE(box->completer()->popup()->isVisible(), suggested > 0);
        // Completing in place would have turned "wal" into "wall.tga", and that is what a compile
        // would then take.
        QCOMPARE(box->currentText(), typed);
    }

    void chooserWithoutAFolderSetsAnEmptyPath()
    {
        ui->Get<QLineEdit>("texturePathBox")->setText(QStringLiteral("typed"));
        // Accepted, but with no folder, which is not the same as Cancel: the typed path is
        // emptied, the lists hold nothing and the usual message still appears.
        ui->browseFolder->Pick(QString());
        ui->window->button2_Click();
        QCOMPARE(ui->Get<QLineEdit>("texturePathBox")->text(), QString());
        QCOMPARE(ui->Get<QComboBox>("baseTextureBox")->count(), 0);
        QCOMPARE(ui->window->StatusText(), QStringLiteral("Material Path has been set."));
    }

    void setOutputDirectory()
    {
        ui->vmtFolder->Pick(beach);
        ui->Get<QAbstractButton>("button2")->click();
        const QString set = QStringLiteral("Output directory for blended .vmt file creation has been set.");
        QCOMPARE(ui->Get<QLineEdit>("blendedPathBox")->text(), beach);
        QCOMPARE(ui->window->StatusText(), set);
        QCOMPARE(ui->window->TrayText(), set);

        // Cancelling keeps the folder, also one typed since.
        ui->Get<QLineEdit>("blendedPathBox")->setText(QStringLiteral("typed"));
        ui->vmtFolder->Cancel();
        ui->window->button2_Click_1();
        QCOMPARE(ui->Get<QLineEdit>("blendedPathBox")->text(), QStringLiteral("typed"));
        // Two openings show that the second click reached the chooser and that Cancel, not a
        // skipped dialog, kept the typed folder.
        QCOMPARE(ui->vmtFolder->shown, 2);
    }

    // Menu entries carry no status tips: hovering one must leave the text.
    void hoveringAMenuKeepsTheStatusText()
    {
        ui->vmtFolder->Pick(beach);
        ui->window->button2_Click_1();
        // Qt sends an empty tip when the pointer is over an action that has none, and a
        // QMainWindow by default shows it in the status bar, which wipes the text there. Sending
        // the event directly avoids having to move a pointer.
        QStatusTipEvent tip{QString()};
        QApplication::sendEvent(ui->window.get(), &tip);
        QCOMPARE(ui->window->StatusText(),
                 QStringLiteral("Output directory for blended .vmt file creation has been set."));
    }

    void choosersLiveAsLongAsTheWindow()
    {
        ui->browseFolder->Pick(bricks);
        ui->window->button2_Click();
        // After Pick and then Cancel, SelectedPath still has the first folder, so a new dialog
        // starts where the user last was.
        ui->browseFolder->Cancel();
        ui->window->button2_Click();
        QCOMPARE(ui->browseFolder->SelectedPath(), bricks);  // the same chooser, holding the last choice
    }

    void aboutOpensModallyOverTheWindow()
    {
        QString title;
        QWidget* parent = nullptr;
        // Has to be set up before the trigger below, which returns only once the dialog is closed.
        // The values are copied out because the dialog may be gone by then, and a failing check in
        // here would leave only this function.
        WhenModalShows([&](QWidget* modal) {
            title = modal->windowTitle();
            parent = modal->parentWidget();
            modal->close();
        });
        ui->window->findChild<QAction*>(QStringLiteral("menuItem2"))->trigger();
        QCOMPARE(title, QStringLiteral("About Matwright"));
        QCOMPARE(parent, ui->window.get());
    }

    void exitClosesTheWindow()
    {
        // Makes sure there is a visible window to close; otherwise the last check could pass
        // without Exit doing anything.
        QVERIFY(ui->window->isVisible());
        ui->window->findChild<QAction*>(QStringLiteral("exitMenuItem"))->trigger();
        QVERIFY(!ui->window->isVisible());
    }

private:
    std::unique_ptr<TestWindow> ui;
    // Made once with the test object and not renewed between tests, unlike the window.
    QTemporaryDir temp;
    QString bricks;
    QString beach;
};

QTEST_MAIN(Form1CommandsTest)
#include "tst_form1_commands.moc"
