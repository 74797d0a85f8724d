#pragma once
// Pixels for the clipboard: one packed DIB offered as a BMP file
// ("image/bmp", the DIB after its 14-byte file header) and as PNG, made only
// when a reader asks for it, plus further packed DIBs (masks) under MIME
// types of their own. User-interface thread only.

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "platform/Win32Types.h"

class C_ClipboardPixels : public QMimeData {
public:
    explicit C_ClipboardPixels(std::vector<BYTE> dib);

    void AddDib(const QString& mime, std::vector<BYTE> dib);

    QStringList formats() const override;
    bool hasFormat(const QString& mime) const override;

    // The BMP file of a packed DIB; empty when the bytes are too short to
    // hold a DIB header.
    static QByteArray BmpFileOf(const std::vector<BYTE>& dib);

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override;

private:
    QByteArray MakePng() const;

    std::vector<BYTE> m_dib;
    std::map<QString, std::vector<BYTE>> m_extra;
    mutable QByteArray m_png;
};
