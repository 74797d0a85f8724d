#include "purgix/ui/ProgressBar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "purgix/SkinElements.h"

namespace {
constexpr int kInset = 3;
constexpr COLORREF kFillColour = 0xFFA0A0;
constexpr COLORREF kDarkText = 0xA00000;
constexpr COLORREF kDarkShadow = 0xC8C8C8;
constexpr COLORREF kLightText = 0xFFFFFF;
constexpr COLORREF kLightShadow = 0x000000;
}  // namespace

bool ProgressBar::Create(const SkinSprite* left, const SkinSprite* middle, const SkinSprite* right,
                         const BitmapFont* font, int width) {
    m_frame.Set(left, middle, right);
    m_font = font;
    const int height = m_frame.Height();
    m_picture.Clear();
    m_mask.Clear();
    if (height <= 2 * kInset || width <= 2 * kInset)
        return false;
    return m_picture.Create(width, height, 24) && m_mask.CreateGrey(width - 2 * kInset, height - 2 * kInset);
}

void ProgressBar::SetFraction(double fraction) {
    m_fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
}

std::string ProgressBar::Label(double fraction) {
    // Locale-free "%4.1f%%": the program's locale may use a decimal comma.
    char digits[32];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, fraction * 100.0, std::chars_format::fixed, 1);
    std::string text(digits, end.ptr);
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), ' ');
    return text + "%";
}

void ProgressBar::Draw() {
    if (!m_picture.HasPixels() || !m_mask.HasPixels())
        return;
    m_frame.Draw(m_picture, 0, 0, m_picture.GetWidth());
    const int maskWidth = m_mask.GetWidth();
    const int maskHeight = m_mask.GetHeight();
    const int filled = static_cast<int>((maskWidth + 0.5) * m_fraction);
    FillRectGreyXYWH(m_mask, 0, 0, maskWidth, maskHeight, 0, 255);
    if (filled > 0)
        FillRectGreyXYWH(m_mask, 0, 0, filled, maskHeight, 128, 255);
    const int edge = std::max(filled - 2, 0);
    if (filled > edge)
        FillRectGreyXYWH(m_mask, edge, 0, filled - edge, maskHeight, 255, 255);
    FillColourMaskedFrom(m_picture, kInset, kInset, m_mask, 0, 0, kFillColour, 255);
    if (!m_font)
        return;
    const std::string label = Label(m_fraction);
    const SIZE size = m_font->Measure(label.c_str(), true);
    const int y = kInset + (maskHeight - size.cy + 1) / 2;
    if (m_fraction <= 0.5)
        m_font->DrawShadowedText(m_picture, kInset + maskWidth - size.cx - 10, y, label.c_str(), kDarkShadow,
                                 kDarkText, true);
    else
        m_font->DrawShadowedText(m_picture, 13, y, label.c_str(), kLightShadow, kLightText, true);
}

void ProgressBar::Draw(DibImage& target, int x, int y) {
    if (m_picture.HasPixels())
        BlitCopyAll(target, x, y, m_picture);
}

void ProgressBar::HotOn() {
    m_hot = true;
    Draw();
}

void ProgressBar::HotOff() {
    m_hot = false;
    Draw();
}

bool ProgressBar::HitTest(POINT point) const {
    if (!m_item || !m_picture.HasPixels())
        return false;
    const POINT at = m_item->position;
    return CRect(at.x, at.y, at.x + m_picture.GetWidth(), at.y + m_picture.GetHeight()).PtInRect(point);
}
