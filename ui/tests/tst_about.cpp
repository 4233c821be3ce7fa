// The About dialog.
#include "UiTestSupport.h"
#include "startup/WidgetLook.h"
#include "widgets/FlatButton.h"
#include "widgets/PictureBox.h"
#include "window/about.h"

#include <QLabel>

// Each test builds its own dialog on the stack, so no state passes between them. Only closesWith()
// shows it; the others read the properties of a dialog that was never opened.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareTestApplication(); }

    void dialog()
    {
        about dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About Matwright"));
        QCOMPARE(dialog.size(), QSize(386, 229));
        // Equal minimum and maximum sizes are what keep the user from resizing it.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(dialog.palette().color(QPalette::Window), Look::White);
        QVERIFY(dialog.autoFillBackground());
    }

    // A row's name is also the object name that controls() looks up, so it must match the
    // control's name exactly.
    void controls_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("pictureBox2") << QRect(8, 0, 256, 50);
        QTest::newRow("label2") << QRect(24, 56, 152, 23);
        QTest::newRow("label3") << QRect(24, 72, 144, 23);
        QTest::newRow("label4") << QRect(24, 88, 176, 23);
        QTest::newRow("label5") << QRect(24, 104, 144, 23);
        QTest::newRow("label6") << QRect(24, 120, 312, 32);
        QTest::newRow("closeBtn") << QRect(288, 184, 75, 23);
        QTest::newRow("pictureBox1") << QRect(0, 144, 424, 88);
    }

    void controls()
    {
        QFETCH(QRect, geometry);
        about dialog;
        auto* control = dialog.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
    }

    // Every text fits its label: nothing is cut.
    void textsAndFonts()
    {
        about dialog;
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label2"))->text(),
                 QStringLiteral("Version Info: v0.7 Beta"));
        for (const char* name : {"label2", "label3", "label4", "label5", "label6"}) {
            auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY(!label->text().isEmpty());
            // Measures the text wrapped to the label's width. A text too wide for one line grows
            // downwards, past the label's height, and contains() fails.
            const QRect needed = label->fontMetrics().boundingRect(
                QRect(QPoint(), label->size()), Qt::TextWordWrap | label->alignment(), label->text());
            QVERIFY2(label->rect().contains(needed), name);
            // QByteArray compares the characters; comparing the two char pointers would compare
            // addresses.
            const bool arial = QByteArray(name) != "label6";
            QCOMPARE(label->font().family(), arial ? QStringLiteral("Arial") : dialog.font().family());
            QCOMPARE(label->font().bold(), QByteArray(name) == "label5");
        }
        auto* close = dialog.findChild<FlatButton*>(QStringLiteral("closeBtn"));
        QCOMPARE(close->text(), QStringLiteral("Close"));
        QVERIFY(close->isFlat());
        QCOMPARE(close->Background(), Look::Gainsboro);
        QCOMPARE(close->font().family(), QStringLiteral("Tahoma"));
        QVERIFY(close->font().bold());
    }

    void decorativeImageLiesBehindEverything()
    {
        about dialog;
        auto* image = dialog.findChild<PictureBox*>(QStringLiteral("pictureBox1"));
        // The order of child widgets is their stacking order, so index 0 is drawn first, under the
        // rest. A missing picture gives -1 and fails too.
        QCOMPARE(dialog.children().indexOf(image), 0);
        // This is the pixel size divided by the device pixel ratio: 848 x 176 pixels at ratio 2
        // also counts as 424 x 88.
        QCOMPARE(image->Image().deviceIndependentSize(), QSizeF(424, 88));
        QCOMPARE(dialog.findChild<PictureBox*>(QStringLiteral("pictureBox2"))->Image().deviceIndependentSize(),
                 QSizeF(256, 50));
    }

    void closesWith_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Close") << false;
        QTest::newRow("Escape") << true;
    }

    void closesWith()
    {
        QFETCH(bool, escape);
        about dialog;
        // Set up before exec(), which blocks; the polling timer then fires inside the dialog's own
        // event loop. The captured references stay valid because exec() returns before the locals
        // go.
        WhenModalShows([&](QWidget* modal) {
            if (escape)
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->findChild<QAbstractButton*>(QStringLiteral("closeBtn"))->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
};

// Creates the QApplication that PrepareTestApplication() casts to, so a main without widgets would
// not do.
QTEST_MAIN(AboutTest)
#include "tst_about.moc"
