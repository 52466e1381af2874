// What the panel editor costs the user-interface thread: the refresh after each status frame
// (the link calls it once its answer is on the way) and a full layout.

#include "PanelEditorFixture.h"

using namespace rove;
using namespace rove::test;

class PanelEditorBench : public QObject {
    Q_OBJECT
private slots:
    void refreshPerFrame_data();
    void refreshPerFrame();
    void layoutOfAllButtons();
};

void PanelEditorBench::refreshPerFrame_data() {
    QTest::addColumn<bool>("writing");
    QTest::newRow("present, maps differ") << false;
    QTest::newRow("writing") << true;
}

void PanelEditorBench::refreshPerFrame() {
    QFETCH(bool, writing);
    EditorFixture f;
    f.open();
    f.editor->show();
    EditorFixture::choose(f.address(), 2);
    PanelMap reported{};
    const QByteArray frame = PanelFrame(2, 4, reported);
    f.steps(frame, 7);
    if (writing)
        f.editor->WRITECP_Click();
    QBENCHMARK {
        f.step(frame);
    }
    QCOMPARE(f.panel.PanelWriteActive, writing);
}

void PanelEditorBench::layoutOfAllButtons() {
    EditorFixture f;
    f.open();
    f.editor->show();
    EditorFixture::choose(f.type(), 4);
    QBENCHMARK {
        f.editor->LayoutPanel();
    }
}

QTEST_MAIN(PanelEditorBench)
#include "tst_panel_editor_bench.moc"
