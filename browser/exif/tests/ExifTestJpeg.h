#pragma once
// A JPEG file whose APP1 block holds an IFD0 with a maker and a camera
// model, for the tests that need a picture with Exif information on disk.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <string>

#include "browser/exif/tests/ExifTestBlocks.h"

namespace exiftest {

// A width x height picture of the colour, saved as JPEG at the quality (-1
// the writer's own) with the block of maker "Maker" and the model right
// after SOI; false when the picture or the file could not be written.
inline bool WriteTaggedJpeg(const std::string& path, const std::string& model, int width, int height,
                            QColor color, int quality = -1) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    if (!image.save(&buffer, "JPG", quality))
        return false;
    Ifd ifd0;
    ifd0.entries = {AsciiEntry(271, "Maker"), AsciiEntry(272, model)};
    const Bytes payload = BuildExif(false, {ifd0});
    QByteArray app1("\xFF\xE1", 2);
    const int length = int(payload.size()) + 2;
    app1.append(char(length >> 8)).append(char(length & 0xFF));
    app1.append(reinterpret_cast<const char*>(payload.data()), int(payload.size()));
    jpeg.insert(2, app1);
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

}  // namespace exiftest
