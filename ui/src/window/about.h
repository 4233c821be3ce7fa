#pragma once

#include <QDialog>

class FlatButton;
class PictureBox;
class QLabel;

// The About dialog: version, credits, licence, where the documentation is,
// and whose the texture compiler is. Close and Escape close it.
class about : public QDialog {
    Q_OBJECT
public:
    explicit about(QWidget* parent = nullptr);

private:
    PictureBox* pictureBox1;
    PictureBox* pictureBox2;
    QLabel* label2;
    QLabel* label3;
    QLabel* label4;
    QLabel* label5;
    QLabel* label6;
    FlatButton* closeBtn;
};
