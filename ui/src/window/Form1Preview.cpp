// The main window's texture preview ("View" / "Texture Preview") and the
// files dropped on the window.
#include "window/Form1.h"

#include "preview/FileDrops.h"
#include "preview/TexturePreview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

void Form1::ConnectTexturePreview()
{
    connect(texturePreviewMenuItem, &QAction::triggered, this, &Form1::texturePreviewMenuItem_Click);
    auto follow = [this] {
        if (texturePreview)
            texturePreview->FollowTexture(Text(TextInput::MaterialPath), Text(TextInput::BaseTexture));
    };
    connect(baseTextureBox, &QComboBox::editTextChanged, this, follow);
    connect(texturePathBox, &QLineEdit::textChanged, this, follow);
    // A compile may have rewritten the texture, or made its first one: shown
    // while its completion message is up.
    connect(this, &Form1::compilerEnded, this, [this] {
        if (texturePreview)
            texturePreview->FollowTexture(Text(TextInput::MaterialPath), Text(TextInput::BaseTexture), true);
    });
}

void Form1::texturePreviewMenuItem_Click()
{
    if (!texturePreview) {
        // Made anew each time it opens, and gone with all it holds when closed.
        texturePreview = new TexturePreview(this);
        texturePreview->setAttribute(Qt::WA_DeleteOnClose);
        // Beside the main window, on whichever side the screen has room.
        const QRect main = frameGeometry();
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect room = screen ? screen->availableGeometry() : QRect(main.topLeft(), main.size() * 3);
        const QSize size = texturePreview->size().boundedTo(room.size());
        QPoint at(main.right() + 8, main.top());
        if (at.x() + size.width() > room.right())
            at.setX(std::max(room.left(), main.left() - 8 - size.width()));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
        texturePreview->resize(size);
        texturePreview->move(at);
        texturePreview->FollowTexture(Text(TextInput::MaterialPath), Text(TextInput::BaseTexture));
    }
    texturePreview->show();
    texturePreview->raise();
    texturePreview->activateWindow();
}

void Form1::AcceptFileDrops()
{
    // Text boxes take dropped text themselves; a file dropped on one of them
    // must do what it does anywhere else on the window.
    setAcceptDrops(true);
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->acceptDrops())
            child->installEventFilter(this);
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = DroppedLocalFile(drop->mimeData());
        if (!path.isEmpty() && (IsSourceImageName(path) || IsTextureFileName(path))) {
            drop->acceptProposedAction();
            // Once the drag has ended: taking the file may show a message box.
            if (event->type() == QEvent::Drop)
                QMetaObject::invokeMethod(
                    this, [this, path] { OpenDroppedFile(path); }, Qt::QueuedConnection);
            return true;
        }
        if (watched == this) {
            drop->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::OpenDroppedFile(const QString& path)
{
    if (IsTextureFileName(path)) {
        texturePreviewMenuItem_Click();
        texturePreview->Open(path);
        return;
    }
    // An image: its folder becomes the material path, as Set Material Path
    // makes it, and it becomes the base texture.
    const QFileInfo image(path);
    if (SetMaterialPath(QDir::toNativeSeparators(image.absolutePath())))
        baseTextureBox->setEditText(image.fileName());
}
