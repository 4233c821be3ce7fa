// The main window as it opens: controls, captions, lists, tooltips, start
// values, geometry and look.
#include "UiTestSupport.h"
#include "startup/WidgetLook.h"
#include "widgets/ClassicGroupBox.h"
#include "widgets/FlatButton.h"
#include "widgets/HotTrackTabWidget.h"
#include "widgets/PictureBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>

namespace {

// The vocabulary as the window must offer it, written out independently.
const char* const kShaders =
    "alienscale basetimeslightmaptimesdetail basetimeslightmapwet basetimesmod2xenvmap bloom blurfilterx "
    "blurfiltery cable camo cloud debugbumpedlightmap debugbumpedvertexlit debugfbtexture debuglightingonly "
    "debuglightmap debugluxels debugmodifyvertex debugnormalmap debugunlit debugvertexlit "
    "decalBaseTimesLightmapAlphaBlendSelfillum decalmodulate downsample eyeball eyes fillrate gooinglass "
    "internalframesync jellyfish jojirium lightmappedgeneric lightmappedtwotexture "
    "modeladditivetransEnvMapwithMaskedTexture modulate overlay_fit particlesphere predator reflecttexture refract "
    "shadow shadowbuild shadowmodel showdestalpha skyfog sprite teeth translucentlightmap unlitgeneric "
    "unlittwotexture vertexlitgeneric vertexnormals volumetricfog water watersurfacebottom wireframe "
    "worldtwotextureblend worldvertexalpha worldvertextransition writeZ yuv";
// Each literal piece but the last ends in a space. The compiler joins the pieces without adding
// anything, so a missing space would fuse the last word of one row with the first word of the
// next. lists() expects 42 entries here, in this order.
const char* const kSurfaces =
    "default solidmetal Metal_Box metal slipperymetal metalgrate metalvent metalpanel dirt mudslipperyslime grass "
    "tile WoodWood_lowdensity Wood_Box Wood_Crate Wood_Plank Wood_Solid Wood_Furniture Wood_Panel water slime "
    "quicksand wade ladder glass computer concrete rock porcelain boulder gravel brick concrete_block chainlink "
    "chain flesh bloodyflesh alienflesh armorflesh watermelon snow ice";

// Splits on every single space and keeps empty parts, so a doubled space in a vocabulary would
// yield an empty entry and make the comparison in lists() fail.
QStringList Words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

// Collects the item texts in index order, so comparing the result with Words() checks the order of
// the entries as well as their presence.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Tries one base class after another, because captions live in text() for labels, buttons and
// actions but in title() for groups and menus. QAbstractButton covers check boxes and push buttons
// alike. A null or unsupported object falls through to the marker at the end.
QString CaptionOf(QObject* object)
{
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(object))
        return group->title();
    if (auto* action = qobject_cast<QAction*>(object))
        return action->text();
    if (auto* menu = qobject_cast<QMenu*>(object))
        return menu->title();
    // A visible marker rather than an empty string, so a control of an unexpected type shows up
    // clearly in the failed comparison.
    return QStringLiteral("<no caption>");
}

// The font a control shows its caption in.
QFont CaptionFont(QWidget* control)
{
    // A group's title has a font of its own, separate from the one its children show: groupBox4 is
    // expected to be bold while texturePathBox inside it is not. The title font therefore has to
    // be asked for explicitly.
    if (auto* group = qobject_cast<ClassicGroupBox*>(control))
        return group->TitleFont();
    // The tab captions are drawn by the tab bar, so its font counts and not that of the tab widget
    // around it.
    if (auto* tabs = qobject_cast<QTabWidget*>(control))
        return tabs->tabBar()->font();
    return control->font();
}

// Paints the widget into an image and reads one pixel, which tests what is really drawn and not
// just what the palette says. The point is given in the widget's own logical coordinates.
QColor PixelOf(QWidget* widget, QPoint at)
{
    // The grabbed image is in device pixels, so the logical point has to be scaled. At a ratio of
    // 2, the point (8, 0) is read at (16, 0).
    return widget->grab().toImage().pixelColor(at * widget->devicePixelRatioF());
}

}  // namespace

