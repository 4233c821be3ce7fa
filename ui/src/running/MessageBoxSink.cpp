#include "running/MessageBoxSink.h"

#include <QMessageBox>

void MessageBoxSink::Show(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner_);
    // File names and failure descriptions must show as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
