/*
 * Builds the whole dialog in its constructor, at fixed pixel positions with no layout. The
 * children have the dialog as parent, so Qt deletes them with it. After that one connection does
 * the work: the button calls reject(), the slot Escape also reaches, so exec() returns Rejected
 * either way.
 */
#include "window/about.h"

#include "startup/Artwork.h"
#include "startup/WidgetLook.h"
#include "widgets/FlatButton.h"
#include "widgets/PictureBox.h"

#include <QLabel>

namespace {

QLabel* Line(QWidget* parent, const char* name, const QString& text, QRect geometry, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(font);
    // QLabel centres text vertically by default. The rows are 16 pixels apart but 23 high (56 to
    // 79, the next from 72), so top alignment keeps the texts apart.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

about::about(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About Matwright"));
    // A fixed dialog border: a close box, no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(386, 229);
    // Set before label6 is made, which takes font() as it is then.
    setFont(Look::MicrosoftSansSerif(false));
    Look::SetBackground(this, Look::White);

    // Behind everything else, wider than the dialog and cut at its right edge.
    pictureBox1 = new PictureBox(this);
    pictureBox1->setObjectName(QStringLiteral("pictureBox1"));
    // Also cut at the bottom: 144 + 88 = 232, three pixels more than the height.
    pictureBox1->setGeometry(0, 144, 424, 88);
    pictureBox1->SetImage(Artwork::AboutImage());

    pictureBox2 = new PictureBox(this);
    pictureBox2->setObjectName(QStringLiteral("pictureBox2"));
    pictureBox2->setGeometry(8, 0, 256, 50);
    pictureBox2->SetImage(Artwork::Logo());

    label2 = Line(this, "label2", QStringLiteral("Version Info: v0.7 Beta"), {24, 56, 152, 23}, Look::Arial(false));
    label3 = Line(this, "label3", tr("By the Matwright developers"), {24, 72, 144, 23}, Look::Arial(false));
    label4 = Line(this, "label4", tr("Free software, MIT licence"), {24, 88, 176, 23}, Look::Arial(false));
    label5 = Line(this, "label5", tr("Read README.md"), {24, 104, 144, 23}, Look::Arial(true));
    label6 = Line(this, "label6",
                  tr("Matwright drives vtex.exe, the texture compiler of Valve's Source SDK. vtex.exe and "
                     "the SDK belong to Valve."),
                  {24, 120, 312, 32}, font());
    label6->setWordWrap(true);

    closeBtn = new FlatButton(QStringLiteral("Close"), Look::Gainsboro, this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setGeometry(QRect(QPoint(288, 184), Look::DefaultButtonSize));
    closeBtn->setFont(Look::Tahoma(true));
    closeBtn->setDefault(true);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The picture overlaps label6 and the button; above them it would cover both and take the
    // clicks.
    pictureBox1->lower();
}
