// What the settings file costs at start-up as it grows: reading it into the store, the lookups
// the start-up makes (router mode, port and the 128 names), and one write of a name, for files
// of 1 000, 10 000 and 100 000 keys. Best of three runs each.
//
//   build/bench/bench_settings [keys ...]

#include "names/Names.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace rove;

namespace {

// A file with the application's own keys and `keys` more, in sections of 100, written the way
// a person or another program might (both spellings of the application's section among them).
QByteArray SettingsText(int keys) {
    QByteArray text = "[Properties]\nCommPort=2\nRouter Mode=Standard\n";
    for (int row = 0; row < 64; ++row) {
        text += "Src%20%20" + QByteArray::number(row) + "%20Name=Camera " +
                QByteArray::number(row + 1) + ", studio A\n";
        text += "Dest%20%20" + QByteArray::number(row) + "%20Name=Monitor " +
                QByteArray::number(row + 1) + "\n";
    }
    for (int k = 0; k < keys; ++k) {
        if (k % 100 == 0)
            text += "\n[" + QByteArray(k % 200 == 0 ? "Section" : "section") +
                    QByteArray::number(k / 100) + "]\n";
        text += "Key " + QByteArray::number(k) + "=value number " + QByteArray::number(k) +
                "; with a comment-like tail\n";
    }
    return text;
}

struct Times {
    double load = 1e9, lookups = 1e9, write = 1e9;
};

double Ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    std::printf("%8s %10s %10s %12s %10s %14s\n", "keys", "file KB", "load ms", "lookups ms",
                "write ms", "load us/key");
    for (const int keys : sizes) {
        const QByteArray text = SettingsText(keys);
        Times best;
        for (int run = 0; run < 3; ++run) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(text) != text.size())
                return 1;
            file.close();
            QElapsedTimer t;
            t.start();
            SettingsStore store(path);
            best.load = std::min(best.load, Ms(t));
            t.restart();
            qsizetype found = 0;
            found += store.read(QStringLiteral("properties"), QStringLiteral("Router Mode")).size();
            found += store.read(QStringLiteral("Properties"), QStringLiteral("CommPort")).size();
            for (int row = 0; row < 64; ++row)
                found += ReadSourceName(store, row).size() + ReadDestinationName(store, row).size();
            best.lookups = std::min(best.lookups, Ms(t));
            if (found == 0)
                return 1;
            t.restart();
            if (!store.write(QStringLiteral("Properties"), SourceNameKey(5), QStringLiteral("VTR")))
                return 1;
            best.write = std::min(best.write, Ms(t));
        }
        std::printf("%8d %10.0f %10.2f %12.3f %10.2f %14.3f\n", keys, double(text.size()) / 1024,
                    best.load, best.lookups, best.write, best.load * 1000 / keys);
    }
    return 0;
}
