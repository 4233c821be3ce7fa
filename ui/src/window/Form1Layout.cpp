// The main window's controls: names, positions, sizes, captions, start values,
// lists, tooltips and look.
#include "window/Form1.h"

#include "startup/Artwork.h"
#include "startup/WidgetLook.h"
#include "widgets/FlatButton.h"
#include "widgets/HotTrackTabWidget.h"
#include "widgets/PictureBox.h"
#include "window/Controls.h"
#include "window/Vocabulary.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>

using namespace Controls;

namespace {

// The height includes the status bar: the client widget gets 459 - 22 = 437 pixels, and the menu
// bar's height comes on top.
constexpr QSize kClientSize{674, 459};
constexpr int kStatusBarHeight = 22;

// A page is added to its tab control before it gets its controls: joining
// the window later would send every control a font and palette change, and
// drop-down boxes answer those by building their popups at once.
QFrame* TabPage(QTabWidget* tabs, const char* name, const QString& caption)
{
    // Made without a parent; addTab hands it to the tab control, which then owns it.
    auto* page = new QFrame;
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, caption);
    page->setFrameStyle(QFrame::Box | QFrame::Plain);
    page->setLineWidth(1);
    Look::SetBackground(page, Look::WhiteSmoke);
    return page;
}

// Makes a named button at a position counted from its parent's top left corner; the parent owns
// it. The font is the bold Tahoma, which a caller may replace afterwards, as is done for clearBtn.
FlatButton* Button(QWidget* parent, const char* name, const QString& text, const QColor& background, QPoint at,
                   QSize size)
{
    auto* button = new FlatButton(text, background, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(QRect(at, size));
    button->setFont(Look::Tahoma(true));
    return button;
}

}  // namespace

// Runs once, at the start of the constructor, and gives the control pointers their values. The
// order matters: window font and background first, then containers before their contents, and
// tooltips last. A new control has to be created here or in one of the Build methods before
// anything else uses it.
void Form1::InitializeComponent()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Matwright"));
    // A fixed single border with minimize and close, no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Set while the window has no controls yet, so they inherit the font as they are made and need
    // not be told of a change, which drop-down boxes would answer by building their popups.
    setFont(Look::Tahoma(false));
    Look::SetBackground(this, Look::WhiteSmoke);

    BuildMenus();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    // A fixed size, because everything inside is placed by absolute coordinates and nothing would
    // move on a resize. The lowest control is clearBtn, ending at 408 + 24 = 432 of the 437
    // pixels.
    client->setFixedSize(kClientSize.width(), kClientSize.height() - kStatusBarHeight);
    setCentralWidget(client);
    BuildHeader(client);

    tabControl1 = new HotTrackTabWidget(client);
    tabControl1->setObjectName(QStringLiteral("tabControl1"));
    // Leaves 8 pixels below the header groups, which end at 56 + 64 = 120, and 8 above the
    // buttons: 128 + 272 = 400, and those start at 408.
    tabControl1->setGeometry(8, 128, 656, 272);
    tabControl1->HotTrackBar()->setFont(Look::Tahoma(true));
    // The order of these calls is the order of the tabs, since each adds its page at the end. The
    // numbers in the page names do not follow it: tabPage2 is index 0, tabPage1 is index 1 and
    // tabPage3 is index 2.
    BuildVmtOptionsPage();
    BuildCompileOptionsPage();
    BuildBlendingOptionsPage();
    tabControl1->setCurrentIndex(0);

    clearBtn = Button(client, "clearBtn", QStringLiteral("Clear"), Look::LightGray, {472, 408}, {88, 24});
    // Replaces the bold Tahoma that Button has just set.
    clearBtn->setFont(Look::MicrosoftSansSerif(true));
    button1 = Button(client, "button1", QStringLiteral("Compile"), Look::LightGray, {568, 408}, {88, 23});

    // This member hides QMainWindow's function of the same name, so inside the class statusBar
    // means the pointer. It must be set before SetStatus, StatusText or a compile uses it.
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);
    statusBar->setFixedHeight(kStatusBarHeight);
    setStatusBar(statusBar);

    // The window is exactly its menu bar, client area and status bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Its icon, like the window's, comes once the window is on screen (ShowIcons).
    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setObjectName(QStringLiteral("trayIcon"));
    // The tray text until the first SetStatus replaces it; the status bar itself starts empty.
    trayIcon->setToolTip(QStringLiteral("Matwright is Running"));

    // Comes after all the building, since it calls setToolTip through pointers to controls from
    // the header, the three pages and the buttons above.
    SetToolTips();
}

