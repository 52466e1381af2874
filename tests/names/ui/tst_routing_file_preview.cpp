// The preview of an opened routing file, offscreen on a connected scripted link: what it lists
// (names as typed, locked destinations, the count of those already as in the file), that nothing
// reaches the router before "Apply" and that Apply sends exactly the listed changes, the keys
// (Enter applies only on "Apply", Esc cancels), the file without changes, and what is named after
// an apply that did not carry everything.

#include "../../log/EventLogCapture.h"
#include "LoadedLink.h"
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "names/NameProvider.h"
#include "names/ui/RoutingFileCommands.h"
#include "names/ui/RoutingFilePreview.h"
#include "settings/SettingsStore.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::test;

namespace {

class MarkupNames final : public NameProvider {
public:
    // The names carry markup and mnemonic characters so the tests can check that the preview shows
    // them as typed rather than rendering them; row r gives source "<b>S{r+1}&" and destination
    // "D&{r+1} <i>".
    QString sourceName(int row) const override { return QStringLiteral("<b>S%1&").arg(row + 1); }
    QString destinationName(int row) const override {
        return QStringLiteral("D&%1 <i>").arg(row + 1);
    }
};

// A routing text: every destination on source 0, except the ones given (video, audio 1, audio 2).
QByteArray RoutingText(const QMap<int, QList<int>>& records) {
    // Each destination takes four bytes: one letter per layer, 'a' plus the source index, then
    // 'U'. For example {7, 0, 2} becomes "hacU". The whole text ends in CR LF.
    QByteArray text;
    for (int i = 0; i < kDestinations; ++i) {
        // Destinations not in the records stay on source 0 on all three layers, which matches the
        // zero status frame the fixture starts from.
        const QList<int> s = records.value(i, {0, 0, 0});
        for (int layer = 0; layer < 3; ++layer)
            text.append(char(97 + s[layer]));
        text.append('U');
    }
    return text + "\r\n";
}

// The crosspoints of a command frame that carry a pending change: place (0..191) and source.
QMap<int, int> PendingPlaces(const QByteArray& commandFrame) {
    QMap<int, int> places;
    // Places run layer by layer: video is 0..63, audio 1 is 64..127 and audio 2 is 128..191. So
    // audio 2 of destination 6 is place 133.
    for (int at = 0; at < 3 * kDestinations; ++at) {
        // Byte 0 of the frame is skipped; the crosspoint bytes start at index 1.
        const auto c = std::uint8_t(commandFrame[1 + at]);
        // Bit 64 marks a pending change and the low six bits hold the source. For example byte 66
        // is pending on source 2.
        if (c & 64)
            places.insert(at, c & 63);
    }
    return places;
}

// Each test builds its own fixture. Members initialise in declaration order, so dir comes before
// the settings file inside it, and link, settings, prompts and names all come before commands,
// which is built from them.
struct PreviewFixture {
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    LoadedLink link;
    ScriptedPrompts prompts;
    MarkupNames names;
    RoutingFileCommands commands{link.link, settings, prompts, nullptr, &names};
    // All destinations start unlocked; lockFour sets one flag and sends it to the router in a
    // status frame.
    RowFlags locked{};

    PreviewFixture() {
        link.connect();
        link.frame(ZeroStatusFrame());
    }
    // Destination 4 (row 3) locked on the router.
    void lockFour() {
        locked[3] = true;
        link.frame(StatusFrameOf({}, {}, {}, locked));
        // Checks that the link state took the lock from the frame, so later previews see
        // destination 4 as locked.
        QVERIFY(link.state.DestinationLocked[3]);
    }
    RoutingFilePreview* open(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("studio.sav"));
        // QVERIFY returns void on failure, which cannot compile in a function that returns a
        // pointer, so it is wrapped in a lambda.
        [&] { QVERIFY(WriteAll(path, bytes)); }();
        // The scripted prompt answers the open dialog with this path, so OpenFile loads the file
        // just written.
        prompts.answers = {path};
        commands.OpenFile();
        // Returns null when OpenFile opened no preview; the tests check this with QVERIFY.
        return commands.preview();
    }
    // Frames as the router keeps sending them while the apply's Load_delay passes.
    void run(const QByteArray& status = ZeroStatusFrame()) {
        // Three frames pass before the Load_delay timer fires. One more frame follows it, so the
        // command frame that lastPending reads comes after the delay.
        for (int n = 0; n < 3; ++n)
            link.frame(status);
        link.loadDelay.fire();
        link.frame(status);
    }
    // Only the last command frame written on the line is inspected.
    QMap<int, int> lastPending() const { return PendingPlaces(link.line.written.last()); }
};

