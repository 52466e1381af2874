// The router mode presentation and the layer buttons: the stored mode, the caption, the marker
// tooltips, the buttons' pictures, tooltips and places, their clicks, and where the pictures are
// looked up.

#include "WindowFixture.h"
#include "matrix/MatrixGeometry.h"
#include "settings/DataFiles.h"
#include "settings/RouterMode.h"

#include <QImage>
#include <QLabel>
#include <QToolButton>

using namespace rove;
using namespace rove::test;

namespace {

// Expected window titles for a 64 x 64 router. The two differ only in the layer words in the
// brackets, so a title comparison tells the two modes apart.
const QString kStandardCaption = QStringLiteral(
    "Rove Electronics Vodev 64 x 64 Panel Maper (L1-Video, L2-Audio Ch #1, L3-Audio Ch #2)");
const QString kAvCaption =
    QStringLiteral("Rove Electronics Vodev 64 x 64 Panel Maper (L1-Video, L2-Audio, L3-Data)");

// Runs in another working directory and comes back.
struct WorkingDirectory {
    // The previous directory is taken before switching. The destructor can then restore it even
    // when a failing QVERIFY or QCOMPARE returns early from the test function.
    explicit WorkingDirectory(const QString& path) : previous(QDir::currentPath()) {
        QDir::setCurrent(path);
    }
    ~WorkingDirectory() { QDir::setCurrent(previous); }
    QString previous;
};

// Lets the tests pass object names as plain C strings to the fixture's typed lookup.
QToolButton* Button(WindowFixture& f, const char* name) {
    return f.find<QToolButton>(QLatin1String(name));
}

} // namespace

// Each private slot is one QtTest case, and a slot ending in _data supplies the table rows for the
// slot of the same name.
class RouterModeTest : public QObject {
    Q_OBJECT
private slots:
    void modeFromTheStoredValue_data();
    void modeFromTheStoredValue();
    void captions();
    void layerButtonLooks_data();
    void layerButtonLooks();
    void windowPresentsTheMode_data();
    void windowPresentsTheMode();
    void switchingTheModeChangesLayersTwoAndThreeOnly();
    void clickTogglesItsLayer_data();
    void clickTogglesItsLayer();
    void picturesFromTheWorkingDirectoryFirst();
    void missingPicturesDoNotStopTheLayout();
};

// Only the exact spelling "AV_and_RS422" is expected to select the AV and RS422 mode. Another
// case, a leading blank, empty text or any other text all fall back to standard.
void RouterModeTest::modeFromTheStoredValue_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("avRs422");
    QTest::newRow("AV_and_RS422") << "AV_and_RS422" << true;
    QTest::newRow("other case") << "av_and_rs422" << false;
    QTest::newRow("Standard") << "Standard" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank before") << " AV_and_RS422" << false;
    QTest::newRow("anything") << "Video, Audio1+2, Data" << false;
}

void RouterModeTest::modeFromTheStoredValue() {
    QFETCH(QString, stored);
    QFETCH(bool, avRs422);
    QCOMPARE(IsAvRs422Mode(stored), avRs422);
    // A fresh temporary directory gives a settings file with nothing stored, so the first read
    // shows the default before the value is written.
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    QVERIFY(!ReadAvRs422Mode(settings)); // nothing stored: standard
    // Here the section and key are written as "Properties" and "router mode", while
    // windowPresentsTheMode writes "properties" and "Router Mode". Both tests expect the value to
    // be found.
    QVERIFY(settings.write("Properties", "router mode", stored));
    QCOMPARE(ReadAvRs422Mode(settings), avRs422);
}

// In AV mode the second and third layers are renamed. The Audio1 marker becomes "Audio" and the
// Audio2 marker becomes "Data", while the standard names carry the channel numbers.
void RouterModeTest::captions() {
    QCOMPARE(MainWindowCaption(false, 64, 64), kStandardCaption);
    QCOMPARE(MainWindowCaption(true, 64, 64), kAvCaption);
    QCOMPARE(Audio1MarkerName(false), QStringLiteral("Audio Ch#1"));
    QCOMPARE(Audio2MarkerName(false), QStringLiteral("Audio Ch#2"));
    QCOMPARE(Audio1MarkerName(true), QStringLiteral("Audio"));
    QCOMPARE(Audio2MarkerName(true), QStringLiteral("Data"));
}

