// The settings file as a person may have edited it: any bytes at all. The input is the file,
// placed where the store looks for it ($XDG_CONFIG_HOME/rove-vodev/settings.ini). The store is
// used only through its public interface, so the target holds whatever reads the file.
//
// Reading must not depend on the letter case of section and key names, and a fallback shows
// exactly when a key is missing. A name written (the text of the file's first line, so any
// text at all) reads back exactly, also after a restart, and leaves the other keys alone.

#include "FuzzInput.h"
#include "settings/SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QStringDecoder>

using namespace rove;
using rove::fuzz::AllOf;

namespace {

const QString kSection = QStringLiteral("Properties");

// Keys the application reads at start-up: the port, the mode and a few names.
QStringList SampleKeys() {
    QStringList keys{QStringLiteral("CommPort"), QStringLiteral("Router Mode")};
    for (int n : {0, 1, 9, 63}) {
        keys << QStringLiteral("Src ") + NumberText(n) + QStringLiteral(" Name");
        keys << QStringLiteral("Dest ") + NumberText(n) + QStringLiteral(" Name");
    }
    return keys;
}

// What the store holds for each sample key, or no value at all.
struct Reading {
    QStringList values;
    QList<bool> present;
    bool operator==(const Reading&) const = default;
};

Reading ReadAll(const SettingsStore& store, const QStringList& keys) {
    Reading r;
    for (const QString& key : keys) {
        const bool present = store.contains(kSection, key);
        const QString value = store.read(kSection, key, QStringLiteral("\x01missing"));
        // a fallback shows exactly when the key is missing
        FUZZ_CHECK(present == (value != QStringLiteral("\x01missing")));
        FUZZ_CHECK(!present || store.read(kSection, key) == value);
        // section and key names are not case-sensitive
        FUZZ_CHECK(store.read(kSection.toLower(), key.toLower(), QStringLiteral("\x01missing")) ==
                   value);
        FUZZ_CHECK(store.read(kSection.toUpper(), key.toUpper(), QStringLiteral("\x01missing")) ==
                   value);
        r.values << value;
        r.present << present;
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The store's file in a folder of the run's own. Every input gets a later modification time,
    // so that no layer below the store can take the new file for the one before (Qt keeps parsed
    // settings files by path, size and time). The environment is set once: the C library keeps
    // every value ever set.
    static const QString config = [] {
        const QString folder = rove::fuzz::ScratchFolder() + QStringLiteral("/config");
        qputenv("XDG_CONFIG_HOME", folder.toUtf8());
        return folder;
    }();
    static QDateTime fileTime = QDateTime::fromSecsSinceEpoch(1'000'000'000);
    fileTime = fileTime.addSecs(1);
    const QString path = SettingsStore::DefaultFilePath();
    FUZZ_CHECK(path.startsWith(config));
    FUZZ_CHECK(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray file = AllOf(data, size);
    rove::fuzz::PutFile(path, file, fileTime);

    const QStringList keys = SampleKeys();
    const QString named = QStringLiteral("Src ") + NumberText(7) + QStringLiteral(" Name");
    // decoded keeping a leading U+FEFF, which QString::fromUtf8 would drop
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString name = QString(utf8.decode(file.left(file.indexOf('\n')))).left(200);
    Reading before;
    {
        SettingsStore store;
        FUZZ_CHECK(store.filePath() == path);
        before = ReadAll(store, keys);
        store.write(kSection, named, name);
        FUZZ_CHECK(store.read(kSection, named) == name);
        FUZZ_CHECK(ReadAll(store, keys) == before);
    }
    {
        // after a restart
        SettingsStore again;
        FUZZ_CHECK(again.read(kSection, named, QStringLiteral("\x01missing")) == name);
        FUZZ_CHECK(ReadAll(again, keys) == before);
    }
    return 0;
}