// Destination 6 (row 5): video 1 -> 8 and audio 2 1 -> 3; destination 4 locked, asked 2 on
// video.
const QByteArray kFile = RoutingText({{5, {7, 0, 2}}, {3, {1, 0, 0}}});

} // namespace

class RoutingFilePreviewTest : public QObject {
    Q_OBJECT
private slots:
    void listsChangesLockedAndCount();
    void nothingReachesTheRouterWithoutApply_data();
    void nothingReachesTheRouterWithoutApply();
    void applySendsExactlyTheChanges_data();
    void applySendsExactlyTheChanges();
    void fileWithoutChanges_data();
    void fileWithoutChanges();
    void whatWasNotAppliedIsNamed();
    void previewWhileWaitingSaysSo();
};

void RoutingFilePreviewTest::listsChangesLockedAndCount() {
    PreviewFixture f;
    // The lock must reach the link before the file is opened, or destination 4 would be listed as
    // a change.
    f.lockFour();
    RoutingFilePreview* preview = f.open(kFile);
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->objectName(), QStringLiteral("frmRoutingFilePreview"));
    // Numbers are 1-based and padded to width two, and names appear verbatim. Audio 1 of
    // destination 6 is unchanged, so it is not listed. 62 is 64 destinations minus the changed 6
    // and the locked 4.
    QCOMPARE(preview->listText(),
             QStringLiteral("To change:\n"
                            "Destination  6 \"D&6 <i>\"\n"
                            "    video: source  1 \"<b>S1&\" to source  8 \"<b>S8&\"\n"
                            "    audio 2: source  1 \"<b>S1&\" to source  3 \"<b>S3&\"\n"
                            "\n"
                            "Locked, will be skipped:\n"
                            "Destination  4 \"D&4 <i>\"\n"
                            "    video: source  1 \"<b>S1&\" to source  2 \"<b>S2&\"\n"
                            "\n"
                            "62 destinations already as in the file."));
    const auto* summary = preview->findChild<QLabel*>(QStringLiteral("LabelPreviewSummary"));
    // PlainText keeps markup from the names out of the label's rendering.
    QCOMPARE(summary->textFormat(), Qt::PlainText);
    // The locked destination is not counted among the changes.
    QVERIFY2(summary->text().contains(QStringLiteral("changes 1 destination")),
             qPrintable(summary->text()));
    QCOMPARE(preview->applyButton()->text(), QStringLiteral("Apply"));
    QCOMPARE(preview->cancelButton()->text(), QStringLiteral("Cancel"));
    // no default button: Enter reaches "Apply" only with the focus on it
    QVERIFY(!preview->applyButton()->isDefault() && !preview->applyButton()->autoDefault());
    QVERIFY(!preview->cancelButton()->isDefault() && !preview->cancelButton()->autoDefault());
    preview->close();
}

void RoutingFilePreviewTest::nothingReachesTheRouterWithoutApply_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Cancel") << "cancel" << true;
    QTest::newRow("Esc") << "esc" << true;
    QTest::newRow("close box") << "close" << true;
    // Without a default button, Enter in the list must leave the preview open.
    QTest::newRow("Enter on the list") << "enter list" << false;
    // Keypad Enter arrives as Key_Enter with KeypadModifier, so it is tested apart from Return.
    QTest::newRow("Enter on Cancel") << "enter cancel" << true;
}

