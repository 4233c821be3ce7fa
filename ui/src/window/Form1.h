#pragma once

#include "cmdinterp/CommandInterpreter.h"
#include "compile/CompileInputs.h"
#include "files/FolderChooser.h"
#include "material/MessageSink.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class FileNames;
class FlatButton;
class FolderWatch;
class HotTrackTabWidget;
class PictureBox;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QSystemTrayIcon;
class TexturePreview;

// The main window: the material path, the mode boxes, three pages of material,
// compile and blending options, and the Compile button. It is what the Compile
// command reads its inputs from.
class Form1 : public QMainWindow, public CompileInputs {
    Q_OBJECT
public:
    // What the window works with; every part left empty gets the real one.
    struct Parts {
        std::unique_ptr<FolderChooser> browseFolder;  // the material folder chooser
        std::unique_ptr<FolderChooser> vmtFolder;     // the output folder chooser
        std::unique_ptr<MessageSink> messages;
        std::unique_ptr<CommandInterpreter> interpreter;
    };

    explicit Form1(Parts parts = {});
    ~Form1() override;

    QString Text(TextInput input) const override;
    int CheckState(CheckInput input) const override;

    QString StatusText() const;
    QString TrayText() const;

    // For the start: puts the user's own options files back where a compile
    // ended with the process that ran it, and says which could not be.
    void PutRightWhatEndedRunsLeft();

public slots:
    void Form1_Load();
    void button1_Click();
    void button2_Click();
    void texturePathBox_EditingFinished();
    void button2_Click_1();
    void clearBtn_Click();
    void vtfCheck_Click();
    void vmtCheck_Click();
    void createBlendedCheckBox_Click();
    void exitMenuItem_Click();
    void menuItem2_Click();
    void materialFolderWatch_Changed();
    void texturePreviewMenuItem_Click();

signals:
    // A compile's compiler has ended, before its completion (or failure)
    // message shows: what it wrote is there to be looked at.
    void compilerEnded();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitializeComponent();
    void BuildMenus();
    void BuildHeader(QWidget* client);
    void BuildVmtOptionsPage();
    void BuildCompileOptionsPage();
    void BuildBlendingOptionsPage();
    void SetToolTips();
    void ConnectHandlers();
    bool SetMaterialPath(const QString& path);
    void FillTextureLists(const FileNames& names);
    void ConnectTexturePreview();
    void AcceptFileDrops();
    void OpenDroppedFile(const QString& path);
    void SetStatus(const QString& text);
    void CenterOnScreen();

    void ShowIcons();

    bool loaded_ = false;
    bool iconsShown_ = false;

    // On the window.
    PictureBox* pictureBox1;
    QGroupBox* groupBox4;
    QGroupBox* groupBox5;
    HotTrackTabWidget* tabControl1;
    FlatButton* clearBtn;
    FlatButton* button1;
    QStatusBar* statusBar;
    QSystemTrayIcon* trayIcon;
    QAction* exitMenuItem;
    QAction* menuItem2;
    QAction* texturePreviewMenuItem;
    QPointer<TexturePreview> texturePreview;  // while the window is open

    // "Path to Materialsrc Folder".
    QLineEdit* texturePathBox;
    FlatButton* SetMaterialPathButton;
    QLabel* label5;

    // "Options": the mode boxes of the compiler modes.
    QCheckBox* vtfCheck;
    QCheckBox* vmtCheck;

    // Page "vmt Options".
    QFrame* tabPage2;
    QGroupBox* groupBox1;
    QLabel* label1;
    QLabel* label2;
    QComboBox* baseTextureBox;
    QComboBox* shaderComboBox;
    QLabel* bumpMapLabel;
    QComboBox* bumpMapBox;
    QLabel* label4;
    QLineEdit* keyWordBox;
    QLabel* label3;
    QComboBox* surfaceComboBox;
    QLabel* detailLabel;
    QLineEdit* detailBox;
    QLabel* label14;
    QLineEdit* detailTypeBox;
    QLabel* envmapLabel;
    QComboBox* envMapBox;
    QLabel* envMapMaskLabel;
    QLineEdit* envMapMaskBox;
    QLabel* label13;
    QLineEdit* envMapTintBox;
    QCheckBox* envMapContrastCheckBox;
    QCheckBox* envMapSaturationCheckBox;
    QCheckBox* translucentCheckBox;

    // Page "Compile Options".
    QFrame* tabPage1;
    QGroupBox* groupBox3;
    QLabel* label11;
    QCheckBox* quietCompileCheck;
    QGroupBox* groupBox6;
    QLabel* label10;
    QCheckBox* nolodBox;
    QCheckBox* nomipBox;
    QCheckBox* clampsBox;
    QCheckBox* clamptBox;
    QCheckBox* skyboxBox;
    QCheckBox* nocompressBox;
    QCheckBox* noniceBox;
    QCheckBox* dxt5Box;

    // Page "Blending Options".
    QFrame* tabPage3;
    QCheckBox* createBlendedCheckBox;
    QCheckBox* textureTransformCheckBox;
    QGroupBox* groupBox2;
    QLineEdit* blendedPathBox;
    FlatButton* button2;
    QLabel* label9;
    QLabel* label8;
    QLineEdit* blendedNameBox;
    QLabel* label6;
    QComboBox* baseTexture2Box;
    QLabel* label7;
    QLineEdit* toolTextureBox;
    QLabel* label15;
    QComboBox* bumpMap2Box;
    QLabel* label17;
    QComboBox* surfaceProp2Box;

    // Created right after the controls, kept for the window's whole life.
    std::unique_ptr<FolderChooser> browseFolder;
    std::unique_ptr<FolderChooser> vmtFolder;

    // The folder the texture lists come from, made on its first listing.
    FolderWatch* materialFolderWatch = nullptr;

    std::unique_ptr<MessageSink> messages_;
    std::unique_ptr<CommandInterpreter> interpreter_;
};
