// The maker's web site address: setting "Web Site" in section "Properties", with a default.

#include "settings/SettingsStore.h"
#include "settings/WebSite.h"

#include <QTemporaryDir>
#include <QTest>

using namespace rove;

// Each row runs against a settings file of its own and compares what WebSiteAddress returns with
// the row's expected address.
class WebSiteTest : public QObject {
    Q_OBJECT
private slots:
    void address_data();
    void address();
};

// The rows "empty" and "blanks only" expect a stored value that trims to nothing to give the same
// default as no entry at all.
void WebSiteTest::address_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none stored") << false << QString() << "https://www.example.com/";
    QTest::newRow("stored") << true << "https://rove.example.org/vodev"
                            << "https://rove.example.org/vodev";
    QTest::newRow("surrounding blanks") << true << "  file:///srv/site/index.html "
                                        << "file:///srv/site/index.html";
    QTest::newRow("empty") << true << QString() << "https://www.example.com/";
    QTest::newRow("blanks only") << true << "   "
                                 << "https://www.example.com/";
}

void WebSiteTest::address() {
    QFETCH(bool, stored);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // A fresh temporary folder gives every row an empty settings file, so the "none stored" row
    // really has no entry.
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    // QVERIFY ends the row at once if the write fails, so a failed write shows up as such and not
    // as a wrong address.
    if (stored)
        QVERIFY(settings.write("properties", "web site", value));
    QCOMPARE(WebSiteAddress(settings), expected);
}

QTEST_GUILESS_MAIN(WebSiteTest)
#include "tst_web_site.moc"