void Form1::BuildMenus()
{
    // The first call to menuBar creates the bar, and the menus added to it belong to it. An
    // ampersand in a caption marks the letter that opens the entry from the keyboard, such as
    // Alt+F for File.
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenuItem"));
    file->setFont(Look::Tahoma(false));
    exitMenuItem = file->addAction(QStringLiteral("&Exit"));
    exitMenuItem->setObjectName(QStringLiteral("exitMenuItem"));
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("viewMenuItem"));
    view->setFont(Look::Tahoma(false));
    texturePreviewMenuItem = view->addAction(QStringLiteral("&Texture Preview"));
    texturePreviewMenuItem->setObjectName(QStringLiteral("texturePreviewMenuItem"));
    // The shortcut belongs to the action, so it works while the window is active without the menu
    // being opened.
    texturePreviewMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenuItem"));
    help->setFont(Look::Tahoma(false));
    menuItem2 = help->addAction(QStringLiteral("&About"));
    menuItem2->setObjectName(QStringLiteral("menuItem2"));
}

void Form1::BuildHeader(QWidget* client)
{
    pictureBox1 = new PictureBox(client);
    pictureBox1->setObjectName(QStringLiteral("pictureBox1"));
    // Wider than the client area on both sides: it runs from -8 to 696 while the client ends at
    // 674, so the picture's left and right edges are cut off and only the top and bottom ones can
    // be seen.
    pictureBox1->setGeometry(-8, 0, 704, 50);
    pictureBox1->SetImage(Artwork::Banner());
    pictureBox1->SetBorder(true);
    Look::SetBackground(pictureBox1, Look::White);

    groupBox4 = Group(client, "groupBox4", QStringLiteral("Path to Materialsrc Folder"), {8, 56}, {496, 64});
    // Positions inside a group count from the group's corner: {8, 16} in a group at {8, 56} is
    // {16, 72} in the client area.
    texturePathBox = TextBox(groupBox4, "texturePathBox", {8, 16}, {328, 21});
    SetMaterialPathButton = Button(groupBox4, "SetMaterialPathButton", QStringLiteral("Set Material Path"),
                                   Look::LightGray, {344, 16}, {120, 20});
    label5 = NoteLabel(groupBox4, "label5",
                       QStringLiteral("This path must point to the materialsrc or sub directory folder under "
                                      "materialsrc."),
                       {8, 40}, {416, 16});

    groupBox5 = Group(client, "groupBox5", QStringLiteral("Options"), {512, 56}, {152, 64});
    // Nothing in Qt makes the mode boxes exclude one another; the click handlers uncheck the
    // others. The start values must therefore leave just one checked, here vmtCheck, which is also
    // the one that clearBtn_Click goes back to. The rows are 16 apart and the boxes 24 high, so
    // they overlap by 8 pixels, with the later one on top.
    vtfCheck = CheckBox(groupBox5, "vtfCheck", QStringLiteral("Create .vtf"), {16, 16}, false);
    vmtCheck = CheckBox(groupBox5, "vmtCheck", QStringLiteral("Create .vtf / .vmt"), {16, 32}, true, {128, 24});
}

