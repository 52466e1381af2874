/*
 * Cuts a client's byte stream into Videohub blocks and writes the blocks sent back, with labels
 * cleaned and bounded and a device ID hashed from the installation. BlockParser::feed keeps an
 * unfinished line in partial_ across calls and hands each finished line to line(). line() gathers
 * a block until its blank line and then passes it to the caller. A fault in either clears what was
 * gathered and stays set, so later feeds return it at once.
 */
#include "gateway/videohub/VideohubCodec.h"

#include <QCryptographicHash>
#include <cstring>

namespace rove::gateway::videohub {

// The space must be at 1..4, so the index has one to four digits (at most 9999), and only the
// first blank is consumed: "12 Studio B" gives 12 and "Studio B", "12  B" gives 12 and " B", and "
// 3 x" or "12345 x" give none.
std::optional<Item> ParseItem(const QByteArray& line) {
    const qsizetype space = line.indexOf(' ');
    if (space < 1 || space > 4)
        return std::nullopt;
    Item item;
    for (qsizetype i = 0; i < space; ++i) {
        const char c = line[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        item.index = item.index * 10 + (c - '0');
    }
    item.value = line.mid(space + 1);
    return item;
}

const char* ParseFaultText(ParseFault fault) {
    switch (fault) {
    case ParseFault::None:
        return "no fault";
    case ParseFault::LineTooLong:
        return "a line longer than 4096 bytes";
    case ParseFault::BlockTooLong:
        return "a block of more than 1000 lines";
    }
    return "a fault";
}

ParseFault BlockParser::feed(const char* data, qsizetype size,
                             const std::function<void(const Block&)>& onBlock) {
    qsizetype at = 0;
    // A chunk without an LF leaves its bytes in partial_ for the next call, and several LFs in one
    // chunk give several lines in one call. line() can set fault_ too, which ends this loop.
    while (fault_ == ParseFault::None && at < size) {
        const char* end = static_cast<const char*>(std::memchr(data + at, '\n', size - at));
        const qsizetype stop = end ? end - data : size;
        // a line may end in CR LF: one byte more than the bound may wait for its LF
        if (partial_.size() + (stop - at) > kMaxLineBytes + 1) {
            fault_ = ParseFault::LineTooLong;
            break;
        }
        partial_.append(data + at, stop - at);
        at = stop;
        if (!end)
            break;
        ++at;
        QByteArray text = std::move(partial_);
        partial_ = QByteArray();
        if (text.endsWith('\r'))
            text.chop(1);
        // The CR is chopped before the real bound is applied: a 4097-byte line ending in CR passes
        // as 4096 bytes, while 4097 bytes ending in anything else fault here.
        if (text.size() > kMaxLineBytes) {
            fault_ = ParseFault::LineTooLong;
            break;
        }
        line(std::move(text), onBlock);
    }
    if (fault_ != ParseFault::None) {
        partial_.clear();
        block_ = Block();
    }
    return fault_;
}

void BlockParser::line(QByteArray text, const std::function<void(const Block&)>& onBlock) {
    // The block is handed on only after the parser's state is reset, so the callback sees no block
    // in progress.
    if (text.isEmpty()) {
        if (blockLines_ == 0)
            return; // blank lines between blocks
        Block done = std::move(block_);
        block_ = Block();
        blockLines_ = 0;
        onBlock(done);
        return;
    }
    // The header counts as a line: the 1000th line of a block is accepted and the 1001st faults.
    if (++blockLines_ > kMaxBlockLines) {
        fault_ = ParseFault::BlockTooLong;
        return;
    }
    // The first line is the header whether or not it ends in ':'.
    if (blockLines_ == 1)
        block_.header = std::move(text);
    else
        block_.lines.append(std::move(text));
}

QByteArray BlockText(const QByteArray& header, const QList<QByteArray>& lines) {
    QByteArray text = header;
    text += '\n';
    for (const QByteArray& line : lines) {
        text += line;
        text += '\n';
    }
    text += '\n';
    return text;
}

QByteArray ItemsText(const QByteArray& header, const QList<std::pair<int, QByteArray>>& items) {
    QList<QByteArray> lines;
    lines.reserve(items.size());
    for (const auto& [index, value] : items)
        lines.append(QByteArray::number(index) + ' ' + value);
    return BlockText(header, lines);
}

QByteArray AckText() {
    return QByteArrayLiteral("ACK\n\n");
}

QByteArray NakText() {
    return QByteArrayLiteral("NAK\n\n");
}

QByteArray LabelBytes(const QString& label) {
    QString clean = label;
    for (QChar& c : clean)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    QByteArray bytes = clean.toUtf8();
    if (bytes.size() <= kMaxLabelBytes)
        return bytes;
    // For example, take 254 ASCII bytes followed by a three-byte character at 254..256. bytes[255]
    // is a continuation byte, so cut steps back to 254, the lead byte, and the whole character
    // goes, leaving 254 bytes.
    qsizetype cut = kMaxLabelBytes;
    // a byte 10xxxxxx continues a character: cut before the character it belongs to
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xc0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

QString CutLabel(const QByteArray& value) {
    return QString::fromUtf8(LabelBytes(QString::fromUtf8(value)));
}

// The input is the installation, an LF and the level in decimal, hashed with SHA-256. The first 6
// of the 32 bytes become the 12 hex digits, so each level of one installation has an ID of its
// own.
QByteArray UniqueId(const QByteArray& installation, int level) {
    const QByteArray hash = QCryptographicHash::hash(
        installation + '\n' + QByteArray::number(level), QCryptographicHash::Sha256);
    return hash.left(6).toHex().toUpper();
}

} // namespace rove::gateway::videohub
