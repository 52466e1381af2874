// rove-manual-pdf: turns the user manual's Markdown source into the PDF that the application's
// manual window shows.
//
//   rove-manual-pdf MANUAL.md OUTPUT.pdf
//
// Needs a GUI application object for its fonts; run it on the "offscreen" platform where there
// is no display. Exit status 0 on success, 1 when the source cannot be read or the PDF cannot be
// written, 2 for wrong arguments.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextStream>
#include <QTextTable>
#include <QUrl>

namespace {

constexpr int kResolution = 300;

int Fail(const QString& text, int status) {
    QTextStream(stderr) << "rove-manual-pdf: " << text << '\n';
    return status;
}

// Tables read better with some room in their cells and thin grey rules.
void StyleTables(QTextFrame* frame) {
    const QList<QTextFrame*> children = frame->childFrames();
    for (QTextFrame* child : children) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat format = table->format();
            format.setCellPadding(4);
            format.setCellSpacing(0);
            format.setBorder(1);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderBrush(QColor(150, 150, 150));
            format.setBorderCollapse(true);
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            table->setFormat(format);
        }
        StyleTables(child);
    }
}

// Headings get room above them, so that the chapters stand apart.
void SpaceHeadings(QTextDocument& document) {
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0)
            continue;
        QTextBlockFormat format = block.blockFormat();
        format.setTopMargin(level == 1 ? 0 : 14);
        format.setBottomMargin(6);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

// The pictures of the manual, named relative to its folder, become resources of the document
// (printing works on a copy that resolves no file names of its own).
void AddPictures(QTextDocument& document, const QDir& folder) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            const QImage picture(folder.filePath(name));
            if (!picture.isNull())
                document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return Fail(QStringLiteral("usage: rove-manual-pdf MANUAL.md OUTPUT.pdf"), 2);

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return Fail(args.at(1) + QStringLiteral(": ") + source.errorString(), 1);
    const QString markdown = QString::fromUtf8(source.readAll());

    QPdfWriter writer(args.at(2));
    writer.setResolution(kResolution);
    writer.setTitle(QStringLiteral("Rove Vodev - User Manual"));
    writer.setCreator(QStringLiteral("rove-manual-pdf"));
    // QTextDocument::print() adds margins of its own and numbers the pages in them.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    AddPictures(document, QFileInfo(args.at(1)).absoluteDir());
    StyleTables(document.rootFrame());
    SpaceHeadings(document);
    document.print(&writer);

    QFile written(args.at(2));
    if (!written.exists() || written.size() == 0)
        return Fail(args.at(2) + QStringLiteral(": the PDF could not be written"), 1);
    return 0;
}
