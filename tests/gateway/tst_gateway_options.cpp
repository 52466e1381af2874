// The gateway's configuration: the command line first, then [Gateway] of gateway.ini, then the
// defaults; values that are none are refused with the reason.

#include "gateway/GatewayOptions.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::gateway;

namespace {

// The configuration from the command line's arguments and [Gateway] settings ("Key=value") in
// a settings file in dir; none, with the reason in error, when it is refused, the settings
// cannot be written or the command line ends the run.
std::optional<GatewayConfig> Resolve(const QTemporaryDir& dir, const QStringList& arguments,
                                     const QStringList& settings, QString& error) {
    SettingsStore store(dir.filePath("gateway.ini"));
    for (const QString& pair : settings) {
        if (!store.write("Gateway", pair.section('=', 0, 0), pair.section('=', 1))) {
            error = QStringLiteral("the settings cannot be written");
            return std::nullopt;
        }
    }
    GatewayCommandLine options;
    // The program name goes in front as the first argument, as a real run passes it. A true result
    // is taken to mean the run ends there, so no configuration is resolved after it.
    if (ReadGatewayCommandLine(QStringList{"rove-vodev-gateway"} + arguments, options)) {
        error = QStringLiteral("the command line ends the run");
        return std::nullopt;
    }
    GatewayConfig config;
    // On refusal ResolveGatewayConfig leaves the reason in error, which
    // valuesThatAreNoneAreRefused matches against its expected text.
    if (!ResolveGatewayConfig(options, store, config, &error))
        return std::nullopt;
    return config;
}

} // namespace

// Each data row runs Resolve in a fresh temporary folder, so settings written for one row never
// reach another.
class GatewayOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void commandLineWinsOverTheSettings_data();
    void commandLineWinsOverTheSettings();
    void protocolServersFollowTheSameRule_data();
    void protocolServersFollowTheSameRule();
    void valuesThatAreNoneAreRefused_data();
    void valuesThatAreNoneAreRefused();
    void configFolderChoosesTheFile();
};

void GatewayOptionsTest::commandLineWinsOverTheSettings_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("settings"); // key=value in [Gateway]
    QTest::addColumn<QString>("listen");
    QTest::addColumn<int>("deskPort");
    QTest::addColumn<int>("maxClients");
    QTest::addColumn<QString>("allowed");    // an address the allow-list must let in
    QTest::addColumn<QString>("notAllowed"); // one it must keep out, or empty
    QTest::newRow("defaults") << QStringList{} << QStringList{} << "127.0.0.1" << 9291 << 256
                              << "192.0.2.1"
                              << "";
    QTest::newRow("settings") << QStringList{}
                              << QStringList{"Listen=0.0.0.0", "DeskPort=0", "MaxClients=10",
                                             "Allow=10.0.0.0/8, 192.168.1.0/24"}
                              << "0.0.0.0" << 0 << 10 << "192.168.1.7"
                              << "192.168.2.1";
    QTest::newRow("command line wins")
        << QStringList{"--listen", "::1",     "--desk-port", "9300",    "--max-clients",
                       "3",        "--allow", "127.0.0.0/8", "--allow", "::1"}
        << QStringList{"Listen=0.0.0.0", "DeskPort=0", "MaxClients=10", "Allow=10.0.0.0/8"} << "::1"
        << 9300 << 3 << "::1"
        << "10.0.0.1";
}

void GatewayOptionsTest::commandLineWinsOverTheSettings() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, settings);
    QFETCH(QString, listen);
    QFETCH(int, deskPort);
    QFETCH(int, maxClients);
    QFETCH(QString, allowed);
    QFETCH(QString, notAllowed);
    QTemporaryDir dir;
    QString error;
    const std::optional<GatewayConfig> resolved = Resolve(dir, arguments, settings, error);
    // A refused row fails here with the gateway's own reason in the message.
    QVERIFY2(resolved, qPrintable(error));
    const GatewayConfig& config = *resolved;
    QCOMPARE(config.listen, QHostAddress(listen));
    QCOMPARE(int(config.deskPort), deskPort);
    QCOMPARE(config.maxClients, maxClients);
    QVERIFY(config.allow.allows(QHostAddress(allowed)));
    if (!notAllowed.isEmpty())
        QVERIFY(!config.allow.allows(QHostAddress(notAllowed)));
}

