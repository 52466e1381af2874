// The panel editor against the router simulator: a panel of type "64 x 32" at address 3, found,
// read and written over the pseudo-terminal by the real link.

#include "link/RouterLink.h"
#include "names/NameProvider.h"
#include "panels/ui/PanelEditorWindow.h"
#include "panels/ui/WrapButton.h"

#include "RealLink.h"
#include "SimulatorProcess.h"

#include <QComboBox>
#include <QPointer>
#include <QTest>

using namespace rove;

namespace {

constexpr int kLinkTimeoutMs = 15000;

class Names final : public NameProvider {
public:
    QString sourceName(int row) const override { return QStringLiteral("src %1").arg(row); }
    QString destinationName(int row) const override { return QStringLiteral("dst %1").arg(row); }
};

// What the editor shows after one panel refresh of the link.
struct Refresh {
    int presentCount = 0;
    bool writeActive = false;
    bool readEnabled = false;
    int type = 0;
    bool typeEnabled = false;
    bool writeShown = false;
    QString writeText;
    QColor writeColour;
};

// The main window's part: the link's panel refresh goes to the editor's do_writeCP.
class EditorView final : public LinkView {
public:
    void statusRefresh(const StatusRefresh&, const CrosspointState&) override {}
    void connectedChanged(bool) override {}
    void portOpenChanged(bool) override {}
    void portError(const QString& text) override { errors << text; }
    void panelRefresh() override {
        if (!editor)
            return;
        editor->do_writeCP();
        Refresh r;
        r.presentCount = panel->PanelPresentCount;
        r.writeActive = panel->PanelWriteActive;
        r.readEnabled = editor->findChild<QWidget*>(QStringLiteral("READCP"))->isEnabled();
        const auto* type = editor->findChild<QComboBox*>(QStringLiteral("cp_type"));
        r.type = type->currentIndex();
        r.typeEnabled = type->isEnabled();
        const auto* write = editor->findChild<WrapButton*>(QStringLiteral("WRITECP"));
        r.writeShown = !write->isHidden();
        r.writeText = write->text();
        r.writeColour = write->background();
        refreshes.append(r);
    }

    const PanelState* panel = nullptr;
    QPointer<PanelEditorWindow> editor;
    QList<Refresh> refreshes;
    QStringList errors;
};

// The 96 slots of the panel at an address as the simulator holds them.
PanelMap SimulatedMap(test::SimulatorProcess& sim, int address) {
    const QStringList words = sim.command(QStringLiteral("map %1").arg(address)).split(' ');
    PanelMap map{};
    const qsizetype first = words.indexOf(QStringLiteral("map")) + 1;
    if (first <= 0 || words.size() - first != kPanelSlots)
        return map;
    for (int i = 0; i < kPanelSlots; ++i)
        map[std::size_t(i)] = std::uint8_t(words[first + i].toInt());
    return map;
}

bool Shown(const QWidget* w) {
    return !w->isHidden();
}

} // namespace

class PanelEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void findReadAndWriteAPanelOfTheSimulator();
};