// An enabled layer shows the picture whose name ends in Y, and its tooltip offers the opposite
// action. The left position is in layout units, turned into pixels with Px. Audio1 stands at 6600
// in AV mode and 6900 in standard mode, and Audio2 at 7700 and 8800.
void RouterModeTest::layerButtonLooks_data() {
    QTest::addColumn<Layer>("layer");
    QTest::addColumn<bool>("av");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<int>("left");
    QTest::newRow("audio AV on") << Layer::Audio1 << true << true << "Rove Vodev 8Y.slk"
                                 << "Disable Audio Layer" << 6600;
    QTest::newRow("audio AV off") << Layer::Audio1 << true << false << "Rove Vodev 8.slk"
                                  << "Enable Audio Layer" << 6600;
    QTest::newRow("ch1 on") << Layer::Audio1 << false << true << "Rove Vodev 11Y.slk"
                            << "Disable Ch#1 Audio Layer" << 6900;
    QTest::newRow("ch1 off") << Layer::Audio1 << false << false << "Rove Vodev 11.slk"
                             << "Enable Ch#1 Audio Layer" << 6900;
    QTest::newRow("data on") << Layer::Audio2 << true << true << "Rove Vodev 9Y.slk"
                             << "Disable Data Layer" << 7700;
    QTest::newRow("data off") << Layer::Audio2 << true << false << "Rove Vodev 9.slk"
                              << "Enable Data Layer" << 7700;
    QTest::newRow("ch2 on") << Layer::Audio2 << false << true << "Rove Vodev 12Y.slk"
                            << "Disable Ch#2 Audio Layer" << 8800;
    QTest::newRow("ch2 off") << Layer::Audio2 << false << false << "Rove Vodev 12.slk"
                             << "Enable Ch#2 Audio Layer" << 8800;
    // Video rows are added for both modes with the same picture, tooltip and left of 5400, because
    // the video look does not depend on the mode.
    for (bool av : {false, true}) {
        QTest::addRow("video on, av %d", av) << Layer::Video << av << true << "Rove Vodev 3Y.slk"
                                             << "Disable Video Layer" << 5400;
        QTest::addRow("video off, av %d", av) << Layer::Video << av << false << "Rove Vodev 3.slk"
                                              << "Enable Video Layer" << 5400;
    }
}

void RouterModeTest::layerButtonLooks() {
    QFETCH(Layer, layer);
    QFETCH(bool, av);
    QFETCH(bool, enabled);
    QFETCH(QString, picture);
    QFETCH(QString, tooltip);
    QFETCH(int, left);
    // LayerButtonLookOf is checked on its own here; windowPresentsTheMode checks that the window's
    // buttons match what it returns.
    const LayerButtonLook look = LayerButtonLookOf(layer, av, enabled);
    QCOMPARE(look.picture, picture);
    QCOMPARE(look.tooltip, tooltip);
    QCOMPARE(look.left, left);
}

void RouterModeTest::windowPresentsTheMode_data() {
    QTest::addColumn<QString>("stored"); // "-" = nothing stored
    QTest::addColumn<bool>("av");
    QTest::newRow("nothing stored") << "-" << false;
    QTest::newRow("Standard") << "Standard" << false;
    QTest::newRow("other case") << "av_and_rs422" << false;
    QTest::newRow("AV_and_RS422") << "AV_and_RS422" << true;
}

void RouterModeTest::windowPresentsTheMode() {
    QFETCH(QString, stored);
    QFETCH(bool, av);
    WindowFixture f;
    // The "-" row skips the write, so the window starts with no stored mode and must come up in
    // standard mode.
    if (stored != QLatin1String("-"))
        QVERIFY(f.settings->write("properties", "Router Mode", stored));
    FormMainWindow& w = f.start();
    QCOMPARE(f.link.state.AvRs422Mode, av);
    QCOMPARE(w.windowTitle(), av ? kAvCaption : kStandardCaption);
    // Samples the first, a middle and the last of the 64 marker columns.
    for (int i : {0, 17, 63}) {
        QCOMPARE(f.find(QStringLiteral("ImageAudio1_%1").arg(i))->toolTip(), Audio1MarkerName(av));
        QCOMPARE(f.find(QStringLiteral("ImageAudio2_%1").arg(i))->toolTip(), Audio2MarkerName(av));
        QCOMPARE(f.find(QStringLiteral("ImageVideo_%1").arg(i))->toolTip(),
                 QStringLiteral("Video"));
    }
    // All three buttons share one top, derived from the toolbar height, so it is computed once and
    // converted to pixels.
    const int top = Px(LayerButtonTop(w.toolbarHeight()));
    // The buttons start enabled, so each one is compared with the enabled look for the current
    // mode.
    const QList<QPair<const char*, Layer>> buttons{{"Enable_Video", Layer::Video},
                                                   {"Enable_Audio1", Layer::Audio1},
                                                   {"Enable_Audio2", Layer::Audio2}};
    for (const auto& [name, layer] : buttons) {
        const LayerButtonLook look = LayerButtonLookOf(layer, av, true);
        QToolButton* button = Button(f, name);
        QCOMPARE(button->property("pictureFile").toString(), look.picture);
        QCOMPARE(button->toolTip(), look.tooltip);
        // measured from the window's left edge, wherever the window stands on the screen
        QCOMPARE(button->pos(), QPoint(Px(look.left), top));
    }
    // in the gap between the source and the destination band
    QVERIFY(top >= Px(Bottom(SourceTileRect(3, w.toolbarHeight()))));
    QVERIFY(top + Px(kLayerButtonSize) <= Px(DestinationTileRect(0, w.toolbarHeight()).top));
}

