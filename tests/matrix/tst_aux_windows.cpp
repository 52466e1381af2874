// The user manual window and the web page window: once each, their places and sizes, the
// manual loaded once, the web view navigated on every show, F1 in the web page window.

#include "TestFiles.h"
#include "matrix/AuxWindows.h"
#include "matrix/ManualWindow.h"
#include "matrix/WebWindow.h"
#include "settings/DataFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPdfWriter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>

#include <unistd.h>

using namespace rove;
using namespace rove::test;

namespace {

// 15 twips to the pixel: 100 twips are 7 pixels (6.67 rounded), 480 twips 32 pixels.
constexpr int k100Twips = 7;
// k100Twips is the width the web view loses inside its window and the step by which the web window
// sits right of and below the main window; k480Twips is the height the view loses.
constexpr int k480Twips = 32;

// All top-level widgets with that object name, visible or hidden; a closed window drops out once
// it is deleted, so a count of 1 proves no second window was made.
QList<QWidget*> WindowsNamed(const QString& name) {
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            found << w;
    return found;
}

// Two pages let the tests show that the manual stays on the page it was moved to. The painter is
// declared after the writer, so it is destroyed first and ends its painting before the writer
// finishes the file.
void WriteTwoPagePdf(const QString& path) {
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 200), QStringLiteral("page one"));
    writer.newPage();
    painter.drawText(QPointF(200, 200), QStringLiteral("page two"));
}

// Writes a page whose title and body are the given text and returns its file URL, or an empty URL
// if the file cannot be opened; the tests wait for this title to know that navigation has
// finished.
QUrl WritePage(const QTemporaryDir& dir, const QString& name, const QString& title) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("<html><head><title>%1</title></head><body>%1</body></html>")
                   .arg(title)
                   .toUtf8());
    return QUrl::fromLocalFile(file.fileName());
}

// A stand-in for the main window: only its outer geometry counts.
struct MainWindow {
    QWidget widget;
    // Resized, moved and then shown, so it is a real top-level window whose frame geometry the
    // tests pass to showWebSite.
    MainWindow(const QPoint& at, const QSize& size) {
        widget.setWindowTitle(QStringLiteral("main"));
        widget.resize(size);
        widget.move(at);
        widget.show();
    }
};

} // namespace

// Each test creates its own AuxWindows. dir_ lives for the whole run, so the files written by one
// test stay for the next, and writing the same name again replaces the file.
class AuxWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void manualOpensOnceOnItsFirstPage();
    void manualIsCentredWhenCreatedAndKeepsItsPlaceAfterwards();
    void missingManualIsSaidInTheWindow();
    void webWindowTakesTheMainWindowsSizeBesideIt_data();
    void webWindowTakesTheMainWindowsSizeBesideIt();
    void secondShowKeepsThePlaceSetsTheSizeAndNavigatesAgain();
    void closedWebWindowIsCreatedAgainFromTheMainWindowsPlace();
    void webViewFollowsTheOperatorsResizing();
    void f1InTheWebWindowShowsTheManual();

private:
    QTemporaryDir dir_;
};

