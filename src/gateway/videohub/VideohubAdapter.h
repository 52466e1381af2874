#pragma once
// Between the Videohub protocol's blocks and the gateway's session, for one level of the
// router (0 video, 1 audio ch 1, 2 audio ch 2 or data): what a client is shown of the router's
// picture (the prelude, a block asked for again, the lines a change alters) and what its
// blocks ask for (routes, renames, locks). No I/O: the server sends the texts and hands the
// requests to the session.
//
// A client sees the router's destination locks in its own view: "O" for a lock taken from its
// own address, "L" for any other (another address, a desktop, the router's panels), "U" free.

#include "gateway/Request.h"
#include "gateway/RouterPicture.h"
#include "gateway/videohub/VideohubCodec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace rove::gateway::videohub {

struct LevelConfig {
    int level = 0;
    QString friendlyName;    // empty: the model name; otherwise followed by the level
    QByteArray installation; // what the unique ID is made from, with the level
};

// "video", "audio 1", "audio 2" or, in the router's data mode, "data".
QString LevelName(int level, bool dataMode);
// "Rove Vodev 64x64 (video)"
QString ModelName(int level, bool dataMode);
QString FriendlyName(const LevelConfig& config, bool dataMode);

// The lock of a destination as a client from `host` sees it: 'O', 'L' or 'U'.
char LockView(const RouterPicture& picture, int destination, const QString& host);

// What a client is sent on connect, ending with "END PRELUDE:". Without the router, the
// preamble, a device block saying "Device present: false", and the end.
QByteArray PreludeText(const LevelConfig& config, const RouterPicture& picture,
                       const QString& host);

// What the client sends, and what comes of it: the reply (ACK and maybe the block asked for
// again, NAK, or nothing for a block the protocol does not know), the router's requests (a
// take or a lock, asked of the session in one go), and renames (name index 0..127 as the name
// book counts them, the name cut to its bound).
struct Answer {
    QByteArray reply;
    std::vector<Request> requests;
    QList<std::pair<int, QString>> renames;
    bool understood = true; // false: NAK for a block that could not be read
};
Answer Handle(const Block& block, const LevelConfig& config, const RouterPicture& picture,
              const QString& host);

// The lines a change of the picture alters that every client of the level sees alike: the
// level's routes, the labels, and the device block when the level's name changed. Empty when
// none. (The router heard or lost is told with the whole prelude or the device block.)
QByteArray SharedChanges(const LevelConfig& config, const RouterPicture& before,
                         const RouterPicture& after);
// The lock lines a change alters in the view of a client from `host`; empty when none.
QByteArray LockChanges(const RouterPicture& before, const RouterPicture& after,
                       const QString& host);
// The device block alone: what a client is told when the router is lost.
QByteArray DeviceText(const LevelConfig& config, const RouterPicture& picture);

} // namespace rove::gateway::videohub
