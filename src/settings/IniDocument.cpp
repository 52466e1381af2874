/*
 * Parses INI bytes into a vector of sections, each with its lines in file order and its entries
 * behind a case-folded key index, and writes them back from that model. Parse splits the lines,
 * sends headers to new or merged sections and the rest through addLine. setValue goes through
 * section() to find or append a section, then edits or appends an entry. A line that is an entry
 * holds only the entry's index, so a value is written with the key's first spelling at its first
 * place, and toText joins everything with the first line end found.
 */
#include "settings/IniDocument.h"

#include "settings/IniText.h"

namespace rove {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsBlankLine(const QByteArray& line) {
    for (const char c : line) {
        if (!IsBlank(c))
            return false;
    }
    return true;
}

QString SectionName(QByteArrayView raw) {
    // the section "General" has always been written as "[%General]"
    if (raw.compare("%General", Qt::CaseInsensitive) == 0)
        return QStringLiteral("General");
    return DecodeIniKey(raw);
}

} // namespace

IniDocument::IniDocument() {
    sections_.emplace_back(); // the keys before the first header
    // The empty name stands for the part before any header, so value("", key) finds keys there,
    // and a header "[]" is merged into it.
    sectionIndex_.insert(QString(), 0);
}

IniDocument IniDocument::Parse(const QByteArray& input) {
    IniDocument doc;
    QByteArrayView text(input);
    // A UTF-8 byte order mark is dropped and is not written back.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    int current = 0;
    // Only the first line end sets lineEnd_, and toText ends every line with it, so a file that
    // mixes line ends is written with one kind.
    bool firstEnd = true;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const QByteArrayView line = text.sliced(pos, end - pos);
        pos = end;
        // A last line with no line end consumes nothing more. "\r\n" counts as one end, while a
        // lone "\r" or "\n", a "\r" at the very end included, is one on its own.
        if (end < text.size()) {
            const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            if (firstEnd)
                doc.lineEnd_ = crlf ? QByteArray("\r\n") : QByteArray(1, text[end]);
            firstEnd = false;
            pos += crlf ? 2 : 1;
        }

        const QByteArrayView body = line.trimmed();
        if (body.startsWith('[')) {
            const qsizetype close = body.indexOf(']');
            // A "[" with no later "]" is not a header and goes to addLine like any other line.
            if (close > 0) {
                const QString name = SectionName(body.sliced(1, close - 1).trimmed());
                const QString folded = name.toCaseFolded();
                const auto found = doc.sectionIndex_.constFind(folded);
                if (found != doc.sectionIndex_.cend()) {
                    current = found.value(); // a second spelling: merged into the first
                    doc.hadDuplicates_ = true;
                } else {
                    current = int(doc.sections_.size());
                    doc.sections_.emplace_back();
                    // The whole line is kept, blanks around the brackets included, so the header
                    // is written back byte for byte.
                    doc.sections_.back().header = line.toByteArray();
                    doc.sectionIndex_.insert(folded, current);
                }
                continue;
            }
        }
        doc.addLine(doc.sections_[std::size_t(current)], line);
    }
    return doc;
}

