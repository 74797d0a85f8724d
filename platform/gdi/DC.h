#pragma once
// Device contexts and device-dependent bitmaps over Qt. A bitmap compatible
// with a context has the context's pixel format; the screen context stands
// for the primary screen (32-bit RGB) and exists only while a GUI
// application with a screen does. Selecting a bitmap into a context paints on
// it through the context's QPainter. User-interface thread only.

#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/Win32Types.h"

class CDC;

// Stretch modes: how rows and columns dropped by shrinking are combined.
constexpr int BLACKONWHITE = 1;  // AND: black pixels survive
constexpr int WHITEONBLACK = 2;  // OR: white pixels survive
constexpr int COLORONCOLOR = 3;  // dropped
constexpr int HALFTONE = 4;      // averaged

class CBitmap {
public:
    // False (nothing made) for a null context, a size below 1, or when memory runs out.
    bool CreateCompatibleBitmap(CDC* dc, int width, int height);
    // Frees the pixels; false when there were none.
    bool DeleteObject();
    bool IsValid() const { return !m_image.isNull(); }
    CSize GetSize() const { return {m_image.width(), m_image.height()}; }
    QImage& GetImage() { return m_image; }
    const QImage& GetImage() const { return m_image; }

private:
    QImage m_image;
};

class CDC {
public:
    CDC() = default;
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The primary screen's context (GetDC of no window); null without a screen.
    static std::unique_ptr<CDC> GetScreenDC();
    // A memory context compatible with another (or the screen for null); null without a screen.
    static std::unique_ptr<CDC> CreateCompatibleDC(const CDC* dc);

    QImage::Format GetFormat() const { return m_format; }
    // Paints on the bitmap from now on; returns the bitmap selected before (or null).
    CBitmap* SelectObject(CBitmap* bitmap);
    // The painter on the selected bitmap; null when none is selected.
    QPainter* GetPainter() { return m_painter.isActive() ? &m_painter : nullptr; }

    // Stretch mode, read by whatever stretches an image onto this context;
    // returns the previous one (0 for a mode outside 1..4, which is refused).
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_stretchMode; }

private:
    QImage::Format m_format = QImage::Format_RGB32;
    CBitmap* m_selected = nullptr;
    QPainter m_painter;
    int m_stretchMode = BLACKONWHITE;
};