void RouterModeTest::switchingTheModeChangesLayersTwoAndThreeOnly() {
    WindowFixture f;
    FormMainWindow& w = f.start();
    QToolButton* video = Button(f, "Enable_Video");
    // The video button's place and picture are taken before the switch, to show that the mode
    // change leaves layer one alone.
    const QPoint videoPlace = video->pos();
    const QString videoPicture = video->property("pictureFile").toString();

    QVERIFY(f.settings->write("properties", "Router Mode", "AV_and_RS422"));
    // The new mode is first written to the store and then applied; the test expects
    // ApplyRouterMode to pick it up from there without restarting the window.
    w.ApplyRouterMode();
    QVERIFY(f.link.state.AvRs422Mode);
    QCOMPARE(w.windowTitle(), kAvCaption);
    // Every one of the 64 Audio1 and Audio2 markers is checked, not a sample, after the live
    // switch.
    for (int i = 0; i < 64; ++i) {
        QCOMPARE(f.find(QStringLiteral("ImageAudio1_%1").arg(i))->toolTip(),
                 QStringLiteral("Audio"));
        QCOMPARE(f.find(QStringLiteral("ImageAudio2_%1").arg(i))->toolTip(),
                 QStringLiteral("Data"));
    }
    QCOMPARE(Button(f, "Enable_Audio1")->property("pictureFile").toString(),
             QStringLiteral("Rove Vodev 8Y.slk"));
    QCOMPARE(Button(f, "Enable_Audio1")->toolTip(), QStringLiteral("Disable Audio Layer"));
    // Audio1 moves left from Px(6900) to Px(6600), and Audio2 from Px(8800) to Px(7700), matching
    // the table in layerButtonLooks_data.
    QCOMPARE(Button(f, "Enable_Audio1")->x(), Px(6600));
    QCOMPARE(Button(f, "Enable_Audio2")->property("pictureFile").toString(),
             QStringLiteral("Rove Vodev 9Y.slk"));
    QCOMPARE(Button(f, "Enable_Audio2")->x(), Px(7700));
    QCOMPARE(video->pos(), videoPlace);
    QCOMPARE(video->property("pictureFile").toString(), videoPicture);

    // and back
    QVERIFY(f.settings->write("properties", "Router Mode", "Standard"));
    w.ApplyRouterMode();
    QVERIFY(!f.link.state.AvRs422Mode);
    QCOMPARE(w.windowTitle(), kStandardCaption);
    // Back in standard mode, Audio2 returns to Px(8800).
    QCOMPARE(Button(f, "Enable_Audio2")->x(), Px(8800));
}

// The layer column is 1, 2 or 3, mapped by the lambda in clickTogglesItsLayer to video, audio 1
// and audio 2. The off looks are the standard ones because nothing is stored, so the window starts
// in standard mode.
void RouterModeTest::clickTogglesItsLayer_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("layer");
    QTest::addColumn<QString>("offPicture");
    QTest::addColumn<QString>("offTooltip");
    QTest::newRow("video") << "Enable_Video" << 1 << "Rove Vodev 3.slk"
                           << "Enable Video Layer";
    QTest::newRow("audio 1") << "Enable_Audio1" << 2 << "Rove Vodev 11.slk"
                             << "Enable Ch#1 Audio Layer";
    QTest::newRow("audio 2") << "Enable_Audio2" << 3 << "Rove Vodev 12.slk"
                             << "Enable Ch#2 Audio Layer";
}

