/*
 * Builds what the command line prints: HelpText puts the application name into the parser's usage
 * line, HelpOrVersion and PrintUsageError build the help, version or error text from it, and
 * PrintText sends each of them out.
 */
#include "settings/CommandLineText.h"

#include <QCoreApplication>

namespace rove {

void PrintText(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    // The stream is flushed at once, so the text does not wait in its buffer.
    std::fflush(stream);
}

QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    if (text.startsWith(usage)) {
        // The blank after the program path ends what is replaced. "Usage: /opt/bin/x [options]"
        // gives end 17, so the 10 characters from 7 become the application name; with no blank, -1
        // leaves the line as it is.
        const qsizetype end = text.indexOf(QLatin1Char(' '), usage.size());
        if (end > 0)
            text.replace(usage.size(), end - usage.size(), QCoreApplication::applicationName());
    }
    return text;
}

std::optional<int> HelpOrVersion(const QCommandLineParser& parser, const QCommandLineOption& help,
                                 const QCommandLineOption& version) {
    // Help is checked first, so with both options set only the help is printed; with neither, no
    // value is returned and the caller goes on.
    if (parser.isSet(help)) {
        PrintText(stdout, HelpText(parser));
        return 0;
    }
    if (parser.isSet(version)) {
        PrintText(stdout, QCoreApplication::applicationName() + QLatin1Char(' ') +
                              QCoreApplication::applicationVersion() + QLatin1Char('\n'));
        return 0;
    }
    return std::nullopt;
}

void PrintUsageError(const QCommandLineParser& parser, const QString& error) {
    PrintText(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + error +
                          QStringLiteral("\n\n") + HelpText(parser));
}

} // namespace rove
