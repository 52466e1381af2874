#pragma once
// Where the windows send the messages the operator must see: a warning box with an exclamation
// icon under the application's title. Tests put a recording sink in its place so that no box
// waits for a click.

#include <QString>

class QWidget;

namespace rove {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void warning(QWidget* parent, const QString& text) = 0;
};

// The operator's sink: a modal warning box titled "Rove Vodev" that waits for OK.
class MessageBoxSink final : public MessageSink {
public:
    void warning(QWidget* parent, const QString& text) override;
};

} // namespace rove
