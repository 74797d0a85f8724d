#pragma once
// What the drivers that measure the screen with Qt's geometry share: a
// window's place on the screen, grabs of a part of it, the windows that show
// after a key, boxes of one colour in a shot and text found by its ink.
// Include after Qt's headers: Xlib's macros clash with Qt's names.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tests/screen/XProcess.h"
#include "app/tests/screen/XScreen.h"

// The window's place in root coordinates; empty when it is gone.
inline QRect RectOf(::Display* dpy, Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, window, &a))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return QRect(x, y, a.width, a.height);
}

inline Shot Grab(::Display* dpy, const QRect& rect) {
    XSync(dpy, False);
    return GrabRect(dpy, rect.x(), rect.y(), rect.width(), rect.height());
}

// Waits for a shown window of the process other than those given, at least
// the size; 0 after the time. The program's palettes are windows of their
// own, so a dialog is told by its not being there before.
inline Window WaitOtherWindow(::Display* dpy, pid_t pid, const std::vector<Window>& notThese, QSize least,
                              int seconds) {
    for (int i = 0; i < seconds * 4; ++i) {
        for (Window window : WindowsOf(dpy, pid)) {
            const QRect at = RectOf(dpy, window);
            if (std::find(notThese.begin(), notThese.end(), window) == notThese.end() &&
                at.width() >= least.width() && at.height() >= least.height())
                return window;
        }
        Sleep(250);
    }
    return 0;
}

inline unsigned Rgb(const QColor& colour) {
    return unsigned(colour.rgb()) & 0xFFFFFF;
}

// Whether each channel differs by at most the tolerance.
inline bool Near(unsigned a, unsigned b, int tolerance) {
    if (a == b || tolerance == 0)
        return a == b;
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Rectangles of the colour (exactly, or within the tolerance per channel)
// at least minSide on each side: grown right, then down, from each
// uncovered first pixel.
inline std::vector<QRect> FindBoxes(const Shot& shot, unsigned colour, int minSide, int tolerance = 0) {
    std::vector<QRect> boxes;
    auto covered = [&](int x, int y) {
        for (const QRect& box : boxes)
            if (box.contains(x, y))
                return true;
        return false;
    };
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            if (!Near(shot.At(x, y), colour, tolerance) || covered(x, y))
                continue;
            int width = 0;
            while (x + width < shot.width && Near(shot.At(x + width, y), colour, tolerance))
                ++width;
            int height = 1;
            for (bool whole = true; whole && y + height < shot.height;) {
                for (int i = 0; i < width && whole; ++i)
                    whole = Near(shot.At(x + i, y + height), colour, tolerance);
                height += whole ? 1 : 0;
            }
            if (width >= minSide && height >= minSide)
                boxes.push_back(QRect(x, y, width, height));
        }
    return boxes;
}

// "W x H at X,Y", for what a check says it found.
inline std::string Box(const QRect& box) {
    return std::to_string(box.width()) + " x " + std::to_string(box.height()) + " at " +
           std::to_string(box.x()) + "," + std::to_string(box.y());
}

// The text as a widget draws it in the font, in each pen colour on the
// ground, cut to its ink; drawn at a few sub-pixel offsets in case the
// baseline falls between pixels. A shot holds the text where it holds one
// of these to the pixel. `flags` adds text flags (Qt::TextShowMnemonic for
// a menu's text with its key letter underlined, as menus lay it out).
inline std::vector<QImage> InkOf(const QString& text, const QFont& font, const QColor& ground,
                                 const std::vector<QColor>& pens, int flags = 0) {
    const unsigned background = Rgb(ground);
    std::vector<QImage> inks;
    for (const QColor& pen : pens)
        for (double dy : {0.0, 0.25, 0.5, 0.75}) {
            QImage image(400, 60, QImage::Format_RGB32);
            image.fill(ground);
            {
                QPainter painter(&image);
                painter.setFont(font);
                painter.setPen(pen);
                painter.drawText(QRectF(10, 10 + dy, 380, 40),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | flags, text);
            }
            int left = image.width(), top = image.height(), right = -1, bottom = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if ((image.pixel(x, y) & 0xFFFFFF) != background) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            if (right >= 0)
                inks.push_back(image.copy(left, top, right - left + 1, bottom - top + 1));
        }
    return inks;
}

// The text as a row of a job list draws it (the list's font, the text
// colour on the base colour, active, inactive or disabled), cut to its ink.
inline std::vector<QImage> RowInk(const QString& text, const QFont& font) {
    const QPalette colours = QGuiApplication::palette();
    return InkOf(
        text, font, colours.color(QPalette::Base),
        {colours.color(QPalette::Active, QPalette::Text), colours.color(QPalette::Inactive, QPalette::Text),
         colours.color(QPalette::Disabled, QPalette::Text)});
}

// The first place in the shot, left end right of `from`, that holds one of
// the inks (tried in turn), as the ink's box; empty when none does. With a
// tolerance each channel may differ by that much: a glyph that lies a part
// of a pixel off shades its edges otherwise.
inline QRect FindInkBox(const Shot& shot, const std::vector<QImage>& inks, int from = 0, int tolerance = 0) {
    for (const QImage& ink : inks) {
        const unsigned first = ink.pixel(0, 0) & 0xFFFFFF;
        for (int y = 0; y + ink.height() <= shot.height; ++y)
            for (int x = std::max(0, from); x + ink.width() <= shot.width; ++x) {
                if (!Near(shot.At(x, y), first, tolerance))
                    continue;
                bool same = true;
                for (int j = 0; j < ink.height() && same; ++j)
                    for (int i = 0; i < ink.width() && same; ++i)
                        same = Near(shot.At(x + i, y + j), ink.pixel(i, j) & 0xFFFFFF, tolerance);
                if (same)
                    return QRect(x, y, ink.width(), ink.height());
            }
    }
    return {};
}

// The left end of the first place in the shot right of `from` that holds
// one of the inks (tried in turn); -1 when none does.
inline int FindInk(const Shot& shot, const std::vector<QImage>& inks, int from = 0) {
    const QRect box = FindInkBox(shot, inks, from);
    return box.isEmpty() ? -1 : box.x();
}