void RoutingFilePreviewTest::nothingReachesTheRouterWithoutApply() {
    QFETCH(QString, action);
    QFETCH(bool, closes);
    // The capture is made before the fixture so that log lines from opening and closing are kept.
    EventLogCapture log;
    PreviewFixture f;
    RoutingFilePreview* preview = f.open(kFile);
    QVERIFY(preview);
    // Keys go to the list widget, so Esc and Enter are tested as the dialog receives them from a
    // focused child.
    auto* list = preview->findChild<QPlainTextEdit*>(QStringLiteral("txtChanges"));
    if (action == "cancel")
        QTest::mouseClick(preview->cancelButton(), Qt::LeftButton);
    else if (action == "esc")
        QTest::keyClick(list, Qt::Key_Escape);
    else if (action == "close")
        preview->close();
    else if (action == "enter list")
        QTest::keyClick(list, Qt::Key_Return);
    else
        QTest::keyClick(preview->cancelButton(), Qt::Key_Enter, Qt::KeypadModifier);
    // The commands object drops its preview once the window closes.
    QCOMPARE(f.commands.preview() == nullptr, closes);

    // Frames and the Load_delay are run anyway, to show that even after them no load was started.
    f.run();
    QVERIFY(!f.link.state.LoadPending);
    QVERIFY(f.lastPending().isEmpty()); // the router is asked for nothing
    QVERIFY(!f.commands.applyWatched());
    if (closes)
        QVERIFY(log.lines().contains(QStringLiteral("files: Routing file not applied "
                                                    "(cancelled): ") +
                                     f.dir.filePath(QStringLiteral("studio.sav"))));
    else
        preview->close();
}

void RoutingFilePreviewTest::applySendsExactlyTheChanges_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Apply clicked") << "click";
    QTest::newRow("Enter on Apply") << "enter";
    QTest::newRow("keypad Enter on Apply") << "keypad";
}

void RoutingFilePreviewTest::applySendsExactlyTheChanges() {
    QFETCH(QString, action);
    EventLogCapture log;
    PreviewFixture f;
    // With destination 4 locked, the apply must skip it even though the file asks for a change
    // there.
    f.lockFour();
    RoutingFilePreview* preview = f.open(kFile);
    QVERIFY(preview);
    if (action == "click")
        QTest::mouseClick(preview->applyButton(), Qt::LeftButton);
    else if (action == "enter")
        QTest::keyClick(preview->applyButton(), Qt::Key_Return);
    else
        QTest::keyClick(preview->applyButton(), Qt::Key_Enter, Qt::KeypadModifier);
    // Apply closes the preview at once and marks a load as pending before any frame arrives.
    QVERIFY(!f.commands.preview());
    QVERIFY(f.link.state.LoadPending);

    // The status frame keeps destination 4 locked while the delay runs.
    f.run(StatusFrameOf({}, {}, {}, f.locked));
    // destination 6: video source 8 and audio 2 source 3, pending; nothing else, not the locked 4
    QCOMPARE(f.lastPending(), (QMap<int, int>{{5, 7}, {128 + 5, 2}}));
    // After sending, the commands watch for the router to confirm the apply.
    QVERIFY(f.commands.applyWatched());

    // the router carries them out
    RowBytes video{}, audio2{};
    video[5] = 7;
    audio2[5] = 2;
    // The router now reports destination 6 on the new sources while still locking 4, so nothing
    // stays pending.
    f.link.frame(StatusFrameOf(video, {}, audio2, f.locked));
    QVERIFY(f.lastPending().isEmpty());
    f.commands.finishApply();
    // what was not applied is named: only the locked destination
    QCOMPARE(f.prompts.warnings.size(), 1);
    // Everything sent was confirmed, so the one warning names only the locked skip.
    QVERIFY(!f.prompts.warnings[0].contains(QStringLiteral("Not confirmed")));
    // The count in the log is of destinations changed, not of crosspoints: two layers of one
    // destination make 1.
    QVERIFY(log.lines().contains(QStringLiteral("files: Routing file applied: ") +
                                 f.dir.filePath(QStringLiteral("studio.sav")) +
                                 QStringLiteral(": 1 destinations changed")));
}

void RoutingFilePreviewTest::fileWithoutChanges_data() {
    QTest::addColumn<bool>("lockedDiffers");
    QTest::newRow("as the router") << false;
    QTest::newRow("only a locked destination differs") << true;
}

