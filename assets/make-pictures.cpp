// rove-vodev-pictures FOLDER: draws the picture files that Rove Vodev loads by name (the layer
// button pictures "Rove Vodev 3.slk" .. "Rove Vodev 12Y.slk", PNG images whatever their
// extension) and the application icon "rove-vodev.png", and writes them into FOLDER.

#include "matrix/Pictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no display is needed to draw
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rove-vodev-pictures FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "rove-vodev-pictures: cannot create %s\n", argv[1]);
        return 1;
    }
    QList<rove::pictures::PictureFile> files = rove::pictures::LayerButtonPictureFiles();
    files.append({QStringLiteral("rove-vodev.png"), rove::pictures::ApplicationIcon(128)});
    for (const rove::pictures::PictureFile& file : files) {
        const QString path = folder.filePath(file.name);
        if (!file.image.save(path, "PNG")) {
            std::fprintf(stderr, "rove-vodev-pictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
