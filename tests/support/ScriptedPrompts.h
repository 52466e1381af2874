#pragma once
// The routing file commands' dialogs answered from a script (an empty answer, or none left, is
// Cancel), with a log of everything the commands asked for, in order.

#include "names/ui/RoutingFilePrompts.h"

#include <QList>
#include <QStringList>

namespace rove::test {

class ScriptedPrompts final : public RoutingFilePrompts {
public:
    QString askFileName(QWidget*, const FileDialogRequest& request) override {
        requests.append(request);
        log.append(QStringLiteral("ask"));
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void warn(QWidget*, const QString& text) override {
        warnings.append(text);
        log.append(QStringLiteral("warn"));
    }
    void setBusy(bool busy) override {
        log.append(busy ? QStringLiteral("busy") : QStringLiteral("normal"));
    }

    QStringList answers;
    QList<FileDialogRequest> requests;
    QStringList warnings;
    QStringList log;
};

} // namespace rove::test
