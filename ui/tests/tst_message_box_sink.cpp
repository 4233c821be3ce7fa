// Messages show as modal boxes with one OK button and no icon.
#include "UiTestSupport.h"
#include "running/MessageBoxSink.h"

#include <QAbstractButton>
#include <QMessageBox>

// Catches the modal box that the sink opens, copies what it shows into locals and presses its OK
// button, so that the call to Show can end. The handler has to be in place before Show is called.
// The checks run afterwards on the copies, because the box itself may be gone by then.
class MessageBoxSinkTest : public QObject {
    Q_OBJECT

private slots:
    void showsAModalBoxWithOneOkButtonAndNoIcon()
    {
        QWidget owner;
        owner.show();
        MessageBoxSink sink(&owner);
        QMessageBox* seen = nullptr;
        QString text, caption;
        int buttons = 0;
        bool okButton = false, noIcon = false, plain = false, modal = false;
        WhenModalShows([&](QWidget* shown) {
            seen = qobject_cast<QMessageBox*>(shown);
            // A modal widget of another kind leaves this null, and the first check after Show then
            // fails.
            if (seen) {
                text = seen->text();
                caption = seen->windowTitle();
                buttons = seen->buttons().size();
                okButton = seen->button(QMessageBox::Ok) != nullptr;
                noIcon = seen->icon() == QMessageBox::NoIcon;
                plain = seen->textFormat() == Qt::PlainText;
                modal = seen->isModal() && seen->parentWidget() == &owner;
                seen->button(QMessageBox::Ok)->click();
            }
        });
        // Markup in a file name must show as typed.
        sink.Show(QStringLiteral("Could not read <b>x</b>"), QStringLiteral("Application Error"));
        QVERIFY(seen);
        QCOMPARE(text, QStringLiteral("Could not read <b>x</b>"));
        QCOMPARE(caption, QStringLiteral("Application Error"));
        QCOMPARE(buttons, 1);
        QVERIFY(okButton && noIcon && plain && modal);
    }
};

QTEST_MAIN(MessageBoxSinkTest)
#include "tst_message_box_sink.moc"
