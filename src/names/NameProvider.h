#pragma once
// Where the names of sources and destinations come from. At run time the names live in the
// NameBook (NameBook.h); views (the main window's tiles and tooltips, the panel editor's buttons,
// the routing file's change lines) ask through this interface and never keep a copy of their own.

#include <QString>

namespace rove {

class NameProvider {
public:
    virtual ~NameProvider() = default;
    // Row 0..63.
    virtual QString sourceName(int row) const = 0;
    virtual QString destinationName(int row) const = 0;
};

} // namespace rove