void Form1::BuildVmtOptionsPage()
{
    tabPage2 = TabPage(tabControl1, "tabPage2", QStringLiteral("vmt Options"));
    // Works on a copy of the page's palette, so only the text colour changes and the other colours
    // stay. It is done before the page has controls: they inherit it when made, and no palette
    // change is sent to them later.
    QPalette black = tabPage2->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    tabPage2->setPalette(black);
    QFrame* page = tabPage2;

    groupBox1 = Group(page, "groupBox1", QStringLiteral("Required"), {8, 8}, {296, 80});
    // Labels are right-aligned, so their right edges are what must line up: 56 + 48 and 16 + 88
    // both give 104, which leaves 8 pixels before the field at 112.
    label1 = FieldLabel(groupBox1, "label1", QStringLiteral("Shader:"), {56, 16}, {48, 23});
    label2 = FieldLabel(groupBox1, "label2", QStringLiteral("Base Texture:"), {16, 40}, {88, 23});
    Look::SetBackground(label2, Look::WhiteSmoke);
    // One of the four boxes that FillTextureLists fills from the material folder. Another file box
    // would stay empty until it is added to the list there.
    baseTextureBox = FileDropDown(groupBox1, "baseTextureBox", {112, 40}, {168, 21});
    // On the page, in front of the group, inside its frame right of "Shader:".
    shaderComboBox = DropDown(page, "shaderComboBox", {120, 24}, {168, 21}, ShaderNames());
    // Its position counts from the page, not the group. The group starts at {8, 8}, so
    // baseTextureBox at {112, 40} lies at {120, 48} on the page, exactly under this box at {120,
    // 24}.
    shaderComboBox->raise();

    bumpMapLabel = FieldLabel(page, "bumpMapLabel", QStringLiteral("Bump Map:"), {16, 96});
    Look::SetBackground(bumpMapLabel, Look::WhiteSmoke);
    bumpMapBox = FileDropDown(page, "bumpMapBox", {120, 96}, {168, 21});
    label4 = FieldLabel(page, "label4", QStringLiteral("Key Words:"), {40, 120}, {72, 23});
    keyWordBox = TextBox(page, "keyWordBox", {120, 120}, {168, 21});
    label3 = FieldLabel(page, "label3", QStringLiteral("Surface Prop:"), {24, 144}, {88, 23});
    // Starts with no text, as the other drop-down boxes do; only the shader gets a value, from
    // Form1_Load when the window is first shown.
    surfaceComboBox = DropDown(page, "surfaceComboBox", {120, 144}, {168, 21}, SurfacePropertyNames());
    detailLabel = FieldLabel(page, "detailLabel", QStringLiteral("Detail:"), {16, 168});
    detailBox = TextBox(page, "detailBox", {120, 168}, {168, 21});
    label14 = FieldLabel(page, "label14", QStringLiteral("Detail Type:"), {16, 192});
    detailTypeBox = TextBox(page, "detailTypeBox", {120, 192}, {168, 21});

    envmapLabel = FieldLabel(page, "envmapLabel", QStringLiteral("EnvMap:"), {312, 24});
    // The list is a suggestion of one entry; the box is editable, so another name can be typed,
    // and Text returns what is typed.
    envMapBox = DropDown(page, "envMapBox", {416, 24}, {168, 21}, {QStringLiteral("env_cubemap")});
    // Starts further right but is narrower, so it ends where its neighbours do: 328 + 84 and 312 +
    // 100 are both 412.
    envMapMaskLabel = FieldLabel(page, "envMapMaskLabel", QStringLiteral("EnvMapMask:"), {328, 48}, {84, 23});
    envMapMaskBox = TextBox(page, "envMapMaskBox", {416, 48}, {168, 21});
    label13 = FieldLabel(page, "label13", QStringLiteral("EnvMapTint:"), {312, 72});
    envMapTintBox = TextBox(page, "envMapTintBox", {416, 72}, {168, 21});
    // These two captions are given more room than the default width of 104 pixels, which is kept
    // for the shorter one below.
    envMapContrastCheckBox =
        CheckBox(page, "envMapContrastCheckBox", QStringLiteral("EnvMapContrast"), {416, 96}, false, {136, 24});
    envMapSaturationCheckBox =
        CheckBox(page, "envMapSaturationCheckBox", QStringLiteral("EnvMapSaturation"), {416, 120}, false, {152, 24});
    translucentCheckBox = CheckBox(page, "translucentCheckBox", QStringLiteral("Translucent"), {416, 144}, false);
}

