// The panel editor: opening and closing with the shared panel state, its elements, captions,
// keys and the window's placement.

#include "panels/ui/PanelEditorWindow.h"

#include "panels/ui/SelectorList.h"
#include "panels/ui/WrapButton.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QWindow>

namespace rove {

namespace {

constexpr int kWindowOffset = 100; // from the main window's corner, below its toolbar
constexpr int kFrameCheckMs = 20;  // how often the frame is looked for after the first map

WrapButton* NewButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new WrapButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

PanelEditorWindow::PanelEditorWindow(PanelState& panel, const CrosspointState& link,
                                     const NameProvider& names, PanelEditorHooks hooks)
    // a dialog-type window: the window system keeps it above the main window it is transient
    // for; the flags leave a title and a close box, and no minimise button
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      panel_(panel), link_(link), names_(names), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("CP_DEF"));
    setWindowTitle(QLatin1String(kPanelEditorCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    // a click on the window's background takes the focus, so that the selector loses it
    setFocusPolicy(Qt::ClickFocus);

    panel_.PanelEditorOpen = true;
    open_ = true;
    if (hooks_.setMainEnabled)
        hooks_.setMainEnabled(false);

    createElements();
    ResetDefaultMap(panel_.PanelData);
    hideSelector();

    // type "32 x 1 " and address "1"; the address choice asks the router for panel 0
    cp_type->setCurrentIndex(0);
    CPAddress->setCurrentIndex(0);
    panel_.PanelAddress = 0;
    READCP->setEnabled(false);
    panel_.PanelPresentCount = 0;
    panel_.PanelReadValid = false;

    frameWatch_.setInterval(kFrameCheckMs);
    connect(&frameWatch_, &QTimer::timeout, this, &PanelEditorWindow::checkFrame);

    LayoutPanel();
    placeWindow();
}

PanelEditorWindow::~PanelEditorWindow() {
    closeEditor();
}

void PanelEditorWindow::createElements() {
    Load_file = NewButton(this, "Load_file", QStringLiteral("LOAD From File"));
    Save_file = NewButton(this, "Save_file", QStringLiteral("SAVE To File"));
    READCP = NewButton(this, "READCP", QStringLiteral("LOAD From Panel"));
    WRITECP = NewButton(this, "WRITECP", QLatin1String(kWriteCaption));
    WRITECP->setBackground(kWriteColour);
    WRITECP->setEnabled(false); // until the first transfer refresh

    Label1 = new QLabel(QStringLiteral("Panel Type"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Panel Address"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel* label : {Label1, Label2})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cp_type = new QComboBox(this);
    cp_type->setObjectName(QStringLiteral("cp_type"));
    for (int type = 0; type < kPanelTypes; ++type)
        cp_type->addItem(QLatin1String(PanelType(type).listText));
    CPAddress = new QComboBox(this);
    CPAddress->setObjectName(QStringLiteral("CPAddress"));
    for (int address = 0; address < kPanelAddresses; ++address)
        CPAddress->addItem(QString::number(address + 1));

    // the slot buttons are small squares: a slightly smaller font keeps more of a name in view
    QFont slotFont = font();
    slotFont.setPointSizeF(slotFont.pointSizeF() * 0.85);
    for (int slot = 0; slot < kPanelSlots; ++slot) {
        auto* b = new WrapButton(QString(), this);
        b->setFont(slotFont);
        b->setObjectName(QStringLiteral("cpbutton_%1").arg(slot));
        b->setBackground(kSlotButtonColour);
        b->hide();
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, slot] { cpbutton_Click(slot); });
        cpbutton[static_cast<std::size_t>(slot)] = b;
    }

    sdsel_combo = new SelectorList(this);
    sdsel_combo->setObjectName(QStringLiteral("sdsel_combo"));
    sdsel_combo->installEventFilter(this);
    connect(sdsel_combo, &SelectorList::chosenInPopup, this, &PanelEditorWindow::selectorEnter);

    connect(Load_file, &QPushButton::clicked, this, &PanelEditorWindow::Load_file_Click);
    connect(Save_file, &QPushButton::clicked, this, &PanelEditorWindow::Save_file_Click);
    connect(READCP, &QPushButton::clicked, this, &PanelEditorWindow::READCP_Click);
    connect(WRITECP, &QPushButton::clicked, this, &PanelEditorWindow::WRITECP_Click);
    connect(cp_type, &QComboBox::activated, this, &PanelEditorWindow::cp_type_Click);
    connect(CPAddress, &QComboBox::activated, this, &PanelEditorWindow::CPAddress_Click);
}

void PanelEditorWindow::place(QWidget* element, const TwipsRect& r) {
    element->setGeometry(PxRect(r));
}

QPoint PanelEditorWindow::designedFramePosition() const {
    QWidget* main = hooks_.mainWindow;
    auto* toolbar = main->findChild<QToolBar*>(QStringLiteral("tbrToolBar"));
    if (!toolbar)
        toolbar = main->findChild<QToolBar*>();
    const int toolbarHeight = toolbar ? toolbar->height() : 0;
    return main->frameGeometry().topLeft() +
           QPoint(Px(kWindowOffset), toolbarHeight + Px(kWindowOffset));
}

void PanelEditorWindow::placeWindow() {
    if (!hooks_.mainWindow)
        return;
    // the frame's top left corner goes to the designed place; until the window system has
    // framed this window, the main window's frame stands in for its own
    // (the client area's place, which the window manager keeps when it adds the frame)
    const FrameMargins frame = frameMargins();
    setGeometry(QRect(designedFramePosition() + QPoint(frame.left, frame.top), size()));
    attachToMainWindow();
}

void PanelEditorWindow::attachToMainWindow() {
    // transient for the main window before the first map: the window manager stacks it above
    // the main window from the start
    QWidget* main = hooks_.mainWindow;
    if (!main || !main->windowHandle())
        return;
    winId();
    if (windowHandle() && windowHandle()->transientParent() != main->windowHandle())
        windowHandle()->setTransientParent(main->windowHandle());
}

PanelEditorWindow::FrameMargins PanelEditorWindow::frameMargins() const {
    const auto marginsOf = [](const QWidget* w) {
        const QRect outer = w->frameGeometry();
        const QRect inner = w->geometry();
        return FrameMargins{inner.left() - outer.left(), inner.top() - outer.top(),
                            outer.width() - inner.width(), outer.height() - inner.height()};
    };
    if (isVisible()) {
        const FrameMargins own = marginsOf(this);
        if (own.width > 0 || own.height > 0)
            return own;
    }
    const QWidget* main = hooks_.mainWindow;
    if (!frameKnown_ && main && main->isVisible())
        return marginsOf(main);
    return {}; // no frame: the client area is the outer size
}

void PanelEditorWindow::applyWindowSize() {
    // the layout gives the outer size: the frame is part of it
    const FrameMargins frame = frameMargins();
    setFixedSize(Px(windowTwips_.width) - frame.width, Px(windowTwips_.height) - frame.height);
}

void PanelEditorWindow::showEvent(QShowEvent* event) {
    attachToMainWindow();
    QWidget::showEvent(event);
    applyWindowSize();
    if (!frameKnown_)
        frameWatch_.start();
}

void PanelEditorWindow::checkFrame() {
    // the window manager frames the window some time after its first map
    const bool known = isVisible() && frameGeometry().size() != geometry().size();
    if (!known && ++frameChecks_ < kFrameChecks)
        return;
    frameWatch_.stop();
    frameKnown_ = true;
    applyWindowSize();
    if (known && hooks_.mainWindow && frameGeometry().topLeft() != designedFramePosition())
        move(designedFramePosition()); // a shown window's move places its frame
}

void PanelEditorWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // a window manager may minimise it from its window menu all the same: with the main window
    // disabled, nothing could bring it back, so it comes back at once
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        });
}

