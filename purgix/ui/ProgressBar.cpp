#include "purgix/ui/ProgressBar.h"

#include <cstdio>

#include "purgix/SkinElements.h"

bool ProgressBar::Create(const SkinSprite* left, const SkinSprite* middle, const SkinSprite* right,
                         const BitmapFont* font, int width) {
    m_frame.Set(left, middle, right);
    m_font = font;
    const int height = m_frame.Height();
    if (!m_picture.Create(width, height, 24) || !m_mask.CreateGrey(width - 6, height - 6)) {
        m_picture.Clear();
        m_mask.Clear();
        return false;
    }
    Redraw();
    return true;
}

void ProgressBar::SetFraction(double fraction) {
    m_fraction = fraction < 0.0 ? 0.0 : fraction > 1.0 ? 1.0 : fraction;
    Redraw();
}

void ProgressBar::Redraw() {
    if (!m_picture.HasPixels() || !m_mask.HasPixels())
        return;
    m_frame.Draw(m_picture, 0, 0, m_picture.GetWidth());

    const int maskWidth = m_mask.GetWidth();
    const int maskHeight = m_mask.GetHeight();
    const int filled = static_cast<int>((maskWidth + 0.5) * m_fraction);
    FillRectGrey(m_mask, RECT{0, 0, maskWidth, maskHeight}, 0, 255);
    FillRectGrey(m_mask, RECT{0, 0, filled, maskHeight}, 128, 255);
    // A bright leading edge.
    FillRectGrey(m_mask, RECT{filled - 2, 0, filled, maskHeight}, 255, 255);
    FillColourMaskedFrom(m_picture, 3, 3, m_mask, 0, 0, kFillColour, 255);

    if (!m_font)
        return;
    char label[32];
    std::snprintf(label, sizeof label, "%4.1f%%", m_fraction * 100.0);
    const SIZE size = m_font->Measure(label, false);
    const int y = 3 + (maskHeight - size.cy + 1) / 2;
    // Dark on the light empty part up to half, white on the fill above it.
    if (m_fraction <= 0.5)
        m_font->DrawShadowedText(m_picture, 3 + maskWidth - size.cx - 10, y, label, 0xC8C8C8, 0xA00000,
                                 false);
    else
        m_font->DrawShadowedText(m_picture, 13, y, label, 0, 0xFFFFFF, false);
}

void ProgressBar::HotOn() {
    m_hot = true;
    Redraw();
}

void ProgressBar::HotOff() {
    m_hot = false;
    Redraw();
}

void ProgressBar::Draw(DibImage& target, int x, int y) {
    if (m_picture.HasPixels())
        BlitCopyAll(target, x, y, m_picture);
}

bool ProgressBar::HitTest(POINT point) const {
    if (!m_item || !m_picture.HasPixels())
        return false;
    const int x = point.x - m_item->position.x;
    const int y = point.y - m_item->position.y;
    return x >= 0 && y >= 0 && x < m_picture.GetWidth() && y < m_picture.GetHeight();
}
