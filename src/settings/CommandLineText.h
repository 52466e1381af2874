#pragma once
// What the programs' command lines print: the help under the installed program's name, the
// version, and a usage error followed by the help.

#include <QCommandLineParser>
#include <QString>
#include <cstdio>
#include <optional>

namespace rove {

void PrintText(FILE* stream, const QString& text);

// The parser's help, its usage line naming the program as installed rather than by the path it
// was started with.
QString HelpText(const QCommandLineParser& parser);

// After a successful parse: prints the help or the version when asked for and returns 0.
std::optional<int> HelpOrVersion(const QCommandLineParser& parser, const QCommandLineOption& help,
                                 const QCommandLineOption& version);

// "program: error", a blank line and the help, on the standard error.
void PrintUsageError(const QCommandLineParser& parser, const QString& error);

} // namespace rove