// One window is built in initTestCase() and shared by the tests, which Qt Test runs in the order
// they are declared. Checks of the start state therefore need earlier tests to leave the controls
// untouched, and a test that types or hovers has to undo its change. Each slot ending in _data
// fills the table for the slot of the same name, and the row name doubles as the object name of
// the control to look up.
class Form1LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PrepareTestApplication();
        ui = std::make_unique<TestWindow>();
        ui->window->show();
        // Frame position and painted pixels mean something only once the window is on screen. If
        // this check fails, Qt Test runs none of the test functions.
        QVERIFY(QTest::qWaitForWindowExposed(ui->window.get()));
    }

    void windowFrame()
    {
        Form1* window = ui->window.get();
        QCOMPARE(window->windowTitle(), QStringLiteral("Matwright"));
        // The icons come right after the first paint.
        QTRY_VERIFY(!window->windowIcon().isNull());
        // Read once, without a retry, so the tray icon has to be in place by the time the window
        // icon is seen.
        QVERIFY(!window->findChild<QSystemTrayIcon*>(QStringLiteral("trayIcon"))->icon().isNull());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        // Equal minimum and maximum sizes are what make the window impossible to resize.
        QCOMPARE(window->minimumSize(), window->maximumSize());

        // Client area 674 x 459 below the menu bar, the status bar along its bottom.
        QWidget* client = window->centralWidget();
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, so one is added
        // to get the first row below the menu bar. A bar 22 high at the top has bottom 21, and the
        // client area starts at 22.
        const int menuBottom = window->menuBar()->geometry().bottom() + 1;
        // The expected rows are relative to the menu bar because its height depends on the style
        // and font. The 459 rows below it are split into 437 for the central widget and 22 for the
        // status bar.
        QCOMPARE(client->geometry(), QRect(0, menuBottom, 674, 437));
        auto* status = ui->Get<QStatusBar>("statusBar");
        QCOMPARE(status->geometry(), QRect(0, menuBottom + 437, 674, 22));
        QCOMPARE(window->size(), QSize(674, menuBottom + 459));
        QVERIFY(!status->isSizeGripEnabled());
        QCOMPARE(window->StatusText(), QString());
        QCOMPARE(window->TrayText(), QStringLiteral("Matwright is Running"));

        const QPoint centre = window->screen()->availableGeometry().center();
        // The frame is measured with its title bar and borders. The distance is the sum of the
        // horizontal and vertical offsets, and 2 leaves room for rounding when odd sizes are
        // halved.
        QVERIFY2((window->frameGeometry().center() - centre).manhattanLength() <= 2, "window opens centred");
    }

    // Positions are relative to the parent widget, so each row names the parent too. The same
    // rectangle under another parent would be a different place in the window.
    void geometry_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("expected");
        auto row = [](const char* name, const char* parent, int x, int y, int w, int h) {
            QTest::newRow(name) << QString::fromLatin1(parent) << QRect(x, y, w, h);
        };
        row("pictureBox1", "clientArea", -8, 0, 704, 50);
        // Wider than the client area on purpose of the expected layout: it runs from x = -8 to
        // 696, so a 674 wide client area cuts off 8 columns on the left and 22 on the right.
        row("groupBox4", "clientArea", 8, 56, 496, 64);
        row("groupBox5", "clientArea", 512, 56, 152, 64);
        row("tabControl1", "clientArea", 8, 128, 656, 272);
        row("clearBtn", "clientArea", 472, 408, 88, 24);
        row("button1", "clientArea", 568, 408, 88, 23);
        row("texturePathBox", "groupBox4", 8, 16, 328, 21);
        row("SetMaterialPathButton", "groupBox4", 344, 16, 120, 20);
        row("label5", "groupBox4", 8, 40, 416, 16);
        row("vtfCheck", "groupBox5", 16, 16, 104, 24);
        row("vmtCheck", "groupBox5", 16, 32, 128, 24);
        row("groupBox1", "tabPage2", 8, 8, 296, 80);
        row("label1", "groupBox1", 56, 16, 48, 23);
        row("baseTextureBox", "groupBox1", 112, 40, 168, 21);
        // Lies inside the rectangle of groupBox1 (8, 8, 296, 80) yet is a child of the page, not
        // of the group. That makes the two overlapping siblings, whose stacking order is tested
        // separately below.
        row("shaderComboBox", "tabPage2", 120, 24, 168, 21);
        row("bumpMapLabel", "tabPage2", 16, 96, 100, 23);
        row("surfaceComboBox", "tabPage2", 120, 144, 168, 21);
        row("envMapMaskLabel", "tabPage2", 328, 48, 84, 23);
        row("envMapSaturationCheckBox", "tabPage2", 416, 120, 152, 24);
        row("groupBox3", "tabPage1", 8, 8, 632, 72);
        row("quietCompileCheck", "groupBox3", 16, 40, 104, 24);
        row("label10", "groupBox6", 8, 16, 576, 32);
        row("dxt5Box", "groupBox6", 272, 72, 104, 24);
        row("createBlendedCheckBox", "tabPage3", 16, 8, 200, 24);
        row("textureTransformCheckBox", "tabPage3", 264, 8, 296, 24);
        row("button2", "groupBox2", 328, 16, 136, 20);
        row("label8", "tabPage3", 0, 104, 144, 23);
        row("label6", "tabPage3", 40, 128, 100, 23);
        row("bumpMap2Box", "tabPage3", 144, 176, 184, 21);
        row("surfaceProp2Box", "tabPage3", 144, 200, 184, 21);
    }

    void geometry()
    {
        QFETCH(QString, parent);
        QFETCH(QRect, expected);
        // The row name is the object name, so a row with a misspelt name finds no widget and stops
        // at the next check.
        auto* widget = ui->Get<QWidget>(QTest::currentDataTag());
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), expected);
    }

    // The combo box and the group overlap as siblings, so if the group were in front it would
    // cover the box and take its mouse clicks.
    void shaderComboBoxStandsInFrontOfItsGroup()
    {
        auto* page = ui->Get<QWidget>("tabPage2");
        const QObjectList order = page->children();
        // Qt keeps child widgets in stacking order, with later ones in front. indexOf() gives -1
        // for an object that is not a child; the geometry rows check that both have this page as
        // their parent.
        QVERIFY(order.indexOf(ui->Get<QWidget>("shaderComboBox")) > order.indexOf(ui->Get<QWidget>("groupBox1")));
    }

    // Ampersands are part of the expected text: they mark the mnemonic letter, so "&File" checks
    // the keyboard shortcut as well as the word.
    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        const std::pair<const char*, const char*> rows[] = {
            {"groupBox4", "Path to Materialsrc Folder"},
            {"groupBox5", "Options"},
            {"clearBtn", "Clear"},
            {"button1", "Compile"},
            {"SetMaterialPathButton", "Set Material Path"},
            {"label5", "This path must point to the materialsrc or sub directory folder under materialsrc."},
            {"vtfCheck", "Create .vtf"},
            {"vmtCheck", "Create .vtf / .vmt"},
            {"groupBox1", "Required"},
            {"label1", "Shader:"},
            {"label2", "Base Texture:"},
            {"bumpMapLabel", "Bump Map:"},
            {"label4", "Key Words:"},
            {"label3", "Surface Prop:"},
            {"detailLabel", "Detail:"},
            {"label14", "Detail Type:"},
            {"envmapLabel", "EnvMap:"},
            {"envMapMaskLabel", "EnvMapMask:"},
            {"label13", "EnvMapTint:"},
            {"envMapContrastCheckBox", "EnvMapContrast"},
            {"envMapSaturationCheckBox", "EnvMapSaturation"},
            {"translucentCheckBox", "Translucent"},
            {"groupBox3", "Vtex Compile Options"},
            {"label11", "The following parameters can be used by Vtex in the compile process."},
            {"quietCompileCheck", "No Pause"},
            {"groupBox6", "TXT file Compile Options"},
            {"label10",
             "The following are parametes that can be added to the .TXT file created by Matwright prior "
             "to the compile process.  These parametes are then parsed by Vtex.  Highlight over each for "
             "a brief description of its use."},
            {"nolodBox", "$nolod"},
            {"nomipBox", "$nomip"},
            {"clampsBox", "$clamps"},
            {"clamptBox", "$clampt"},
            {"skyboxBox", "$skybox"},
            {"nocompressBox", "$nocompress"},
            {"noniceBox", "$nonice"},
            {"dxt5Box", "$dxt5"},
            {"createBlendedCheckBox", "Create Blended VMT"},
            {"textureTransformCheckBox", "Use Default Base Texture Transform"},
            {"groupBox2", "Blended VMT Output Directory"},
            {"button2", "Set Output Directory"},
            {"label9", "Set this path to the directory you want your file saved."},
            {"label8", "Name of Blended VMT: "},
            {"label6", "Base Texture 2:"},
            {"label7", "Tool Texture:"},
            {"label15", "Bump Map 2:"},
            {"label17", "Surface Prop 2:"},
            {"fileMenuItem", "&File"},
            {"exitMenuItem", "&Exit"},
            {"viewMenuItem", "&View"},
            {"texturePreviewMenuItem", "&Texture Preview"},
            {"helpMenuItem", "&Help"},
            {"menuItem2", "&About"},
        };
        for (const auto& [name, caption] : rows)
            QTest::newRow(name) << QString::fromUtf8(caption);
    }

    void captions()
    {
        QFETCH(QString, caption);
        // Searches for QObject and not QWidget because the table also names menu entries, and a
        // QAction is not a widget.
        QObject* control = ui->window->findChild<QObject*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control);
        QCOMPARE(CaptionOf(control), caption);
    }

    void tabPages()
    {
        auto* tabs = ui->Get<QTabWidget>("tabControl1");
        // Checked before the loop, since widget(i) returns null for an index that has no page.
        QCOMPARE(tabs->count(), 3);
        // The order on screen differs from the numbers in the object names: tabPage2 comes first,
        // so index 0 is "vmt Options".
        const char* pages[][2] = {
            {"tabPage2", "vmt Options"}, {"tabPage1", "Compile Options"}, {"tabPage3", "Blending Options"}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), QString::fromLatin1(pages[i][0]));
            QCOMPARE(tabs->tabText(i), QString::fromLatin1(pages[i][1]));
        }
        QCOMPARE(tabs->currentIndex(), 0);
    }

    void startValues()
    {
        // Just the exceptions are listed. A check box whose name is missing here is expected to
        // start unchecked.
        const QStringList checked{QStringLiteral("vmtCheck"), QStringLiteral("quietCompileCheck"),
                                  QStringLiteral("textureTransformCheckBox")};
        const QList<QCheckBox*> boxes = ui->window->findChildren<QCheckBox*>();
        // The fixed count makes a new check box fail here until its start state has been
        // considered, and it keeps the loop from passing on an empty list.
        QCOMPARE(boxes.size(), 16);
        for (QCheckBox* box : boxes)
            QVERIFY2(box->isChecked() == checked.contains(box->objectName()), qPrintable(box->objectName()));

        for (QLineEdit* box : ui->window->findChildren<QLineEdit*>()) {
            // An editable combo box holds a QLineEdit of its own as a child. Those are skipped
            // because the one in shaderComboBox starts with text; the combo boxes get their own
            // loop below.
            if (!qobject_cast<QComboBox*>(box->parentWidget()))
                QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        }
        for (QComboBox* box : ui->window->findChildren<QComboBox*>()) {
            const bool shader = box->objectName() == QLatin1String("shaderComboBox");
            // The shader box is the one combo box that starts with a value; the others have to
            // show empty text even where their list has entries.
            QCOMPARE(box->currentText(), shader ? QStringLiteral("lightmappedgeneric") : QString());
            QVERIFY2(box->isEditable(), qPrintable(box->objectName()));
        }
    }

    // Needs a second window, because the shared one has already been shown and the moment before
    // loading can no longer be seen there.
    void shaderTextIsSetWhenTheWindowLoads()
    {
        TestWindow fresh;
        auto* shader = fresh.Get<QComboBox>("shaderComboBox");
        QCOMPARE(shader->currentText(), QString());
        fresh.window->show();
        // No event loop runs between show() and this line, so the text has to be set during the
        // show() call itself and not by a later timer or queued call.
        QCOMPARE(shader->currentText(), QStringLiteral("lightmappedgeneric"));
    }

    void lists()
    {
        QCOMPARE(Items(ui->Get<QComboBox>("shaderComboBox")), Words(kShaders));
        // The number is stated apart from the vocabulary, so dropping a word from both the window
        // and the list above is still noticed.
        QCOMPARE(Items(ui->Get<QComboBox>("shaderComboBox")).size(), 60);
        QCOMPARE(Items(ui->Get<QComboBox>("surfaceComboBox")), Words(kSurfaces));
        // Both surface boxes have to offer the same entries in the same order.
        QCOMPARE(Items(ui->Get<QComboBox>("surfaceProp2Box")), Words(kSurfaces));
        QCOMPARE(Items(ui->Get<QComboBox>("surfaceComboBox")).size(), 42);
        QCOMPARE(Items(ui->Get<QComboBox>("envMapBox")), QStringList{QStringLiteral("env_cubemap")});
        // These boxes start without entries, so nothing may fill their lists merely by opening the
        // window.
        for (const char* name : {"baseTextureBox", "bumpMapBox", "baseTexture2Box", "bumpMap2Box"})
            QCOMPARE(ui->Get<QComboBox>(name)->count(), 0);
    }

    void toolTips_data()
    {
        QTest::addColumn<QString>("tip");
        // Shared by the rows for clamptBox and clampsBox, which are expected to show the same tip
        // word for word.
        const QString clamp = QStringLiteral(
            "Do not allow the texture to wrap in the S or T coordinate space, respectively. This is most often used "
            "for sprites that are not tiled.");
        // The row for noniceBox goes through fromUtf8() because its apostrophe is the curly one,
        // written as three UTF-8 bytes. A plain ' in the window would not match.
        const std::pair<const char*, QString> rows[] = {
            {"label1", QStringLiteral("Enter the desired Shader from the combo box on the right or type in one of "
                                      "your choosing.")},
            {"label2", QStringLiteral("Enter the name of the .tga file to be compiled and/or the vmt file to be "
                                      "created for.")},
            {"label3", QStringLiteral("Choose the Surface type of the texture.")},
            {"label4", QStringLiteral("Enter any user desired keywords.  Seperate more than one entry with a ','.  "
                                      "Keywords are used to easily find a texture in Hammer.")},
            {"button1", QStringLiteral("Compile your selected file(s).")},
            {"SetMaterialPathButton", QStringLiteral("Set the materialsrc path.")},
            {"vmtCheck", QStringLiteral("Create both .vtf and .vmt files.")},
            {"vtfCheck", QStringLiteral("Create. vtf file.")},
            {"label14", QStringLiteral("Detail Type is linked to your details.vbsp file.  This is used for placing "
                                       "random sprites on your texture.")},
            {"label13", QStringLiteral("(e.g. [ .5 .5 .75] )")},
            {"envmapLabel", QStringLiteral("(e.g. env_cubemap)")},
            {"bumpMapLabel", QStringLiteral("Enter the name of the bumpmap to be used as part of the .vmt file.  Be "
                                            "sure to include the name of the directory.")},
            {"nolodBox", QStringLiteral("Do not use lower quality versions of this texture in lower DirectX "
                                        "versions. Used for non-world graphics such as HUD art.")},
            {"nomipBox", QStringLiteral("Do not make mip-levels for this texture. Used for materials like skyboxes "
                                        "and menu backgrounds.")},
            {"clamptBox", clamp},
            {"skyboxBox", QStringLiteral("Used for compiling skyboxes. This assures the edges match between each "
                                         "facet.")},
            {"clampsBox", clamp},
            {"nocompressBox", QStringLiteral("Do not use compression on this texture. Useful for textures with fine "
                                             "gradation (like light halos).")},
            {"noniceBox", QString::fromUtf8("Do not use NICE filtering on this texture\xE2\x80\x99s lower "
                                            "mip-levels.")},
            {"dxt5Box", QStringLiteral("Use DXT5 compression instead of full compression.")},
            {"quietCompileCheck", QStringLiteral("Checking this option will cause the output window to close after "
                                                 "the compile process.")},
            {"label15", QStringLiteral("(e.g. beach/wetdirt2_normal)")},
            {"label8", QStringLiteral("(e.g. blendeddirt  -This will be the name of your .vmt file.)")},
            {"label7", QStringLiteral("e.g. beach/dirt_tooltexture)")},
            {"label6", QStringLiteral("(e.g. beach/wetdirt)")},
            {"clearBtn", QStringLiteral("Clear all selected options.")},
        };
        for (const auto& [name, tip] : rows)
            QTest::newRow(name) << tip;
    }

    void toolTips()
    {
        QFETCH(QString, tip);
        auto* control = ui->Get<QWidget>(QTest::currentDataTag());
        QVERIFY(control);
        QCOMPARE(control->toolTip(), tip);
    }

    // Complements toolTips(), which can't notice a tip on a control it doesn't list.
    void onlyTheListedControlsHaveToolTips()
    {
        int withTips = 0;
        for (QWidget* widget : ui->window->findChildren<QWidget*>())
            withTips += widget->toolTip().isEmpty() ? 0 : 1;
        // Equals the number of rows in toolTips_data(). A new tip needs both a row there and a
        // higher number here, otherwise one of the two tests misses it or fails.
        QCOMPARE(withTips, 26);
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        const QString tahoma = QStringLiteral("Tahoma");
        QTest::newRow("texturePathBox") << tahoma << false;
        QTest::newRow("shaderComboBox") << tahoma << false;
        QTest::newRow("keyWordBox") << tahoma << false;
        QTest::newRow("label5") << tahoma << false;
        QTest::newRow("label9") << tahoma << false;
        QTest::newRow("label10") << tahoma << false;
        QTest::newRow("label11") << tahoma << false;
        QTest::newRow("statusBar") << tahoma << false;
        QTest::newRow("label1") << tahoma << true;
        QTest::newRow("baseTextureBox") << tahoma << false;  // inside a group
        QTest::newRow("groupBox4") << tahoma << true;
        QTest::newRow("label2") << tahoma << true;
        QTest::newRow("vmtCheck") << tahoma << true;
        QTest::newRow("button1") << tahoma << true;
        QTest::newRow("button2") << tahoma << true;
        QTest::newRow("tabControl1") << tahoma << true;
        QTest::newRow("clearBtn") << QStringLiteral("Microsoft Sans Serif") << true;
    }

    void fonts()
    {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        auto* control = ui->Get<QWidget>(QTest::currentDataTag());
        QVERIFY(control);
        // Goes through CaptionFont() because control->font() is not what group titles and tab
        // captions are drawn in.
        const QFont font = CaptionFont(control);
        // family() returns the family that was asked for, not the one the system substitutes, so
        // this holds on machines where the font is not installed.
        QCOMPARE(font.family(), family);
        QCOMPARE(font.bold(), bold);
        // A font sized in pixels reports -1 here, so this also checks that the size was set in
        // points.
        QCOMPARE(font.pointSizeF(), 8.25);
    }

    void colours()
    {
        QCOMPARE(ui->window->palette().color(QPalette::Window), Look::WhiteSmoke);
        for (const char* name : {"button1", "clearBtn", "SetMaterialPathButton"}) {
            auto* button = ui->Get<FlatButton>(name);
            QVERIFY(button->isFlat());
            // Takes a painted pixel near the top edge, halfway across, so the colour is checked as
            // the button really draws it.
            QCOMPARE(PixelOf(button, {button->width() / 2, 3}), Look::LightGray);
        }
        auto* output = ui->Get<FlatButton>("button2");
        QVERIFY(output->isFlat());
        QCOMPARE(output->Background(), Look::WhiteSmoke);
        for (const char* name : {"tabPage1", "tabPage2", "tabPage3", "label2", "bumpMapLabel"}) {
            auto* widget = ui->Get<QWidget>(name);
            // A palette colour alone paints nothing behind a label or page; the widget fills its
            // background with it only when this flag is set.
            QVERIFY2(widget->autoFillBackground(), name);
            QCOMPARE(widget->palette().color(QPalette::Window), Look::WhiteSmoke);
        }
        auto* page = ui->Get<QFrame>("tabPage2");
        // frameStyle() returns shape and shadow combined in one value, so both are compared at
        // once.
        QCOMPARE(page->frameStyle(), QFrame::Box | QFrame::Plain);
        // A plain frame draws its line in the WindowText colour, which makes this the colour of
        // the page's border.
        QCOMPARE(page->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The box starts at x = -8, so its column 8 is the first one visible at the left edge of
        // the client area. Row 0 is the top border line.
        QCOMPARE(PixelOf(ui->Get<QWidget>("pictureBox1"), {8, 0}), QColor(Qt::black));  // its border
    }

    void bannerIsShown()
    {
        auto* banner = ui->Get<PictureBox>("pictureBox1");
        // The size is taken after division by the pixel ratio, so it has to be 704 x 50 at any
        // screen scaling, the same as the geometry of pictureBox1.
        QCOMPARE(banner->Image().deviceIndependentSize(), QSizeF(704, 50));
        QVERIFY(banner->HasBorder());
        // The raw pixels the window draws are those of the rendered picture:
        // rendering the artwork again must not leave them behind.
        const QImage drawn(QStringLiteral(MATWRIGHT_RESOURCES_DIR "/banner.png"));
        // Stops here with a clear failure if the file can't be loaded, before a null image reaches
        // the comparison.
        QVERIFY(!drawn.isNull());
        // Images in different formats never compare equal, even with the same picture in them, so
        // both are brought to one format first.
        QCOMPARE(banner->Image().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // The list contains "metal", and a combo box completes without regard to case by default, so
    // typing "METAL" could come back as the list's spelling. The test confirms the entry with
    // Return and by leaving the field, the two points where a replacement could happen.
    void typedTextIsNeverReplacedByTheList()
    {
        auto* surface = ui->Get<QComboBox>("surfaceComboBox");
        surface->setFocus();
        // With everything selected, the first key replaces whatever the field held instead of
        // adding to it.
        surface->lineEdit()->selectAll();
        QTest::keyClicks(surface, QStringLiteral("METAL"));
        QTest::keyClick(surface, Qt::Key_Return);
        ui->Get<QWidget>("keyWordBox")->setFocus();
        QCOMPARE(surface->currentText(), QStringLiteral("METAL"));
        // An editable combo box by default adds an unknown text to its list on Return; the count
        // shows that this doesn't happen.
        QCOMPARE(surface->count(), 42);
        // Index -1 selects nothing and empties the field, which restores the start state for the
        // shared window.
        surface->setCurrentIndex(-1);
    }

    void tabCaptionsLightUpUnderTheMouse()
    {
        auto* bar = ui->Get<HotTrackTabWidget>("tabControl1")->HotTrackBar();
        const QPoint overSecond = bar->tabRect(1).center();
        // The event is built by hand and delivered straight to the bar, so the result doesn't
        // depend on where the real mouse pointer is.
        QMouseEvent move(QEvent::MouseMove, overSecond, bar->mapToGlobal(overSecond), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QCOMPARE(bar->tabTextColor(1), HotTrackTabBar::HotColour);
        // An invalid colour means that no special colour is set and the tab uses the normal one.
        // Tab 0 has to stay that way while tab 1 is lit.
        QVERIFY(!bar->tabTextColor(0).isValid());
        // Leaving the bar sends no further move event, so the highlight has to be cleared by the
        // leave event itself.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(bar, &leave);
        QVERIFY(!bar->tabTextColor(1).isValid());
    }

    // Destroys the window as the last step of the run, while the application object that widgets
    // depend on still exists.
    void cleanupTestCase() { ui.reset(); }

private:
    std::unique_ptr<TestWindow> ui;
};

// Supplies main() with the application object and runs the slots. The .moc include after it is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(Form1LayoutTest)
#include "tst_form1_layout.moc"