void IniDocument::addLine(Section& s, QByteArrayView line) {
    const QByteArrayView body = line.trimmed();
    // The key is what stands before the first "=", so "a=b=c" is key "a" with value "b=c", and
    // "=x", whose key is empty, is kept as malformed.
    const qsizetype equals = line.indexOf('=');
    const QByteArrayView rawKey = equals < 0 ? QByteArrayView() : line.first(equals).trimmed();
    if (body.isEmpty() || body.startsWith(';') || body.startsWith('#') || rawKey.isEmpty()) {
        // blank, comment or malformed: kept as it is
        s.lines.push_back(Line{line.toByteArray(), -1});
        return;
    }
    const QByteArrayView rawValue = line.sliced(equals + 1);
    const QByteArrayView keyText = line.first(equals); // with its blanks, to write it back as is
    const QString folded = DecodeIniKey(rawKey).toCaseFolded();
    const auto found = s.index.constFind(folded);
    if (found != s.index.cend()) {
        // the same key again: its last value counts, its first line and spelling stay
        Entry& e = s.entries[std::size_t(found.value())];
        // The later line is not recorded, so toText drops it and writes the last value on the
        // first line.
        e.rawValue = rawValue.toByteArray();
        e.value = DecodeIniValue(rawValue);
        hadDuplicates_ = true;
        return;
    }
    const int at = int(s.entries.size());
    s.entries.push_back(
        Entry{keyText.toByteArray(), rawValue.toByteArray(), DecodeIniValue(rawValue)});
    s.index.insert(folded, at);
    // An entry's line holds no text: toText rebuilds it from the key and the raw value, so "key =
    // 1" comes back from rawKey "key " and rawValue " 1".
    s.lines.push_back(Line{{}, at});
    ++keyCount_;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
    const auto s = sectionIndex_.constFind(section.toCaseFolded());
    if (s == sectionIndex_.cend())
        return std::nullopt;
    const Section& found = sections_[std::size_t(s.value())];
    const auto e = found.index.constFind(key.toCaseFolded());
    if (e == found.index.cend())
        return std::nullopt;
    return found.entries[std::size_t(e.value())].value;
}

IniDocument::Section& IniDocument::section(const QString& name) {
    const QString folded = name.toCaseFolded();
    const auto found = sectionIndex_.constFind(folded);
    if (found != sectionIndex_.cend())
        return sections_[std::size_t(found.value())];
    // a blank line before a new section, as between the others
    Section& last = sections_.back();
    // An empty last section, as in a new document, gets no blank line, so the first section added
    // starts at the top of the file.
    if (!last.lines.empty() &&
        (last.lines.back().entry >= 0 || !IsBlankLine(last.lines.back().text)))
        last.lines.push_back(Line{});
    sectionIndex_.insert(folded, int(sections_.size()));
    sections_.emplace_back();
    sections_.back().header = '[' + EncodeIniKey(name) + ']';
    return sections_.back();
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    Section& s = this->section(section);
    const QString folded = key.toCaseFolded();
    const auto found = s.index.constFind(folded);
    if (found != s.index.cend()) {
        Entry& e = s.entries[std::size_t(found.value())];
        if (e.value == value)
            return false; // as it stands, however it was typed
        // The value is written again in the escaped form, while the key keeps its spelling from
        // the file.
        e.rawValue = EncodeIniValue(value);
        e.value = value;
        return true;
    }
    const int at = int(s.entries.size());
    s.entries.push_back(Entry{EncodeIniKey(key), EncodeIniValue(value), value});
    s.index.insert(folded, at);
    // after the section's last line that is not blank
    auto where = s.lines.end();
    // Stepping back over trailing blank lines keeps them between this section and the next. Lines
    // [a=1, blank, blank] give where 1 and become [a=1, b=2, blank, blank].
    while (where != s.lines.begin()) {
        const Line& before = *(where - 1);
        if (before.entry >= 0 || !IsBlankLine(before.text))
            break;
        --where;
    }
    s.lines.insert(where, Line{{}, at});
    ++keyCount_;
    return true;
}

QByteArray IniDocument::toText() const {
    QByteArray out;
    for (const Section& s : sections_) {
        if (!s.header.isEmpty())
            out += s.header + lineEnd_;
        for (const Line& line : s.lines) {
            if (line.entry < 0) {
                out += line.text;
            } else {
                const Entry& e = s.entries[std::size_t(line.entry)];
                out += e.rawKey + '=' + e.rawValue;
            }
            // Every line gets lineEnd_, the last one included, so text whose last line had no line
            // end gains one.
            out += lineEnd_;
        }
    }
    return out;
}

} // namespace rove