void Form1::BuildCompileOptionsPage()
{
    tabPage1 = TabPage(tabControl1, "tabPage1", QStringLiteral("Compile Options"));
    QFrame* page = tabPage1;

    groupBox3 = Group(page, "groupBox3", QStringLiteral("Vtex Compile Options"), {8, 8}, {632, 72});
    label11 = NoteLabel(groupBox3, "label11",
                        QStringLiteral("The following parameters can be used by Vtex in the compile process."), {8, 16},
                        {448, 23});
    // Starts checked, and clearBtn_Click does not touch it, so the user's choice outlasts a Clear.
    quietCompileCheck = CheckBox(groupBox3, "quietCompileCheck", QStringLiteral("No Pause"), {16, 40}, true);

    groupBox6 = Group(page, "groupBox6", QStringLiteral("TXT file Compile Options"), {8, 88}, {632, 136});
    label10 = NoteLabel(groupBox6, "label10",
                        QStringLiteral("The following are parametes that can be added to the .TXT file created by "
                                       "Matwright prior to the compile process.  These parametes are then parsed by "
                                       "Vtex.  Highlight over each for a brief description of its use."),
                        {8, 16}, {576, 32});
    // A grid filled column by column: columns at 16, 144 and 272, rows at 48, 72 and 96. The
    // default width of 104 leaves 24 pixels between columns, and the cell at {272, 96} is free. A
    // further box also needs a case in CheckState to be read and a place in clearBtn_Click's list
    // to be reset.
    nolodBox = CheckBox(groupBox6, "nolodBox", QStringLiteral("$nolod"), {16, 48}, false);
    nomipBox = CheckBox(groupBox6, "nomipBox", QStringLiteral("$nomip"), {16, 72}, false);
    clampsBox = CheckBox(groupBox6, "clampsBox", QStringLiteral("$clamps"), {16, 96}, false);
    clamptBox = CheckBox(groupBox6, "clamptBox", QStringLiteral("$clampt"), {144, 48}, false);
    skyboxBox = CheckBox(groupBox6, "skyboxBox", QStringLiteral("$skybox"), {144, 72}, false);
    nocompressBox = CheckBox(groupBox6, "nocompressBox", QStringLiteral("$nocompress"), {144, 96}, false);
    noniceBox = CheckBox(groupBox6, "noniceBox", QStringLiteral("$nonice"), {272, 48}, false);
    dxt5Box = CheckBox(groupBox6, "dxt5Box", QStringLiteral("$dxt5"), {272, 72}, false);
}

void Form1::BuildBlendingOptionsPage()
{
    tabPage3 = TabPage(tabControl1, "tabPage3", QStringLiteral("Blending Options"));
    QFrame* page = tabPage3;

    // The third mode box, exclusive with vtfCheck and vmtCheck although it sits on another page.
    // It starts unchecked because vmtCheck holds the starting mode.
    createBlendedCheckBox =
        CheckBox(page, "createBlendedCheckBox", QStringLiteral("Create Blended VMT"), {16, 8}, false, {200, 24});
    // Checked is the resting state of this box: clearBtn_Click sets it again where it unchecks
    // most others.
    textureTransformCheckBox =
        CheckBox(page, "textureTransformCheckBox", QStringLiteral("Use Default Base Texture Transform"), {264, 8}, true,
                 {296, 24});

    groupBox2 = Group(page, "groupBox2", QStringLiteral("Blended VMT Output Directory"), {16, 32}, {472, 64});
    // Filled by typing or by button2_Click_1, and read as TextInput::OutputFolder. A Clear leaves
    // it as it is, like the material path.
    blendedPathBox = TextBox(groupBox2, "blendedPathBox", {8, 16}, {312, 21});
    button2 =
        Button(groupBox2, "button2", QStringLiteral("Set Output Directory"), Look::WhiteSmoke, {328, 16}, {136, 20});
    label9 = NoteLabel(groupBox2, "label9", QStringLiteral("Set this path to the directory you want your file saved."),
                       {8, 40}, {352, 16});

    // The long caption takes the whole width from the page's edge to the field at 144; the labels
    // below it end at 40 + 100 = 140.
    label8 = FieldLabel(page, "label8", QStringLiteral("Name of Blended VMT: "), {0, 104}, {144, 23});
    blendedNameBox = TextBox(page, "blendedNameBox", {144, 104}, {184, 21});
    label6 = FieldLabel(page, "label6", QStringLiteral("Base Texture 2:"), {40, 128});
    // Setting a new material path empties the text of this box and of baseTextureBox, while the
    // two bump map boxes keep theirs and only get the new list.
    baseTexture2Box = FileDropDown(page, "baseTexture2Box", {144, 128}, {184, 21});
    label7 = FieldLabel(page, "label7", QStringLiteral("Tool Texture:"), {40, 152});
    toolTextureBox = TextBox(page, "toolTextureBox", {144, 152}, {184, 21});
    label15 = FieldLabel(page, "label15", QStringLiteral("Bump Map 2:"), {40, 176});
    bumpMap2Box = FileDropDown(page, "bumpMap2Box", {144, 176}, {184, 21});
    label17 = FieldLabel(page, "label17", QStringLiteral("Surface Prop 2:"), {40, 200});
    surfaceProp2Box = DropDown(page, "surfaceProp2Box", {144, 200}, {184, 21}, SurfacePropertyNames());
}