void RouterModeTest::clickTogglesItsLayer() {
    QFETCH(QString, button);
    QFETCH(int, layer);
    QFETCH(QString, offPicture);
    QFETCH(QString, offTooltip);
    WindowFixture f;
    f.start();
    // The fixture connects before any click, as the buttons are checked while a connection stands.
    f.connectTo();
    // The flag is read afresh on each call, so the same lambda shows the state after each click.
    auto enabled = [&] {
        return layer == 1   ? f.link.state.VideoEnabled
               : layer == 2 ? f.link.state.Audio1Enabled
                            : f.link.state.Audio2Enabled;
    };
    auto* target = f.find<QToolButton>(button);
    const QString onPicture = target->property("pictureFile").toString();
    const QString onTooltip = target->toolTip();
    // Only the target's own picture, tooltip and flag are checked here. The on picture and tooltip
    // were taken before the click so the second click can be compared with them.
    target->click();
    QVERIFY(!enabled());
    QCOMPARE(target->property("pictureFile").toString(), offPicture);
    QCOMPARE(target->toolTip(), offTooltip);
    QVERIFY(!target->isHidden()); // still offered while connected
    // the other layers stay as they were
    QCOMPARE(int(f.link.state.VideoEnabled) + int(f.link.state.Audio1Enabled) +
                 int(f.link.state.Audio2Enabled),
             2);
    // A second click must restore the layer and the exact look it had before, proving the click
    // toggles rather than only disables.
    target->click();
    QVERIFY(enabled());
    QCOMPARE(target->property("pictureFile").toString(), onPicture);
    QCOMPARE(target->toolTip(), onTooltip);
}

void RouterModeTest::picturesFromTheWorkingDirectoryFirst() {
    QTemporaryDir here;
    // A 10 x 10 red image is saved as PNG under a picture's name, so the icon shown can be told
    // apart by its colour.
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    // an image file, whatever its extension says
    QVERIFY(red.save(here.filePath("Rove Vodev 3Y.slk"), "PNG"));
    // Objects are destroyed in reverse order. The fixture therefore goes before the working
    // directory is restored, and the directory is restored before the temporary folder is removed.
    WorkingDirectory cwd(here.path());
    QCOMPARE(FindDataFile(QStringLiteral("Rove Vodev 3Y.slk")),
             QFileInfo(here.filePath("Rove Vodev 3Y.slk")).absoluteFilePath());
    WindowFixture f;
    f.start();
    QToolButton* video = Button(f, "Enable_Video");
    QCOMPARE(video->property("picturePath").toString(),
             QFileInfo(here.filePath("Rove Vodev 3Y.slk")).absoluteFilePath());
    QVERIFY(!video->icon().isNull());
    // Samples the centre pixel, (5, 5), of the 10 x 10 icon.
    QCOMPARE(video->icon().pixmap(10, 10).toImage().pixelColor(5, 5), QColor(Qt::red));
}

void RouterModeTest::missingPicturesDoNotStopTheLayout() {
    QTemporaryDir empty;
    // An empty working directory holds no pictures.
    WorkingDirectory cwd(empty.path());
    // If the lookup still finds the picture somewhere else, the missing case cannot be produced,
    // so the test is skipped rather than failed.
    if (!FindDataFile(QStringLiteral("Rove Vodev 11Y.slk")).isEmpty())
        QSKIP("the pictures are installed on this machine");
    WindowFixture f;
    FormMainWindow& w = f.start();
    QToolButton* audio1 = Button(f, "Enable_Audio1");
    QVERIFY(audio1->icon().isNull());
    QCOMPARE(audio1->text(), QStringLiteral("A1")); // a lettered button instead
    QCOMPARE(audio1->toolTip(), QStringLiteral("Disable Ch#1 Audio Layer"));
    QCOMPARE(Button(f, "Enable_Video")->toolTip(), QStringLiteral("Disable Video Layer"));
    // Placement does not depend on the picture: Audio2 still stands at Px(8800) in standard mode.
    QCOMPARE(Button(f, "Enable_Audio2")->x(), Px(8800));
    // the rest of the layout ran: tooltips, the first decoding, the window size, the port
    QCOMPARE(w.windowTitle(), kStandardCaption);
    QCOMPARE(f.find(QStringLiteral("LabelSource_0"))->toolTip(), QStringLiteral("[#1] SRC  1"));
    QCOMPARE(f.link.view.refreshes.size(), 0); // the window took the link's view over
    QVERIFY(f.find(QStringLiteral("Please_Wait"))->isHidden());
    // The window width of Px(13450) shows that sizing ran even though the pictures were not found.
    QCOMPARE(w.width(), Px(13450));
    QVERIFY(f.link.line.isOpen());
    // After connecting, the lettered button must still toggle its layer and swap its tooltip, just
    // as a pictured one does.
    f.connectTo();
    QVERIFY(!audio1->isHidden());
    audio1->click();
    QVERIFY(!f.link.state.Audio1Enabled);
    QCOMPARE(audio1->toolTip(), QStringLiteral("Enable Ch#1 Audio Layer"));
}

// QTEST_MAIN supplies main, creating the application object and running every private slot of
// RouterModeTest in turn.
QTEST_MAIN(RouterModeTest)
#include "tst_router_mode.moc"
