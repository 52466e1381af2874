#pragma once
// The maker's web site address: the caption of the main window's link label and the address
// the web page window opens. It is the setting "Web Site" in section "Properties".

#include <QString>

namespace rove {

class SettingsStore;

inline constexpr const char* kWebSiteSection = "Properties";
inline constexpr const char* kWebSiteKey = "Web Site";
// Used while no address is stored, or the stored one is blank.
inline constexpr const char* kDefaultWebSite = "https://www.example.com/";

// The stored address without surrounding blanks, or the default.
QString WebSiteAddress(const SettingsStore& settings);

} // namespace rove
