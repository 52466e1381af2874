#pragma once
// A pseudo-terminal whose slave side stands in for a serial device (a USB adapter, the port of a
// router) in tests; it goes when the test's scope ends.

#include <QString>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace rove::test {

struct PseudoTerminal {
    PseudoTerminal() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(ptsname(master));
    }
    ~PseudoTerminal() {
        if (master >= 0)
            ::close(master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master = -1;
    QString slave; // the device path, empty when none could be made
};

} // namespace rove::test
