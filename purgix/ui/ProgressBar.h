#pragma once
// The wizard's progress bar: a page item that draws itself. It keeps a
// prepared picture (the skin's three-segment frame, the fill and the percent
// label) that is re-made whenever the fraction changes and copied to the
// item's place on every paint. User-interface thread only.

#include "purgix/DibImage.h"
#include "purgix/ui/SkinWidgets.h"

class BitmapFont;

class ProgressBar : public SkinControl {
public:
    // Fill colour of the bar.
    static constexpr COLORREF kFillColour = 0xFFA0A0;

    // The frame's segments (observed) and the label's font (observed). The
    // picture is width x the frame's height; the fill mask lies inside it at
    // (3, 3), 6 narrower and 6 lower. False when the pictures cannot be made.
    bool Create(const SkinSprite* left, const SkinSprite* middle, const SkinSprite* right,
                const BitmapFont* font, int width);
    // Stores the fraction (taken within 0..1) and re-makes the picture.
    void SetFraction(double fraction);
    double GetFraction() const { return m_fraction; }
    // Re-makes the picture: frame, fill with its bright leading edge, label.
    void Redraw();

    void HotOn() override;
    void HotOff() override;
    // Copies the picture with its top-left corner at (x, y).
    void Draw(DibImage& target, int x, int y) override;
    // The picture's rectangle at the item's position (relative to the content origin).
    bool HitTest(POINT point) const override;

    bool IsHot() const { return m_hot; }
    const DibImage& GetPicture() const { return m_picture; }
    const DibImage& GetFillMask() const { return m_mask; }

private:
    ThreeSegment m_frame;
    const BitmapFont* m_font = nullptr;
    DibImage m_picture;  // 24-bit
    DibImage m_mask;     // 8-bit fill
    double m_fraction = 0.0;
    bool m_hot = false;
};
