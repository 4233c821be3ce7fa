#include "window/Controls.h"

#include "files/FileNameModel.h"
#include "startup/WidgetLook.h"
#include "widgets/ClassicGroupBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>

namespace Controls {

namespace {

// Long file lists scroll smoothly in a popup whose rows all have one height.
// The popup is only made when first opened, and the suggestions learn the
// list when the box first takes the focus, which keeps start-up quick.
class DropDownBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        if (QCompleter* suggestions = completer(); suggestions && !suggestions->model())
            suggestions->setModel(model());
        QComboBox::focusInEvent(event);
    }

    void showPopup() override
    {
        if (auto* list = qobject_cast<QListView*>(view())) {
            list->setUniformItemSizes(true);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
        QComboBox::showPopup();
    }
};

// An editable box on `model`: the text is the user's (or the program's),
// never taken from or added to the list.
QComboBox* Editable(DropDownBox* box, QAbstractItemModel* model)
{
    model->setParent(box);
    box->setModel(model);
    // A line edit of its own makes the box editable (setEditable() would
    // also build the popup at once); it brings its own suggestions, so the
    // box makes none for its list now (DropDownBox::focusInEvent).
    auto* edit = new QLineEdit(box);
    auto* suggestions = new QCompleter(edit);
    // Suggestions pop up while typing, but only an exact (case-sensitive)
    // match is ever taken for the typed text.
    suggestions->setCaseSensitivity(Qt::CaseSensitive);
    suggestions->setCompletionMode(QCompleter::PopupCompletion);
    edit->setCompleter(suggestions);
    box->setLineEdit(edit);
    box->setCompleter(suggestions);
    box->setInsertPolicy(QComboBox::NoInsert);
    // A filled list picks its first entry; the text starts empty.
    box->setCurrentIndex(-1);
    box->clearEditText();
    return box;
}

template <class Widget>
Widget* Placed(Widget* widget, const char* name, QPoint at, QSize size)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(QRect(at, size));
    return widget;
}

}  // namespace

QLabel* FieldLabel(QWidget* parent, const char* name, const QString& text, QPoint at, QSize size)
{
    auto* label = Placed(new QLabel(text, parent), name, at, size);
    label->setFont(Look::Tahoma(true));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* NoteLabel(QWidget* parent, const char* name, const QString& text, QPoint at, QSize size)
{
    auto* label = Placed(new QLabel(text, parent), name, at, size);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QLineEdit* TextBox(QWidget* parent, const char* name, QPoint at, QSize size)
{
    return Placed(new QLineEdit(parent), name, at, size);
}

QComboBox* DropDown(QWidget* parent, const char* name, QPoint at, QSize size, const QStringList& items)
{
    return Editable(Placed(new DropDownBox(parent), name, at, size), new QStringListModel(items));
}

QComboBox* FileDropDown(QWidget* parent, const char* name, QPoint at, QSize size)
{
    return Editable(Placed(new DropDownBox(parent), name, at, size), new FileNameModel);
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& text, QPoint at, bool checked, QSize size)
{
    auto* box = Placed(new QCheckBox(text, parent), name, at, size);
    box->setFont(Look::Tahoma(true));
    box->setChecked(checked);
    return box;
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& title, QPoint at, QSize size)
{
    return Placed(new ClassicGroupBox(title, Look::Tahoma(true), parent), name, at, size);
}

void SetFiles(QComboBox* box, const FileNames& names)
{
    auto* model = qobject_cast<FileNameModel*>(box->model());
    if (!model)
        return;
    // Refilling the list resets the box's text; it is put back as it was,
    // with the cursor and selection where they were.
    QLineEdit* edit = box->lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectionLength();
    model->SetNames(names);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    if (selectionStart >= 0)
        edit->setSelection(selectionStart, selectionLength);
    else
        edit->setCursorPosition(cursor);
}

const FileNames& Files(const QComboBox* box)
{
    static const FileNames none;
    const auto* model = qobject_cast<const FileNameModel*>(box->model());
    return model ? model->Names() : none;
}

}  // namespace Controls