void Form1::SetToolTips()
{
    // One text for both clamp boxes, so the two cannot drift apart.
    const QString clamp = QStringLiteral(
        "Do not allow the texture to wrap in the S or T coordinate space, respectively. This is most often used for "
        "sprites that are not tiled.");
    // For text fields the tip hangs on the label, so it shows when the mouse rests on the caption
    // and not on the box; check boxes and buttons carry their own. A control left out of the table
    // simply has no tip.
    const std::pair<QWidget*, QString> tips[] = {
        {label1, QStringLiteral("Enter the desired Shader from the combo box on the right or type in one of your "
                                "choosing.")},
        {label2, QStringLiteral("Enter the name of the .tga file to be compiled and/or the vmt file to be created "
                                "for.")},
        {label3, QStringLiteral("Choose the Surface type of the texture.")},
        {label4, QStringLiteral("Enter any user desired keywords.  Seperate more than one entry with a ','.  "
                                "Keywords are used to easily find a texture in Hammer.")},
        {button1, QStringLiteral("Compile your selected file(s).")},
        {SetMaterialPathButton, QStringLiteral("Set the materialsrc path.")},
        {vmtCheck, QStringLiteral("Create both .vtf and .vmt files.")},
        {vtfCheck, QStringLiteral("Create. vtf file.")},
        {label14, QStringLiteral("Detail Type is linked to your details.vbsp file.  This is used for placing random "
                                 "sprites on your texture.")},
        {label13, QStringLiteral("(e.g. [ .5 .5 .75] )")},
        {envmapLabel, QStringLiteral("(e.g. env_cubemap)")},
        {bumpMapLabel, QStringLiteral("Enter the name of the bumpmap to be used as part of the .vmt file.  Be sure "
                                      "to include the name of the directory.")},
        {nolodBox, QStringLiteral("Do not use lower quality versions of this texture in lower DirectX versions. "
                                  "Used for non-world graphics such as HUD art.")},
        {nomipBox, QStringLiteral("Do not make mip-levels for this texture. Used for materials like skyboxes and "
                                  "menu backgrounds.")},
        {clamptBox, clamp},
        {skyboxBox, QStringLiteral("Used for compiling skyboxes. This assures the edges match between each facet.")},
        {clampsBox, clamp},
        {nocompressBox, QStringLiteral("Do not use compression on this texture. Useful for textures with fine "
                                       "gradation (like light halos).")},
        {noniceBox, QStringLiteral("Do not use NICE filtering on this texture\u2019s lower mip-levels.")},
        {dxt5Box, QStringLiteral("Use DXT5 compression instead of full compression.")},
        {quietCompileCheck, QStringLiteral("Checking this option will cause the output window to close after the "
                                           "compile process.")},
        {label15, QStringLiteral("(e.g. beach/wetdirt2_normal)")},
        {label8, QStringLiteral("(e.g. blendeddirt  -This will be the name of your .vmt file.)")},
        {label7, QStringLiteral("e.g. beach/dirt_tooltexture)")},
        {label6, QStringLiteral("(e.g. beach/wetdirt)")},
        {clearBtn, QStringLiteral("Clear all selected options.")},
    };
    for (const auto& [control, tip] : tips)
        control->setToolTip(tip);
}
