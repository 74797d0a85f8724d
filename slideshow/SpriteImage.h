#pragma once
// The strip of animated flames the Fire! transition draws along the edge it
// burns: 80 pre-rendered flame sprites, composed in a shuffled row each
// step over a darkened band of the picture.

#include <memory>
#include <vector>

#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "slideshow/ParkMillerRandom.h"

class C_CompoundPath;
class C_BezierPath;
struct C_BezierNode;

class SpriteImage : public C_Image {
public:
    static constexpr int kFlameCount = 80;
    static constexpr int kFlameGradientCount = 5;

    SpriteImage();
    ~SpriteImage() override;
    SpriteImage(const SpriteImage&) = delete;
    SpriteImage& operator=(const SpriteImage&) = delete;

    // A strip stripWidth wide of flames flameWidth x flameHeight; true when ready.
    bool Create(int stripWidth, int flameHeight, int flameWidth);
    // Draws the flames onto target with the strip's top-left at (x, y);
    // false when the strip is not made.
    bool Draw(C_Image& target, int x, int y);
    const C_Image& GetMask() const { return m_stripMask; }

    bool IsMade() const { return m_made != 0; }
    int GetFlameCount() const { return m_count; }
    const std::vector<int>& GetOrder() const { return m_order; }
    const C_Image& GetFlame(int k) const { return m_sprites[static_cast<size_t>(k % kFlameCount)]; }
    const C_Image& GetFlameMask(int k) const { return m_masks[static_cast<size_t>(k % kFlameCount)]; }
    ParkMillerRandom& GetRandom() { return m_random; }

private:
    bool Init();
    bool RenderFlame(int k, C_GradientStops& gradient);
    void ComposeRow();
    void DropOrder();

    C_Image m_stripMask;
    C_Image m_band;
    C_Image m_sprites[kFlameCount];
    C_Image m_masks[kFlameCount];
    C_Image m_scratchMask;
    std::unique_ptr<C_CompoundPath> m_outline;
    C_BezierPath* m_pPath = nullptr;   // observed: owned by the outline
    C_BezierNode* m_pNodes = nullptr;  // observed: the path's node array
    C_FillStyle m_fillStyle{};
    C_GradientStops m_gradients[kFlameGradientCount];
    C_GradientStops m_defaultGradient;
    int m_stripWidth = 0;
    int m_flameHeight = 0;
    int m_flameHeight2 = 0;
    int m_flameWidth = 0;
    int m_bandHeight = 0;
    int m_count = 0;
    std::vector<int> m_order;
    int m_shuffleCount = 0;
    int m_boxWidth = 0;
    int m_boxHeight = 0;
    COLORREF m_paintColorA = 0xFFFF;
    COLORREF m_paintColorB = 255;
    int m_cachedWidth = 0;
    int m_cachedHeight = 0;
    ParkMillerRandom m_random;
    int m_made = 0;
    int m_initialised = 0;
};
