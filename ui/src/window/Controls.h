#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class FileNames;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

// Makers for the window's controls: each is named (its objectName), placed at
// its position inside `parent` with its size, and given its kind's look.
// Text inputs and notes keep the regular font they inherit from the window
// (setting a drop-down box's font makes it build its popup at once); the
// other controls get the bold one.
namespace Controls {

// A field label: bold, right-aligned and vertically centred.
QLabel* FieldLabel(QWidget* parent, const char* name, const QString& text, QPoint at, QSize size = QSize(100, 23));
// An explanatory label: wrapped, from the top left.
QLabel* NoteLabel(QWidget* parent, const char* name, const QString& text, QPoint at, QSize size);
// A single-line text box.
QLineEdit* TextBox(QWidget* parent, const char* name, QPoint at, QSize size);
// An editable drop-down box offering `items`; its text starts empty and is
// only ever changed by the user or the program, never by the list.
QComboBox* DropDown(QWidget* parent, const char* name, QPoint at, QSize size, const QStringList& items = {});
// The same, offering file names (SetFiles).
QComboBox* FileDropDown(QWidget* parent, const char* name, QPoint at, QSize size);
QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& text, QPoint at, bool checked,
                    QSize size = QSize(104, 24));
// A group box with a bold title.
QGroupBox* Group(QWidget* parent, const char* name, const QString& title, QPoint at, QSize size);

// Replaces a file drop-down box's list in one go; its text stays as it was.
void SetFiles(QComboBox* box, const FileNames& names);
// The names a file drop-down box offers.
const FileNames& Files(const QComboBox* box);

}  // namespace Controls
