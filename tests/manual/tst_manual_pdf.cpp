// The user manual didoz_ozivi_varoze.pdf as the build writes it, and the tool that writes it
// from Markdown.

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The text without its white space: the PDF reader breaks lines where the page does, and at
// times within words.
QString Squeezed(QString text) {
    // The text of the document and each text searched for both go through this, so a caption
    // written with spaces still matches however the PDF breaks it.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Text of one page as QPdfDocument::getAllText extracts it, with its white space squeezed out.
QString PageText(QPdfDocument& document, int page) {
    return Squeezed(document.getAllText(page).text());
}

// Pages are joined with nothing between them, so a phrase that runs across a page break still
// matches.
QString AllText(QPdfDocument& document) {
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += PageText(document, page);
    return text;
}

// Runs the tool on the offscreen platform so it needs no display, and returns its exit code;
// ROVE_MANUAL_TOOL is a macro defined outside this file.
int RunTool(const QStringList& arguments) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(ROVE_MANUAL_TOOL), arguments);
    // waitForFinished also returns false when the process could not start, so a missing tool gives
    // -1 as well as a run longer than 60 seconds.
    if (!tool.waitForFinished(60000))
        return -1;
    // A crash is reported as -1, so it never matches an expected exit code.
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

} // namespace

// manualIsBuiltForTheOperator fills manualText_ and the data-driven test reads it. QtTest runs the
// slots in declaration order, so that test must stay ahead of manualTellsWhatTheOperatorNeeds.
class ManualPdfTest : public QObject {
    Q_OBJECT
private slots:
    void manualIsBuiltForTheOperator();
    void manualTellsWhatTheOperatorNeeds_data();
    void manualTellsWhatTheOperatorNeeds();
    void toolWritesTheMarkdownAsPdf();
    void toolFailures_data();
    void toolFailures();

private:
    // Stays empty unless manualIsBuiltForTheOperator gets past all its checks up to the
    // assignment.
    QString manualText_;
};

void ManualPdfTest::manualIsBuiltForTheOperator() {
    const QFileInfo file(QStringLiteral(ROVE_MANUAL_PDF));
    QCOMPARE(file.fileName(), QStringLiteral("didoz_ozivi_varoze.pdf"));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    QPdfDocument document;
    QCOMPARE(document.load(file.filePath()), QPdfDocument::Error::None);
    QCOMPARE(document.status(), QPdfDocument::Status::Ready);
    QVERIFY(document.pageCount() >= 3);
    // Only page 0 is searched, so the title must be on the first page, not just somewhere in the
    // manual.
    QVERIFY(PageText(document, 0).contains(Squeezed(QStringLiteral("Rove Vodev User Manual"))));
    QCOMPARE(document.metaData(QPdfDocument::MetaDataField::Title).toString(),
             QStringLiteral("Rove Vodev - User Manual"));
    manualText_ = AllText(document);
    // the text that resets all names is the maintainer's
    QVERIFY(!manualText_.contains(QStringLiteral("licbi"), Qt::CaseInsensitive));
}

void ManualPdfTest::manualTellsWhatTheOperatorNeeds_data() {
    QTest::addColumn<QString>("text");
    // Each caption becomes a row named after itself; the check squeezes the caption too, so
    // "control and P" matches wherever the PDF breaks its lines.
    const char* const captions[] = {"\"Connected\"",
                                    "\"Ports\"",
                                    "Com1=",
                                    "Make Connection",
                                    "Lock button",
                                    "Undo button",
                                    "double-click",
                                    "Save File As",
                                    "*.sav",
                                    "Properties...",
                                    "Video, Audio1+2, Data",
                                    "*.cpf",
                                    "LOAD From Panel",
                                    "WRITE To Panel",
                                    "Cancel Write",
                                    "rove-vodev-sim",
                                    "scripts/run-demo",
                                    "control and P",
                                    "F1",
                                    "\"Web Site\"",
                                    "ask your maintainer",
                                    "When something is wrong"};
    for (const char* caption : captions)
        QTest::newRow(caption) << QString::fromUtf8(caption);
}

void ManualPdfTest::manualTellsWhatTheOperatorNeeds() {
    QFETCH(QString, text);
    // If the first test failed before it filled the text, each row is skipped instead of failing
    // again for the same cause.
    if (manualText_.isEmpty())
        QSKIP("the manual could not be read");
    QVERIFY2(manualText_.contains(Squeezed(text)), qPrintable(text));
}

void ManualPdfTest::toolWritesTheMarkdownAsPdf() {
    QTemporaryDir dir;
    QFile source(dir.filePath("in.md"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    // A heading, bold words and a table: the checks that follow expect the markup signs # and |
    // not to appear as text. The 120 extra paragraphs must spill onto a second page.
    QByteArray markdown = "# First heading\n\nSome **bold** words.\n\n| Key | Action |\n|---|---|\n"
                          "| F1 | the manual |\n";
    for (int i = 0; i < 120; ++i)
        markdown += "\nParagraph " + QByteArray::number(i) + " of a long text.\n";
    source.write(markdown);
    source.close();

    // The tool takes the source path and then the output path, and exits with 0 on success.
    QCOMPARE(RunTool({source.fileName(), dir.filePath("out.pdf")}), 0);
    QPdfDocument document;
    QCOMPARE(document.load(dir.filePath("out.pdf")), QPdfDocument::Error::None);
    QVERIFY(document.pageCount() >= 2);
    const QString first = PageText(document, 0);
    QVERIFY(first.contains(QStringLiteral("Firstheading")));
    QVERIFY(!first.contains(QLatin1Char('#')));
    QVERIFY(!first.contains(QLatin1Char('|')));
    QVERIFY(first.contains(QStringLiteral("themanual")));
    // The last paragraph must be in the document, so nothing is lost at the page breaks.
    QVERIFY(AllText(document).contains(QStringLiteral("Paragraph119ofalongtext.")));
}

void ManualPdfTest::toolFailures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // The tool must exit with 2 for a wrong number of arguments and with 1 for a source it cannot
    // read.
    QTest::newRow("no arguments") << QStringList() << 2;
    QTest::newRow("one argument") << QStringList{QStringLiteral("in.md")} << 2;
    QTest::newRow("missing source")
        << QStringList{QStringLiteral("/nonexistent/in.md"), QStringLiteral("/tmp/never.pdf")} << 1;
}

void ManualPdfTest::toolFailures() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    // RunTool's -1 for a timeout or crash never equals these codes, so such a run fails the row.
    QCOMPARE(RunTool(arguments), status);
}

QTEST_MAIN(ManualPdfTest)
#include "tst_manual_pdf.moc"
