#include "settings/IniText.h"

#include <QStringDecoder>

#include <cstring>
#include <optional>

namespace rove {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The text of UTF-8 bytes, every character kept: QString::fromUtf8 drops a byte order mark at
// the start, but inside a key or a value U+FEFF is a character like any other (the file's own
// mark is dropped with the file).
QString Utf8Text(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool IsHexDigit(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char16_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

bool IsKeyLetter(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// The one-letter escapes of control characters in values, and the characters they stand for.
constexpr char kEscapeLetters[] = "abfnrtv";
constexpr char kEscapedChars[] = "\a\b\f\n\r\t\v";

// The escaped form of a value (without the outer quotes and the leading "@" rules) and whether
// it holds a character that makes it need quotes.
QByteArray Escaped(const QString& text, bool& needsQuotes) {
    QByteArray out;
    out.reserve(text.size() + 8);
    needsQuotes = false;
    bool escapeHexDigit = false; // after \0 or \xHH a hex digit would be taken into the escape
    qsizetype plainFrom = -1;    // start of a run of characters written as UTF-8
    auto endPlain = [&](qsizetype at) {
        if (plainFrom >= 0)
            out += QStringView(text).sliced(plainFrom, at - plainFrom).toUtf8();
        plainFrom = -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeHexDigit && IsHexDigit(c)) {
            endPlain(i);
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        const char* letter = c > 0 && c < 0x20 ? std::strchr(kEscapedChars, char(c)) : nullptr;
        if (c == 0) {
            endPlain(i);
            out += "\\0";
            escapeHexDigit = true;
        } else if (letter) {
            endPlain(i);
            out += '\\';
            out += kEscapeLetters[letter - kEscapedChars];
        } else if (c == '"' || c == '\\') {
            endPlain(i);
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            endPlain(i);
            out += "\\x" + QByteArray::number(c, 16);
            escapeHexDigit = true;
        } else if (plainFrom < 0) {
            plainFrom = i;
        }
    }
    endPlain(text.size());
    return out;
}

// The text whose escaped form raw could be, or nothing when raw holds something the escaped
// form never does (a bare quote, an unknown escape).
std::optional<QString> Unescaped(QByteArrayView raw) {
    QString out;
    out.reserve(raw.size());
    qsizetype plainFrom = -1;
    auto endPlain = [&](qsizetype at) {
        if (plainFrom >= 0)
            out += Utf8Text(raw.sliced(plainFrom, at - plainFrom));
        plainFrom = -1;
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"')
            return std::nullopt;
        if (c != '\\') {
            if (plainFrom < 0)
                plainFrom = i;
            continue;
        }
        endPlain(i);
        if (++i == raw.size())
            return std::nullopt;
        const char e = raw[i];
        const char* letter = e ? std::strchr(kEscapeLetters, e) : nullptr;
        if (letter) {
            out += QChar(kEscapedChars[letter - kEscapeLetters]);
        } else if (e == '"' || e == '\\') {
            out += QChar(e);
        } else if (e == 'x' || (e >= '0' && e <= '7')) {
            const int base = e == 'x' ? 16 : 8;
            uint value = e == 'x' ? 0 : uint(e - '0');
            int digits = e == 'x' ? 0 : 1;
            while (i + 1 < raw.size() && (base == 16 ? IsHexDigit(raw[i + 1])
                                                     : (raw[i + 1] >= '0' && raw[i + 1] <= '7'))) {
                value = value * uint(base) + uint(HexValue(raw[++i]));
                if (value > 0xFFFF)
                    return std::nullopt;
                ++digits;
            }
            if (digits == 0)
                return std::nullopt;
            out += QChar(char16_t(value));
        } else {
            return std::nullopt;
        }
    }
    endPlain(raw.size());
    return out;
}

} // namespace

QByteArray EncodeIniKey(const QString& key) {
    QByteArray out;
    out.reserve(key.size() * 3 / 2);
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == '/') {
            out += '\\';
        } else if (IsKeyLetter(c)) {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHexDigits[c / 16];
            out += kHexDigits[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHexDigits[(c >> shift) & 15];
        }
    }
    return out;
}

QString DecodeIniKey(QByteArrayView raw) {
    const QString text = Utf8Text(raw);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text.at(i).unicode();
        if (c == '\\') {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c == '%') {
            const bool wide = i + 1 < text.size() && text.at(i + 1) == QLatin1Char('U');
            const qsizetype first = i + (wide ? 2 : 1);
            const int digits = wide ? 4 : 2;
            bool ok = first + digits <= text.size();
            uint value = 0;
            for (int d = 0; ok && d < digits; ++d) {
                const char16_t h = text.at(first + d).unicode();
                ok = IsHexDigit(h);
                value = value * 16 + uint(ok ? HexValue(h) : 0);
            }
            if (ok) {
                out += QChar(char16_t(value));
                i = first + digits;
                continue;
            }
        }
        out += QChar(c);
        ++i;
    }
    return out;
}

QByteArray EncodeIniValue(const QString& value) {
    QString text = value;
    if (text.contains(QChar::Null))
        text = QStringLiteral("@String(") + text + QLatin1Char(')');
    else if (text.startsWith(QLatin1Char('@')))
        text.prepend(QLatin1Char('@'));
    bool needsQuotes = false;
    QByteArray out = Escaped(text, needsQuotes);
    if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

QString DecodeIniValue(QByteArrayView raw) {
    const QString literal = Utf8Text(raw);
    // only an escaped form holds a quote or a backslash or starts with "@"
    if (!raw.contains('"') && !raw.contains('\\') && !raw.startsWith('@'))
        return literal;
    QByteArrayView body = raw;
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"')
        body = raw.sliced(1, raw.size() - 2);
    std::optional<QString> text = Unescaped(body);
    if (!text)
        return literal;
    if (text->startsWith(QLatin1String("@@")))
        text->remove(0, 1);
    else if (text->startsWith(QLatin1String("@String(")) && text->endsWith(QLatin1Char(')')))
        *text = text->sliced(8).chopped(1);
    else if (text->startsWith(QLatin1Char('@')))
        return literal;
    // the value is read as the text only when raw is exactly how that text is written
    return EncodeIniValue(*text) == raw ? *text : literal;
}

} // namespace rove
