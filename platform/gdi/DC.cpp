#include "platform/gdi/DC.h"

#include <QGuiApplication>
#include <QScreen>

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    if (!dc || width < 1 || height < 1)
        return false;
    QImage image(width, height, dc->GetFormat());
    if (image.isNull())
        return false;
    image.fill(Qt::black);
    m_image = std::move(image);
    return true;
}

bool CBitmap::DeleteObject() {
    if (m_image.isNull())
        return false;
    m_image = QImage();
    return true;
}

CDC::~CDC() {
    if (m_painter.isActive())
        m_painter.end();
}

std::unique_ptr<CDC> CDC::GetScreenDC() {
    if (!QGuiApplication::instance() || !QGuiApplication::primaryScreen())
        return nullptr;
    return std::make_unique<CDC>();
}

std::unique_ptr<CDC> CDC::CreateCompatibleDC(const CDC* dc) {
    if (dc) {
        auto memory = std::make_unique<CDC>();
        memory->m_format = dc->m_format;
        return memory;
    }
    return GetScreenDC();
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    CBitmap* previous = m_selected;
    if (m_painter.isActive())
        m_painter.end();
    m_selected = bitmap;
    if (bitmap && bitmap->IsValid())
        m_painter.begin(&bitmap->GetImage());
    return previous;
}

int CDC::SetStretchBltMode(int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    const int previous = m_stretchMode;
    m_stretchMode = mode;
    return previous;
}