void PanelEditorWindow::closeEvent(QCloseEvent* event) {
    if (fileCommand_) {
        event->ignore(); // a file dialog of this window is still up
        return;
    }
    closeEditor();
    event->accept();
}

void PanelEditorWindow::closeEditor() {
    if (!open_)
        return;
    open_ = false;
    // from the next command frame on: address byte 255, write flag 128
    panel_.PanelAddress = kPanelAddressNone;
    panel_.PanelWriteActive = false;
    panel_.PanelEditorOpen = false;
    if (hooks_.setMainEnabled)
        hooks_.setMainEnabled(true);
}

void PanelEditorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (hooks_.showHelp)
            hooks_.showHelp();
        event->accept();
        return;
    }
    // Esc closes the editor, but never while a map travels to the panel: the write would stop
    // half way. (Esc in the selector closes only the selector.)
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (!panel_.PanelWriteActive)
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

int PanelEditorWindow::selectedType() const {
    const int type = cp_type->currentIndex();
    return (type >= 0 && type < kPanelTypes) ? type : 0;
}

bool PanelEditorWindow::connectedShown() const {
    return hooks_.connectedShown && hooks_.connectedShown();
}

QString PanelEditorWindow::captionOf(int slot) const {
    const int value = panel_.PanelData[static_cast<std::size_t>(slot)] & 63;
    return RoleOfSlot(selectedType(), slot) == SlotRole::Source ? names_.sourceName(value)
                                                                : names_.destinationName(value);
}

void PanelEditorWindow::setCaption(int slot) {
    cpbutton[static_cast<std::size_t>(slot)]->setPlainText(captionOf(slot));
}

void PanelEditorWindow::setAllCaptions() {
    for (int slot = 0; slot < kPanelSlots; ++slot)
        setCaption(slot);
}

void PanelEditorWindow::cpbutton_Click(int slot) {
    if (panel_.PanelWriteActive)
        return; // the map travels to the panel: no edits until the write ends
    panel_.PanelEditIndex = slot;
    ShowSelector();
}

void PanelEditorWindow::message(const QString& text) {
    if (hooks_.showMessage)
        hooks_.showMessage(text);
    else
        ShowPanelMessage(this, text);
}

QString PanelEditorWindow::runFileDialog(const PanelFileDialog& dialog) {
    return hooks_.fileDialog ? hooks_.fileDialog(dialog) : RunPanelFileDialog(this, dialog);
}

} // namespace rove