void RoutingFilePreviewTest::fileWithoutChanges() {
    QFETCH(bool, lockedDiffers);
    PreviewFixture f;
    f.lockFour();
    RoutingFilePreview* preview =
        f.open(lockedDiffers ? RoutingText({{3, {1, 0, 0}}}) : RoutingText({}));
    QVERIFY(preview);
    QVERIFY2(preview->summaryText().contains(QStringLiteral("Nothing to change")),
             qPrintable(preview->summaryText()));
    // With nothing to change there is no Apply button at all, so applyButton() is null.
    QVERIFY(!preview->applyButton());
    QCOMPARE(preview->cancelButton()->text(), QStringLiteral("Close"));
    QCOMPARE(preview->listText().contains(QStringLiteral("Locked, will be skipped")),
             lockedDiffers);
    // A differing locked destination is listed rather than counted as matching, leaving 63 of 64.
    QVERIFY(preview->listText().endsWith(
        QStringLiteral("%1 destinations already as in the file.").arg(lockedDiffers ? 63 : 64)));
    QTest::keyClick(preview->cancelButton(), Qt::Key_Escape);
    QVERIFY(!f.commands.preview());
    // Even after frames and the delay, closing without changes sends nothing.
    f.run(StatusFrameOf({}, {}, {}, f.locked));
    QVERIFY(f.lastPending().isEmpty());
}

void RoutingFilePreviewTest::whatWasNotAppliedIsNamed() {
    EventLogCapture log;
    PreviewFixture f;
    f.lockFour();
    // destinations 6 and 7; the router takes 6 and never 7
    RoutingFilePreview* preview =
        f.open(RoutingText({{5, {7, 0, 0}}, {6, {0, 9, 0}}, {3, {1, 0, 0}}}));
    QVERIFY(preview);
    preview->applyButton()->click();
    f.run(StatusFrameOf({}, {}, {}, f.locked));
    RowBytes video{};
    video[5] = 7;
    // Only destination 6 is confirmed; destination 7 stays on source 0.
    f.link.frame(StatusFrameOf(video, {}, {}, f.locked));
    // 64 + 6 is audio 1 of row 6, still pending on source index 9.
    QCOMPARE(f.lastPending(), (QMap<int, int>{{64 + 6, 9}}));

    f.commands.finishApply(); // the give-up
    // Locked skips and unconfirmed changes come together in a single warning.
    QCOMPARE(f.prompts.warnings.size(), 1);
    const QString& text = f.prompts.warnings[0];
    QVERIFY2(text.contains(QStringLiteral("Locked, skipped:\nDestination  4 \"D&4 <i>\"\n"
                                          "    video: source  1 \"<b>S1&\" to source  2")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Not confirmed by the router, given up:\n"
                                          "Destination  7 \"D&7 <i>\"\n"
                                          "    audio 1: source  1 \"<b>S1&\" to source 10")),
             qPrintable(text));
    // The confirmed destination 6 is not named as not applied.
    QVERIFY(!text.contains(QStringLiteral("Destination  6")));
    // given up: the router is no longer asked for it
    f.link.frame(StatusFrameOf(video, {}, {}, f.locked));
    QVERIFY(f.lastPending().isEmpty());

    // There is one log line per destination not applied, locked ones first and then the ones given
    // up.
    const QStringList lines = log.lines().filter(QStringLiteral("Routing file not applied to "));
    QCOMPARE(
        lines,
        (QStringList{QStringLiteral("files: Routing file not applied to Destination  4 \"D&4 <i>\" "
                                    "(locked, skipped): video: source  1 \"<b>S1&\" to source  2 "
                                    "\"<b>S2&\""),
                     QStringLiteral("files: Routing file not applied to Destination  7 \"D&7 <i>\" "
                                    "(not confirmed by the router, given up): audio 1: source  1 "
                                    "\"<b>S1&\" to source 10 \"<b>S10&\"")}));
}

void RoutingFilePreviewTest::previewWhileWaitingSaysSo() {
    PreviewFixture f;
    RoutingFilePreview* connected = f.open(kFile);
    QVERIFY(connected);
    // While connected, the summary carries no warning about the link.
    QVERIFY(!connected->summaryText().contains(QStringLiteral("not connected")));
    connected->close();
    f.link.system.fire(); // the router fell silent
    // The same file is opened again, now with the link silent, so the only difference is the
    // connection.
    RoutingFilePreview* waiting = f.open(kFile);
    QVERIFY(waiting);
    QVERIFY2(waiting->summaryText().contains(
                 QStringLiteral("The router is not connected: an apply now does not reach it.")),
             qPrintable(waiting->summaryText()));
    waiting->close();
}

// QTEST_MAIN makes a full application, which the preview widgets need.
QTEST_MAIN(RoutingFilePreviewTest)
#include "tst_routing_file_preview.moc"
