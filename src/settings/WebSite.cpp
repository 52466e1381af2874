/*
 * Returns the stored web site address without surrounding blanks, or the default when nothing is
 * left.
 */
#include "settings/WebSite.h"

#include "settings/SettingsStore.h"

namespace rove {

QString WebSiteAddress(const SettingsStore& settings) {
    const QString stored = settings.read(kWebSiteSection, kWebSiteKey).trimmed();
    return stored.isEmpty() ? QString::fromLatin1(kDefaultWebSite) : stored;
}

} // namespace rove
