#pragma once
// Where the names of sources and destinations come from. At run time a name is the caption of
// its tile in the main window; other views (marker tooltips, the panel editor's buttons) ask
// through this interface and never reach into the window.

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
