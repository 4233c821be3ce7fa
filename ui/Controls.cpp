#include "Controls.h"

#include "ClassicGroupBox.h"
#include "WidgetLook.h"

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

// Long file lists scroll smoothly in a popup whose rows all have one height;
// the popup is only made when first opened, which keeps start-up quick.
class DropDownBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        if (auto* list = qobject_cast<QListView*>(view()))
            list->setUniformItemSizes(true);
        QComboBox::showPopup();
    }
};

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
    auto* box = Placed(new DropDownBox(parent), name, at, size);
    // One model that takes a whole list at once: thousands of file names fill
    // in a blink. Set before the box turns editable, so that its completer is
    // made for this model once.
    box->setModel(new QStringListModel(box));
    box->setEditable(true);
    // A typed text is never replaced by, or added to, the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Suggestions pop up while typing, but only an exact (case-sensitive)
    // match is ever taken for the typed text.
    if (QCompleter* completer = box->completer()) {
        completer->setCaseSensitivity(Qt::CaseSensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
    }
    SetList(box, items, QString());
    return box;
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

void SetList(QComboBox* box, const QStringList& items, const QString& text)
{
    if (auto* model = qobject_cast<QStringListModel*>(box->model()))
        model->setStringList(items);
    else {
        box->clear();
        box->addItems(items);
    }
    // A filled list picks its first entry; the text is ours to set.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

}  // namespace Controls
