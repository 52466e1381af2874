#include "names/ui/NameDialog.h"

#include "matrix/MatrixGeometry.h"
#include "names/Names.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace rove {

namespace {
QRect Twips(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
constexpr int kFieldMargins = 12; // the field's frame and inner margins, pixels
constexpr int kMostGrowth = 480;  // the widest the dialog grows for a name, pixels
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
    QSize size = Twips(0, 0, 2715, 1200).size();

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
    // a long name is shown whole: the field and the dialog grow with it, up to a bound
    const int needed = QFontMetrics(textFont).horizontalAdvance(currentName) + kFieldMargins;
    const int grow = std::clamp(needed - text1_->width(), 0, kMostGrowth);
    text1_->resize(text1_->width() + grow, text1_->height());
    size.rwidth() += grow;
    setFixedSize(size);

    // the name field comes first: typing replaces the name, Enter at once keeps it (the
    // default button, OK, takes Enter in the field); blanks typed never press a button
    setTabOrder(text1_, okButton_);
    setTabOrder(okButton_, cancelButton_);
    text1_->setFocus();
    text1_->selectAll();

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
    text1_->setFocus();
    text1_->selectAll();
}

} // namespace rove
