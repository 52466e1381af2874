// The example settings the package installs as /etc/rove-vodev/gateway.ini, where the service
// reads them. As shipped, the gateway takes them without complaint and keeps its defaults on
// the router's first port; with every example value taken in (each ";Key=value" line made an
// entry), it reads each of them as the comment above it says, and they are the keys of
// [Gateway] it reads. A key spelt wrongly or a value the gateway would refuse fails here.

#include "TestFiles.h"
#include "gateway/GatewayOptions.h"
#include "link/RouterLink.h"
#include "settings/SettingsStore.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifndef ROVE_EXAMPLE_SETTINGS
#error "ROVE_EXAMPLE_SETTINGS names the example gateway.ini"
#endif

using namespace rove;
using namespace rove::gateway;
using namespace rove::test;

class ExampleSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void asShippedTheDefaultsServe();
    void everyExampleValueIsRead();

private:
    // The gateway's configuration from these settings, with no option on the command line.
    static GatewayConfig Resolve(const QByteArray& text, QString& device, QString& error) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gateway.ini"));
        GatewayConfig config;
        if (!WriteAll(path, text)) {
            error = QStringLiteral("cannot write ") + path;
            return config;
        }
        const SettingsStore settings(path);
        if (ResolveGatewayConfig(GatewayCommandLine{}, settings, config, &error))
            error.clear();
        device = PortDevice(ChosenPortNumber(settings), &settings);
        return config;
    }
};

void ExampleSettingsTest::asShippedTheDefaultsServe() {
    const QByteArray text = ReadAll(QStringLiteral(ROVE_EXAMPLE_SETTINGS));
    QVERIFY(text.contains("[Gateway]"));
    QString device, error;
    const GatewayConfig config = Resolve(text, device, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(config.listen, QHostAddress(QHostAddress::LocalHost));
    QVERIFY(config.allow.isEmpty());
    QCOMPARE(config.deskPort, quint16(9291));
    QCOMPARE(config.swp08Port, quint16(8910));
    QCOMPARE(config.maxClients, 256);
    QCOMPARE(device, QStringLiteral("/dev/ttyS0"));
    // the service writes its names where it may write: its state folder
    QCOMPARE(config.namesFile, QStringLiteral("/var/lib/rove-vodev/names.ini"));
}

void ExampleSettingsTest::everyExampleValueIsRead() {
    QString text = QString::fromUtf8(ReadAll(QStringLiteral(ROVE_EXAMPLE_SETTINGS)));
    static const QRegularExpression example(QStringLiteral("^;(\\w+=)"),
                                            QRegularExpression::MultilineOption);
    text.replace(example, QStringLiteral("\\1"));
    QString device, error;
    const GatewayConfig config = Resolve(text.toUtf8(), device, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(config.listen, QHostAddress(QHostAddress::AnyIPv4));
    QVERIFY(config.allow.allows(QHostAddress(QStringLiteral("192.168.10.5"))));
    QVERIFY(config.allow.allows(QHostAddress(QHostAddress::LocalHost)));
    QVERIFY(!config.allow.allows(QHostAddress(QStringLiteral("192.168.11.5"))));
    QCOMPARE(config.deskPort, quint16(9291));
    QCOMPARE(config.swp08Port, quint16(8910));
    QCOMPARE(config.maxClients, 256);
    QCOMPARE(device, QStringLiteral("/dev/ttyS0"));
    QCOMPARE(config.videohubPort, quint16(9990));
    QCOMPARE(config.videohubLevels, (QList<int>{0, 1, 2}));
    QCOMPARE(config.videohubName, QStringLiteral("Studio A"));

    // the example names each key of [Gateway] that the gateway reads (GatewayOptions.h), and
    // no other: a misspelt key with the default value would pass unseen above
    QStringList keys;
    bool inGateway = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGateway = line.trimmed() == QStringLiteral("[Gateway]");
        else if (inGateway && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char(';')))
            keys.append(line.section(QLatin1Char('='), 0, 0).trimmed());
    }
    keys.sort();
    QCOMPARE(keys, (QStringList{"Allow", "DeskPort", "Listen", "MaxClients", "NamesFile",
                                "Swp08Port", "VideohubLevels", "VideohubName", "VideohubPort"}));
}

QTEST_GUILESS_MAIN(ExampleSettingsTest)
#include "tst_example_settings.moc"
