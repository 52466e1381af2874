#pragma once
// An open panel editor with everything around it faked: names, the link indicator, the main
// window's enable state, help, message boxes and file dialogs. Frames are fed as the link
// would: the latest status frame, the panel step, then the editor's refresh.

#include "link/CrosspointState.h"
#include "names/NameProvider.h"
#include "panels/PanelModel.h"
#include "panels/ui/PanelEditorWindow.h"
#include "panels/ui/PanelGeometry.h"
#include "panels/ui/WrapButton.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>

namespace rove::test {

// Names that tell sources from destinations and carry the 0-based row, unless the test gives a
// row a name of its own.
class FakeNames final : public NameProvider {
public:
    QString sourceName(int row) const override {
        return sources.value(row, QStringLiteral("src %1").arg(row));
    }
    QString destinationName(int row) const override {
        return destinations.value(row, QStringLiteral("dst %1").arg(row));
    }
    QHash<int, QString> sources;
    QHash<int, QString> destinations;
};

// The 290-character status frame of a panel at an address, with its type and map.
inline QByteArray PanelFrame(int address, int type, const PanelMap& map) {
    QByteArray f(192, char(128));
    f.append(char(address | 128));
    f.append(char(type | 128));
    for (int m = 0; m < kPanelSlots; ++m)
        f.append(char(map[std::size_t((m + 32) % kPanelSlots)] | 128));
    return f;
}

inline PanelMap DefaultMap() {
    PanelMap map{};
    ResetDefaultMap(map);
    return map;
}

struct EditorFixture {
    PanelState panel;
    CrosspointState link;
    FakeNames names;
    bool connected = true;
    QStringList messages;
    QList<PanelFileDialog> dialogs;
    QStringList dialogAnswers; // taken in turn; none left answers as a cancel
    QList<bool> editorEnabledInDialog;
    QList<bool> mainEnabled;
    int helps = 0;
    SettingsStore* settings = nullptr;
    QPointer<PanelEditorWindow> editor;

    ~EditorFixture() { delete editor.data(); }

    PanelEditorWindow* open() {
        PanelEditorHooks hooks;
        hooks.connectedShown = [this] { return connected; };
        hooks.setMainEnabled = [this](bool on) { mainEnabled.append(on); };
        hooks.showHelp = [this] { ++helps; };
        hooks.showMessage = [this](const QString& text) { messages.append(text); };
        hooks.fileDialog = [this](const PanelFileDialog& d) {
            dialogs.append(d);
            editorEnabledInDialog.append(editor && editor->isEnabled());
            return dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
        };
        hooks.settings = settings;
        editor = new PanelEditorWindow(panel, link, names, hooks);
        return editor;
    }

    // Shown and active, for what needs the keyboard focus.
    bool showActive() {
        editor->show();
        editor->activateWindow();
        return QTest::qWaitForWindowActive(editor);
    }

    template <class T = QWidget> T* find(const QString& name) const {
        return editor->findChild<T*>(name);
    }
    WrapButton* button(int slot) const {
        return find<WrapButton>(QStringLiteral("cpbutton_%1").arg(slot));
    }
    WrapButton* read() const { return find<WrapButton>(QStringLiteral("READCP")); }
    WrapButton* write() const { return find<WrapButton>(QStringLiteral("WRITECP")); }
    WrapButton* load() const { return find<WrapButton>(QStringLiteral("Load_file")); }
    WrapButton* save() const { return find<WrapButton>(QStringLiteral("Save_file")); }
    QComboBox* type() const { return find<QComboBox>(QStringLiteral("cp_type")); }
    QComboBox* address() const { return find<QComboBox>(QStringLiteral("CPAddress")); }
    QComboBox* selector() const { return find<QComboBox>(QStringLiteral("sdsel_combo")); }

    // The operator picks an entry of a list, as a click in it does.
    static void choose(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    // One status frame decoded while connected: the panel step, then the editor's refresh.
    void step(const QByteArray& frame) {
        link.StatusFrame = frame;
        PanelStep(panel, frame);
        editor->do_writeCP();
    }
    void steps(const QByteArray& frame, int count) {
        for (int n = 0; n < count; ++n)
            step(frame);
    }
};

// What the operator sees of an element: shown in its window (which may itself be hidden).
inline bool Shown(const QWidget* w) {
    return !w->isHidden();
}

} // namespace rove::test
