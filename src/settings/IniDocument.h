#pragma once
// The settings file in memory: read once into an index, so that a lookup costs the same however
// long the file is, and written back whole.
//
// The file is UTF-8 (a byte order mark is skipped) with LF, CR LF or CR line ends. A line is a
// section header "[name]", an entry "key=value", a comment (first character ";" or "#"), a
// blank line, or anything else, which is malformed: kept as it is when the file is written
// again, never a reason to fail. Keys before the first header belong to the section "".
//
// Section and key names are not case-sensitive ("[Properties]" and "[properties]" are one
// section): the first spelling in the file is the one written back, later sections of the same
// name are merged into the first, and a key that is there more than once has the value of its
// last line. Writing the file back leaves each key once, on the line where it first stood.
// Lines that were not changed are written back byte for byte. How keys and values are spelled
// is in IniText.h.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace rove {

class IniDocument {
public:
    IniDocument(); // an empty file
    // Reads INI text; never fails (what cannot be understood is kept as malformed lines).
    static IniDocument Parse(const QByteArray& text);

    // The value under section and key, or nothing when there is none.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Sets a value, adding the section and the key where they are missing. Returns false when
    // the key already held exactly this value, so that the file need not change.
    bool setValue(const QString& section, const QString& key, const QString& value);

    // The file's text: the sections in the order they first appeared, each key once.
    QByteArray toText() const;
    // True when toText() would differ from the text parsed even without a change: sections or
    // keys were there more than once.
    bool hadDuplicates() const { return hadDuplicates_; }
    qsizetype keyCount() const { return keyCount_; }

private:
    struct Entry {
        QByteArray rawKey;   // as in the file, blanks and all: the spelling kept for writing
        QByteArray rawValue; // as in the file, or as last written
        QString value;
    };
    struct Line {
        QByteArray text; // a comment, blank or malformed line, when entry < 0
        int entry = -1;
    };
    struct Section {
        QByteArray header; // the "[...]" line as in the file; empty for the part before any
        std::vector<Line> lines;
        std::vector<Entry> entries;
        QHash<QString, int> index; // case-folded key -> entry
    };

    Section& section(const QString& name);
    void addLine(Section& s, QByteArrayView line);

    std::vector<Section> sections_;
    QHash<QString, int> sectionIndex_; // case-folded name -> section
    QByteArray lineEnd_ = "\n";
    bool hadDuplicates_ = false;
    qsizetype keyCount_ = 0;
};

} // namespace rove
