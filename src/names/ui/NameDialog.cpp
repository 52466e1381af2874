#include "names/ui/NameDialog.h"

#include "matrix/MatrixGeometry.h"
#include "names/Names.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace rove {

namespace {
QRect Twips(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
} // namespace

NameDialog::NameDialog(int nameEditIndex, const QString& currentName, QWidget* mainWindow)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      nameEditIndex_(nameEditIndex), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Src_Dest_Name"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(NameDialogCaption(nameEditIndex));
    QFont dialogFont(QStringLiteral("Arial"));
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);
    setFixedSize(Twips(0, 0, 2715, 1200).size());

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setGeometry(Twips(120, 720, 1215, 375));
    okButton_->setDefault(true);

    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    cancelButton_->setGeometry(Twips(1440, 720, 1215, 375));

    text1_ = new QLineEdit(currentName, this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(Twips(360, 240, 2055, 285));
    QFont textFont(QStringLiteral("MS Sans Serif"));
    textFont.setPointSizeF(8.25);
    text1_->setFont(textFont);

    setTabOrder(okButton_, cancelButton_);
    setTabOrder(cancelButton_, text1_);
    okButton_->setFocus();

    connect(okButton_, &QPushButton::clicked, this, &NameDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &NameDialog::reject);
}

QString NameDialog::text() const {
    return text1_->text();
}

void NameDialog::accept() {
    emit nameAccepted(nameEditIndex_, text1_->text());
    QDialog::accept();
}

void NameDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        emit helpRequested();
        return;
    }
    QDialog::keyPressEvent(event); // Enter: the default button (OK); Esc: Cancel
}

void NameDialog::showEvent(QShowEvent* event) {
    if (mainWindow_) { // centred on the main window
        const QRect main = mainWindow_->frameGeometry();
        move(main.left() + main.width() / 2 - width() / 2,
             main.top() + main.height() / 2 - height() / 2);
    }
    QDialog::showEvent(event);
    okButton_->setFocus();
}

} // namespace rove