void PanelEndToEndTest::findReadAndWriteAPanelOfTheSimulator() {
    // a panel whose map differs from the editor's default, and that takes a written map only
    // some frames after the write begins, so that the write is seen running
    test::SimulatorProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--panel"), QStringLiteral("3:4"), QStringLiteral("--seed"),
                        QStringLiteral("7"), QStringLiteral("--panel-write-delay"),
                        QStringLiteral("12")}),
             qPrintable(sim.errorText()));
    QVERIFY(sim.device().startsWith(QLatin1Char('/')));

    EditorView view;
    test::RealLink app(sim.device(), &view);
    CrosspointState& state = app.state;
    PanelState& panel = app.panel;
    RouterLink& link = app.link;
    view.panel = &panel;
    // the main window's load: settle timer, the dummy frame, the port
    app.load();
    QVERIFY2(app.line.isOpen(), qPrintable(view.errors.join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(link.connectedShown(), kLinkTimeoutMs);

    Names names;
    PanelEditorHooks hooks;
    hooks.connectedShown = [&link] { return link.connectedShown(); };
    hooks.showMessage = [](const QString& text) { QFAIL(qPrintable(text)); };
    auto* editor = new PanelEditorWindow(panel, state, names, hooks);
    QPointer<PanelEditorWindow> guard(editor);
    view.editor = editor;
    editor->show();
    auto* address = editor->findChild<QComboBox*>(QStringLiteral("CPAddress"));
    auto* type = editor->findChild<QComboBox*>(QStringLiteral("cp_type"));
    auto* read = editor->findChild<WrapButton*>(QStringLiteral("READCP"));
    auto* write = editor->findChild<WrapButton*>(QStringLiteral("WRITECP"));
    auto* selector = editor->findChild<QComboBox*>(QStringLiteral("sdsel_combo"));

    // address "3": "LOAD From Panel" is enabled with the fifth frame, then the type follows
    address->setCurrentIndex(2);
    emit address->activated(2);
    const qsizetype chosen = view.refreshes.size();
    QTRY_VERIFY_WITH_TIMEOUT(view.refreshes.size() >= chosen + 6, kLinkTimeoutMs);
    for (qsizetype n = chosen; n < chosen + 4; ++n)
        QVERIFY2(!view.refreshes[n].readEnabled, qPrintable(QString::number(n - chosen + 1)));
    QVERIFY(view.refreshes[chosen + 4].readEnabled);
    QCOMPARE(view.refreshes[chosen + 4].presentCount, 5);
    QCOMPARE(view.refreshes[chosen + 5].type, 4);
    QVERIFY(!view.refreshes[chosen + 5].typeEnabled);
    QCOMPARE(type->currentIndex(), 4);
    QCOMPARE(editor->windowSizeTwips(), (TwipsSize{11700, 7800}));

    // read: the panel's map on the buttons
    const PanelMap simulated = SimulatedMap(sim, 3);
    QVERIFY(simulated != PanelMap{});
    QTRY_VERIFY(Shown(write)); // the maps differ
    QTRY_VERIFY(panel.readable());
    QTest::mouseClick(read, Qt::LeftButton);
    QCOMPARE(panel.PanelData, simulated);
    for (int slot = 0; slot < kPanelSlots; ++slot) {
        const int value = simulated[std::size_t(slot)];
        const QString name =
            (slot >= 32 && slot < 64) ? names.destinationName(value) : names.sourceName(value);
        QCOMPARE(editor->findChild<WrapButton*>(QStringLiteral("cpbutton_%1").arg(slot))->text(),
                 name);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!Shown(write), kLinkTimeoutMs); // equal now

    // an edit shows "WRITE To Panel"
    const int edited = (simulated[40] + 1) % 64;
    editor->cpbutton_Click(40);
    selector->setCurrentIndex(edited);
    QTest::keyClick(selector, Qt::Key_Return);
    QCOMPARE(panel.PanelData[40], std::uint8_t(edited));
    QTRY_VERIFY_WITH_TIMEOUT(Shown(write), kLinkTimeoutMs);
    QCOMPARE(write->text(), QStringLiteral("WRITE To Panel"));

    // the write: red with "Cancel Write" until the panel reports the map, then gone
    const qsizetype started = view.refreshes.size();
    QTest::mouseClick(write, Qt::LeftButton);
    QCOMPARE(write->text(), QStringLiteral("Cancel Write"));
    QCOMPARE(write->background(), QColor(255, 0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!panel.PanelWriteActive, kLinkTimeoutMs);
    int writing = 0;
    for (qsizetype n = started; n < view.refreshes.size(); ++n) {
        const Refresh& r = view.refreshes[n];
        if (r.writeActive) {
            ++writing;
            QVERIFY(r.writeShown);
            QCOMPARE(r.writeText, QStringLiteral("Cancel Write"));
            QCOMPARE(r.writeColour, QColor(255, 0, 0));
        } else {
            QVERIFY(!r.writeShown);
            QCOMPARE(r.writeText, QStringLiteral("WRITE To Panel"));
            QCOMPARE(r.writeColour, QColor(255, 192, 192));
            break;
        }
    }
    QVERIFY2(writing >= 5, qPrintable(QString::number(writing)));
    QVERIFY(!Shown(write));
    QCOMPARE(SimulatedMap(sim, 3), panel.PanelData);

    // closing: the command frames ask for no panel and write nothing
    const auto commandByte = [&link](int at) {
        const QByteArray& frame = link.lastCommandFrame();
        return at < frame.size() ? quint8(frame[at]) : quint8(0);
    };
    QCOMPARE(commandByte(193), quint8(128 | 2));
    editor->close();
    const quint64 sentAtClose = link.framesSent();
    QTRY_VERIFY_WITH_TIMEOUT(link.framesSent() > sentAtClose, kLinkTimeoutMs);
    QCOMPARE(commandByte(193), quint8(255));
    QCOMPARE(commandByte(194), quint8(128));
    QTRY_VERIFY(guard.isNull());
    link.exitRoutine();
    const QString stats = sim.stop();
    QVERIFY2(stats.contains(QStringLiteral(" panel_writes=1 ")), qPrintable(stats));
}

QTEST_MAIN(PanelEndToEndTest)
#include "tst_panel_e2e.moc"
