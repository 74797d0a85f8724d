#pragma once
// The wizard's progress bar: a page item that draws itself. Its picture is
// the bar's frame (three segments over the full width) with a fill mask
// painted in at (3, 3) and a percentage label, prepared by Draw() whenever
// the fraction changes and copied to the item's place when the window paints.
// User-interface thread only.

#include "purgix/DibImage.h"
#include "purgix/ui/SkinWidgets.h"

class BitmapFont;

class ProgressBar : public SkinControl {
public:
    // A picture width x the frame's height and a fill mask inset by 3 on
    // every side; false when the frame has no height or the picture or mask
    // cannot be made. The frame's sprites and the font are observed.
    bool Create(const SkinSprite* left, const SkinSprite* middle, const SkinSprite* right,
                const BitmapFont* font, int width);

    // Stores the fraction (taken within 0..1) without drawing.
    void SetFraction(double fraction);
    double GetFraction() const { return m_fraction; }
    // Prepares the picture: frame, fill, label.
    void Draw();
    // Copies the picture to (x, y).
    void Draw(DibImage& target, int x, int y) override;
    void HotOn() override;
    void HotOff() override;
    // The picture's rectangle at the item's position.
    bool HitTest(POINT point) const override;

    bool IsHot() const { return m_hot; }
    const DibImage& GetPicture() const { return m_picture; }
    const DibImage& GetMask() const { return m_mask; }
    // The label for a fraction: "%4.1f%%" of fraction x 100, in the C locale.
    static std::string Label(double fraction);

private:
    ThreeSegment m_frame;
    const BitmapFont* m_font = nullptr;
    DibImage m_picture;  // 24-bit, width x frame height
    DibImage m_mask;     // grey, (width - 6) x (frame height - 6)
    double m_fraction = 0.0;
    bool m_hot = false;
};
