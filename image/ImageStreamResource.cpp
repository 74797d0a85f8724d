// Built-in images: native image records compiled in with Qt's resource system
// under ":/rcdata/<id>".
#include <QFile>
#include <QString>

#include "image/Image.h"

bool C_Image::LoadResource(int resourceId) {
    Free();
    QFile resource(QStringLiteral(":/rcdata/%1").arg(resourceId));
    if (!resource.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = resource.readAll();
    // A size of 0 would mean "no limit" to the reader.
    if (bytes.isEmpty()) {
        return false;
    }
    std::size_t position = 0;
    if (!ReadFromMemory(reinterpret_cast<const BYTE*>(bytes.constData()), position,
                        static_cast<std::size_t>(bytes.size()))) {
        Free();
        return false;
    }
    return true;
}
