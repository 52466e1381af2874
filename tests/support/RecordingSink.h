#pragma once
// The main window's message boxes, recorded instead of shown, for the window tests.

#include "matrix/MessageSink.h"

#include <QStringList>

namespace rove::test {

class RecordingSink final : public MessageSink {
public:
    void warning(QWidget*, const QString& text) override { warnings.append(text); }
    QStringList warnings;
};

} // namespace rove::test