void GatewayOptionsTest::protocolServersFollowTheSameRule_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("settings"); // key=value in [Gateway]
    QTest::addColumn<int>("swp08Port");
    QTest::addColumn<int>("videohubPort");
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("namesFile"); // below the settings' folder; empty: none
    QTest::newRow("defaults") << QStringList{} << QStringList{} << 8910 << 9990
                              << QList<int>{0, 1, 2} << ""
                              << "";
    // "2, 0,2" must come out as {2, 0}: spaces are trimmed, the repeated 2 is dropped and the
    // first order is kept. The relative NamesFile is resolved against the settings' folder, as
    // checked below.
    QTest::newRow("settings") << QStringList{}
                              << QStringList{"Swp08Port=2008", "VideohubPort=0",
                                             "VideohubLevels=2, 0,2", "VideohubName=MCR & <B>",
                                             "NamesFile=state/names.ini"}
                              << 2008 << 0 << QList<int>{2, 0} << "MCR & <B>"
                              << "state/names.ini";
    // The command line's 0 beats the setting's 2008 for SW-P-08, and its 9000 beats 0 for
    // Videohub. The levels, given nowhere, fall back to {0, 1, 2}.
    QTest::newRow("command line wins")
        << QStringList{"--swp08-port", "0", "--videohub-port", "9000"}
        << QStringList{"Swp08Port=2008", "VideohubPort=0"} << 0 << 9000 << QList<int>{0, 1, 2} << ""
        << "";
}

void GatewayOptionsTest::protocolServersFollowTheSameRule() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, settings);
    QTemporaryDir dir;
    QString error;
    const std::optional<GatewayConfig> resolved = Resolve(dir, arguments, settings, error);
    QVERIFY2(resolved, qPrintable(error));
    const GatewayConfig& config = *resolved;
    // QTEST compares with the current row's column of that name, so these columns need no QFETCH.
    QTEST(int(config.swp08Port), "swp08Port");
    QTEST(int(config.videohubPort), "videohubPort");
    QTEST(config.videohubLevels, "levels");
    QTEST(config.videohubName, "name");
    QFETCH(QString, namesFile);
    // An empty expected name means no names file; otherwise the expected path is the relative one
    // joined to the temporary folder.
    QCOMPARE(config.namesFile, namesFile.isEmpty() ? QString() : dir.filePath(namesFile));
}

void GatewayOptionsTest::valuesThatAreNoneAreRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("reason");
    QTest::newRow("listen") << QStringList{"--listen", "example.invalid"} << ""
                            << "address";
    QTest::newRow("allow in the settings") << QStringList{} << "Allow=10.0.0.0/8,nothing"
                                           << "'nothing' is not a subnet";
    QTest::newRow("desk port") << QStringList{} << "DeskPort=-1"
                               << "port number";
    QTest::newRow("max clients") << QStringList{"--max-clients", "0"} << ""
                                 << "number of clients";
    QTest::newRow("SW-P-08 port") << QStringList{} << "Swp08Port=70000"
                                  << "port number";
    // the base port's two neighbours must be ports too
    QTest::newRow("Videohub base") << QStringList{"--videohub-port", "65534"} << ""
                                   << "port number (0..65533)";
    // Level 3 is refused while 0 passes, so the whole list is refused for one bad entry.
    QTest::newRow("Videohub level") << QStringList{} << "VideohubLevels=0,3"
                                    << "list of levels";
}

void GatewayOptionsTest::valuesThatAreNoneAreRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, setting);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString error;
    // An empty setting column means no settings at all, not a pair with an empty key.
    QVERIFY(
        !Resolve(dir, arguments, setting.isEmpty() ? QStringList{} : QStringList{setting}, error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void GatewayOptionsTest::configFolderChoosesTheFile() {
    GatewayCommandLine options;
    // A false return means the run goes on. --config names a folder, and rove-vodev/gateway.ini is
    // appended to it: /srv/desk gives /srv/desk/rove-vodev/gateway.ini.
    QVERIFY(!ReadGatewayCommandLine({"rove-vodev-gateway", "--config", "/srv/desk"}, options));
    QCOMPARE(GatewaySettingsPath(options), QStringLiteral("/srv/desk/rove-vodev/gateway.ini"));
    QTemporaryDir home;
    // The variable stays set for the rest of the test process; it points the user's configuration
    // folder at a temporary one.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    // Without --config the path is accepted either under the temporary configuration home or as
    // the system file, so the check holds whichever of the two the gateway settles on.
    QCOMPARE(GatewaySettingsPath(GatewayCommandLine{}).startsWith(home.path()) ||
                 GatewaySettingsPath(GatewayCommandLine{}) ==
                     QStringLiteral("/etc/rove-vodev/gateway.ini"),
             true);
}

// No window system is needed: the tests only parse options and read settings files.
QTEST_GUILESS_MAIN(GatewayOptionsTest)
#include "tst_gateway_options.moc"