// The manual is found in the working directory, which WorkingDirectory switches to dir_ for the
// scope of this test.
void AuxWindowsTest::manualOpensOnceOnItsFirstPage() {
    WriteTwoPagePdf(dir_.filePath(kManualFileName));
    WorkingDirectory cwd(dir_.path());
    AuxWindows aux;

    aux.showManual();
    ManualWindow* help = aux.manualWindow();
    QVERIFY(help);
    QCOMPARE(help->objectName(), QStringLiteral("HelpForm"));
    QCOMPARE(help->windowTitle(), QStringLiteral("HELP"));
    QVERIFY(help->isVisible());
    QCOMPARE(help->size(), QSize(947, 713)); // 14205 x 10695 twips
    // The window has a fixed size: equal minimum and maximum and no minimize or maximize buttons.
    QCOMPARE(help->minimumSize(), help->maximumSize());
    QVERIFY(!(help->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QPdfView* view = help->findChild<QPdfView*>(QStringLiteral("AcroPDF1"));
    QCOMPARE(view, help->viewer());
    QCOMPARE(view->geometry(), QRect(0, 0, 945, 713)); // 14175 x 10695 twips
    // The document loads asynchronously, so its status is polled until it is Ready.
    QTRY_COMPARE(view->document()->status(), QPdfDocument::Status::Ready);
    QCOMPARE(view->document()->pageCount(), 2); // the file of the working directory
    QCOMPARE(view->pageNavigator()->currentPage(), 0);
    QVERIFY(!help->findChild<QLabel*>(QStringLiteral("ManualProblem"))->isVisible());

    // F1 and showing again: the same window, the document not loaded again
    QSignalSpy reloads(view->document(), &QPdfDocument::statusChanged);
    // Moving to page 1 makes any reset to the first page visible in the check below.
    view->pageNavigator()->jump(1, {});
    QTest::keyClick(help, Qt::Key_F1);
    aux.showManual();
    QCOMPARE(aux.manualWindow(), help);
    QCOMPARE(WindowsNamed(QStringLiteral("HelpForm")).size(), 1);
    QCOMPARE(reloads.count(), 0);
    QCOMPARE(view->pageNavigator()->currentPage(), 1);
    QVERIFY(help->isVisible());
}

void AuxWindowsTest::manualIsCentredWhenCreatedAndKeepsItsPlaceAfterwards() {
    WriteTwoPagePdf(dir_.filePath(kManualFileName));
    WorkingDirectory cwd(dir_.path());
    AuxWindows aux;
    // The frame's centre must lie within 2 pixels (Manhattan distance) of the centre of the
    // primary screen, which allows for rounding.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();

    aux.showManual();
    QPointer<ManualWindow> help = aux.manualWindow();
    QVERIFY((help->frameGeometry().center() - screenCentre).manhattanLength() <= 2);
    help->move(help->pos() + QPoint(40, 30));
    const QPoint moved = help->pos();
    aux.showManual();
    QCOMPARE(help->pos(), moved);

    // closed by the operator: the next F1 makes a new window, centred again
    help->close();
    // Deletion after close is deferred, so the QPointer is polled until it becomes null;
    // AuxWindows must then report no window.
    QTRY_VERIFY(!help);
    QVERIFY(!aux.manualWindow());
    aux.showManual();
    QVERIFY(aux.manualWindow());
    QVERIFY((aux.manualWindow()->frameGeometry().center() - screenCentre).manhattanLength() <= 2);
    QTRY_COMPARE(aux.manualWindow()->document()->status(), QPdfDocument::Status::Ready);
    QCOMPARE(WindowsNamed(QStringLiteral("HelpForm")).size(), 1);
}

// Runs in an empty working directory. FindDataFile may still find a manual elsewhere, and then the
// missing case cannot be produced, so the test is skipped.
void AuxWindowsTest::missingManualIsSaidInTheWindow() {
    QTemporaryDir empty;
    WorkingDirectory cwd(empty.path());
    if (!FindDataFile(kManualFileName).isEmpty())
        QSKIP("a manual is installed in the data folder");
    AuxWindows aux;
    aux.showManual();
    QVERIFY(aux.manualWindow()->isVisible());
    QVERIFY(aux.manualWindow()->document()->status() != QPdfDocument::Status::Ready);
    auto* problem = aux.manualWindow()->findChild<QLabel*>(QStringLiteral("ManualProblem"));
    QVERIFY(problem->isVisible());
    // The label in the window must name the file that was not found.
    QVERIFY(problem->text().contains(QString::fromLatin1(kManualFileName)));
}

void AuxWindowsTest::webWindowTakesTheMainWindowsSizeBesideIt_data() {
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QSize>("mainSize");
    QTest::addColumn<int>("toolbar");
    QTest::addColumn<bool>("addressIsAPath"); // an address as an operator may store it
    // The rows cover a window with a toolbar, one at the origin with no toolbar whose address is
    // stored as a plain local path, and a small window.
    QTest::newRow("designed main window") << QPoint(75, 40) << QSize(897, 530) << 28 << false;
    QTest::newRow("top left, no toolbar") << QPoint(0, 0) << QSize(640, 480) << 0 << true;
    QTest::newRow("small") << QPoint(300, 200) << QSize(200, 120) << 40 << false;
}

void AuxWindowsTest::webWindowTakesTheMainWindowsSizeBesideIt() {
    QFETCH(QPoint, mainAt);
    QFETCH(QSize, mainSize);
    QFETCH(int, toolbar);
    QFETCH(bool, addressIsAPath);
    MainWindow main(mainAt, mainSize);
    const QRect mainFrame = main.widget.frameGeometry();
    const QUrl page = WritePage(dir_, "one.html", "One");
    AuxWindows aux;

    // The address is given either as a URL string or as a plain local path, and both must reach
    // the same page, as the url check below shows.
    aux.showWebSite(mainFrame, toolbar, addressIsAPath ? page.toLocalFile() : page.toString());
    WebWindow* web = aux.webWindow();
    QVERIFY(web);
    QCOMPARE(web->objectName(), QStringLiteral("frmWEB"));
    QCOMPARE(web->windowTitle(), QStringLiteral("Rove Electronics - Web Site"));
    QVERIFY(web->isVisible());
    QVERIFY(!web->windowModality());
    QCOMPARE(web->frameGeometry().size(), mainFrame.size());
    // With the first row's toolbar of 28, the web window's frame starts 7 pixels right of the main
    // frame and 28 + 7 = 35 pixels below it.
    QCOMPARE(web->frameGeometry().topLeft(),
             mainFrame.topLeft() + QPoint(k100Twips, toolbar + k100Twips));
    QWebEngineView* view = web->findChild<QWebEngineView*>(QStringLiteral("WebBrowser1"));
    QCOMPARE(view, web->browser());
    // The view fills the window except a 7-pixel strip in width and 32 pixels in height: a 700 x
    // 500 frame leaves a 693 x 468 view.
    QCOMPARE(view->geometry(),
             QRect(0, 0, mainFrame.width() - k100Twips, mainFrame.height() - k480Twips));
    // The title appears only after the page has loaded, so polling it waits for navigation.
    QTRY_COMPARE(view->title(), QStringLiteral("One"));
    QCOMPARE(view->url(), page);
    QCOMPARE(WindowsNamed(QStringLiteral("frmWEB")).size(), 1);
}

void AuxWindowsTest::secondShowKeepsThePlaceSetsTheSizeAndNavigatesAgain() {
    MainWindow main(QPoint(50, 60), QSize(700, 500));
    const QUrl one = WritePage(dir_, "one.html", "One");
    const QUrl two = WritePage(dir_, "two.html", "Two");
    AuxWindows aux;
    aux.showWebSite(main.widget.frameGeometry(), 30, one.toString());
    WebWindow* web = aux.webWindow();
    QTRY_COMPARE(web->browser()->title(), QStringLiteral("One"));

    // the operator moves and shrinks it, the main window moves and grows
    web->move(web->pos() + QPoint(90, 45));
    web->resize(300, 200);
    // The place the operator gave the window: a second show must keep it while the size follows
    // the main window's new frame.
    const QPoint placed = web->frameGeometry().topLeft();
    main.widget.move(10, 20);
    main.widget.resize(760, 540);
    const QRect mainFrame = main.widget.frameGeometry();

    // The same window is reused: its place stays, its size follows the main window, and the view
    // navigates to the second page.
    aux.showWebSite(mainFrame, 30, two.toString());
    QCOMPARE(aux.webWindow(), web);
    QCOMPARE(WindowsNamed(QStringLiteral("frmWEB")).size(), 1);
    QCOMPARE(web->frameGeometry().topLeft(), placed);
    QCOMPARE(web->frameGeometry().size(), mainFrame.size());
    QCOMPARE(web->browser()->geometry(),
             QRect(0, 0, mainFrame.width() - k100Twips, mainFrame.height() - k480Twips));
    QTRY_COMPARE(web->browser()->title(), QStringLiteral("Two"));
    QCOMPARE(web->browser()->url(), two);
}

void AuxWindowsTest::closedWebWindowIsCreatedAgainFromTheMainWindowsPlace() {
    MainWindow main(QPoint(20, 30), QSize(600, 400));
    AuxWindows aux;
    aux.showWebSite(main.widget.frameGeometry(), 25, QStringLiteral("about:blank"));
    QPointer<WebWindow> first = aux.webWindow();
    first->move(first->pos() + QPoint(100, 100));

    first->close();
    // Deletion is deferred, so the test waits for the QPointer to become null.
    QTRY_VERIFY(!first);
    QVERIFY(!aux.webWindow());
    main.widget.move(140, 90);
    const QRect mainFrame = main.widget.frameGeometry();
    // The new window is placed from the main window's new frame, not from where the first window
    // was moved.
    aux.showWebSite(mainFrame, 25, QStringLiteral("about:blank"));
    WebWindow* second = aux.webWindow();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QCOMPARE(second->frameGeometry().topLeft(),
             mainFrame.topLeft() + QPoint(k100Twips, 25 + k100Twips));
    QCOMPARE(second->frameGeometry().size(), mainFrame.size());
    QCOMPARE(WindowsNamed(QStringLiteral("frmWEB")).size(), 1);
}

void AuxWindowsTest::webViewFollowsTheOperatorsResizing() {
    MainWindow main(QPoint(20, 30), QSize(600, 400));
    AuxWindows aux;
    aux.showWebSite(main.widget.frameGeometry(), 25, QStringLiteral("about:blank"));
    WebWindow* web = aux.webWindow();

    web->resize(500, 350);
    const QSize outer = web->frameGeometry().size();
    // After the operator resizes the window, the view keeps the same insets; this is polled
    // because the refit may come after the resize event.
    QTRY_COMPARE(web->browser()->geometry(),
                 QRect(0, 0, outer.width() - k100Twips, outer.height() - k480Twips));
}

void AuxWindowsTest::f1InTheWebWindowShowsTheManual() {
    WriteTwoPagePdf(dir_.filePath(kManualFileName));
    WorkingDirectory cwd(dir_.path());
    MainWindow main(QPoint(20, 30), QSize(600, 400));
    AuxWindows aux;
    aux.showWebSite(main.widget.frameGeometry(), 25, QStringLiteral("about:blank"));
    WebWindow* web = aux.webWindow();
    // The window is activated and waited for, so it is active as when the operator presses F1.
    web->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(web));
    QVERIFY(!aux.manualWindow());

    QTest::keyClick(web, Qt::Key_F1);
    QVERIFY(aux.manualWindow());
    QVERIFY(aux.manualWindow()->isVisible());
    // A second F1 must reuse the manual window rather than open another.
    QTest::keyClick(web, Qt::Key_F1);
    QCOMPARE(WindowsNamed(QStringLiteral("HelpForm")).size(), 1);

    // also while the web view holds the keyboard focus
    QPointer<ManualWindow> help = aux.manualWindow();
    help->close();
    QTRY_VERIFY(!help);
    web->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(web));
    // When the web view hands keyboard focus to an inner widget, the key goes there, so F1 must be
    // caught even when the page receives it instead of the window.
    QWidget* page = web->browser()->focusProxy() ? web->browser()->focusProxy() : web->browser();
    page->setFocus();
    QTRY_VERIFY(page->hasFocus());
    QTest::keyClick(page, Qt::Key_F1);
    QVERIFY(aux.manualWindow());
    QCOMPARE(WindowsNamed(QStringLiteral("HelpForm")).size(), 1);
}

// main is written out, not made by QTEST_MAIN, because the sandbox setting and the context
// attribute must be set before QApplication is created.
int main(int argc, char** argv) {
    // The web engine's sandbox does not run as root; it shares the GL contexts of the
    // application, which must be set up before the application object exists.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    AuxWindowsTest test;
    // qExec runs the private slots in order, each _data function feeding the rows of its test.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aux_windows.moc"
