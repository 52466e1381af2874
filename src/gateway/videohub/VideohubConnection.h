#pragma once
// One client of a Videohub level: who it is, its input cut into blocks as it comes (bounded by
// the parser: a line or a block past its bound ends the connection), and what it sent that
// was not understood, counted so that a client sending garbage fills no log. Its output waits
// in the server's sockets, bounded there.

#include "gateway/Request.h"
#include "gateway/videohub/VideohubCodec.h"

#include <QString>

namespace rove::gateway::videohub {

struct Connection {
    ClientId id = 0;
    QString address; // "127.0.0.1:40312"
    QString host;    // "127.0.0.1": the address its lock view is taken from
    BlockParser parser;
    quint64 blocks = 0;
    quint64 refused = 0;    // answered NAK
    qint64 lastInputMs = 0; // on the server's clock
};

} // namespace rove::gateway::videohub
