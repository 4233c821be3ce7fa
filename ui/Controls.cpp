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
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* NoteLabel(QWidget* parent, const char* name, const QString& text, QPoint at, QSize size)
{
    auto* label = Placed(new QLabel(text, parent), name, at, size);
    label->setFont(Look::Tahoma(false));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QLineEdit* TextBox(QWidget* parent, const char* name, QPoint at, QSize size)
{
    auto* box = Placed(new QLineEdit(parent), name, at, size);
    box->setFont(Look::Tahoma(false));
    return box;
}

QComboBox* DropDown(QWidget* parent, const char* name, QPoint at, QSize size, const QStringList& items)
{
    auto* box = Placed(new QComboBox(parent), name, at, size);
    box->setFont(Look::Tahoma(false));
    box->setEditable(true);
    // A typed text is never replaced by, or added to, the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    // One model that takes a whole list at once: thousands of file names fill in a blink.
    box->setModel(new QStringListModel(box));
    if (auto* view = qobject_cast<QListView*>(box->view()))
        view->setUniformItemSizes(true);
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
    box->setChecked(checked);
    return box;
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& title, QPoint at, QSize size)
{
    return Placed(new ClassicGroupBox(title, parent), name, at, size);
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
