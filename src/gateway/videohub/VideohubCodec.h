#pragma once
// The Videohub protocol's text blocks, with no I/O: a parser fed bytes as they come and the
// writers of the blocks the server sends. A block is a header line ending in ':', item lines
// `index value` (the value is the rest of the line, blanks and all) and one blank line; lines
// end in LF, and a CR before it is dropped. Everything from a client is bounded: a line longer
// than kMaxLineBytes or a block of more than kMaxBlockLines lines ends the parse for good.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace rove::gateway::videohub {

inline constexpr int kMaxLineBytes = 4096;  // without its line end
inline constexpr int kMaxBlockLines = 1000; // its header and items, not the blank line
inline constexpr int kMaxLabelBytes = 255;  // of UTF-8

// A block as it came: its first line (the header, with its ':' when it has one) and the lines
// after it up to the blank line.
struct Block {
    QByteArray header;
    QList<QByteArray> lines;

    // The header names a block: it ends in ':' (a header alone asks for that block again).
    bool hasHeader() const { return header.endsWith(':'); }
    bool operator==(const Block&) const = default;
};

// An item line: its index and the rest of the line after the one blank that follows it.
struct Item {
    int index = 0;
    QByteArray value;
};
// The item of a line "12 Studio B"; none for a line that does not start with a number of at
// most four digits and a blank.
std::optional<Item> ParseItem(const QByteArray& line);

enum class ParseFault { None, LineTooLong, BlockTooLong };
const char* ParseFaultText(ParseFault fault);

class BlockParser {
public:
    // Takes the bytes and calls onBlock for every block they complete. After a fault it takes
    // nothing more and returns that fault again.
    ParseFault feed(const char* data, qsizetype size,
                    const std::function<void(const Block&)>& onBlock);
    ParseFault feed(const QByteArray& bytes, const std::function<void(const Block&)>& onBlock) {
        return feed(bytes.constData(), bytes.size(), onBlock);
    }
    ParseFault fault() const { return fault_; }

private:
    void line(QByteArray text, const std::function<void(const Block&)>& onBlock);

    QByteArray partial_;
    Block block_;
    int blockLines_ = 0;
    ParseFault fault_ = ParseFault::None;
};

// Writers. Every block ends with its blank line; text sent is UTF-8 with bare LF.
QByteArray BlockText(const QByteArray& header, const QList<QByteArray>& lines);
QByteArray ItemsText(const QByteArray& header, const QList<std::pair<int, QByteArray>>& items);
QByteArray AckText();
QByteArray NakText();

// A label as it goes out or is stored: at most kMaxLabelBytes of UTF-8, cut on a character
// boundary; a line end or other control character in it becomes a blank (it would end the
// line or the block on the wire).
QByteArray LabelBytes(const QString& label);
QString CutLabel(const QByteArray& value);

// The device's unique ID: 12 upper-case hex digits from the installation's key and the level,
// the same for both on every run.
QByteArray UniqueId(const QByteArray& installation, int level);

} // namespace rove::gateway::videohub
