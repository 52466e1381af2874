#pragma once
// How names and values are spelled in the settings file.
//
// Keys and section names are written the way the settings file has always been written: letters,
// digits, "_", "-" and "." as they are, "/" as "\", any other character up to U+00FF as %XX and
// the rest as %UXXXX ("Src  0 Name" is "Src%20%200%20Name"). Reading takes the text as UTF-8 and
// undoes those escapes, so a key typed by hand with plain blanks is the same key.
//
// A value is the text after the "=" exactly as the file holds it: commas, semicolons, quotes,
// "#" and blanks at either end included. One exception keeps older files reading as before: a
// value that is exactly in the escaped form the application has always written for a text that
// needs it is read as that text. That form puts the value in double quotes when it holds ",", ";"
// or "=" or starts or ends with a blank, writes `\"` and `\\` for quotes and backslashes, `\n`,
// `\t`, `\xHH` and the like for control characters, and doubles a leading "@". The application
// writes values in that form, so that what it writes reads back exactly, in this version and in
// the earlier ones.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace rove {

QByteArray EncodeIniKey(const QString& key);
QString DecodeIniKey(QByteArrayView raw);

QByteArray EncodeIniValue(const QString& value);
QString DecodeIniValue(QByteArrayView raw);

} // namespace rove
