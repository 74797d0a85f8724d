#pragma once
// The transition tests' window: a 24-bit screen the engine draws into, the
// timers it asks for and what it drew; and a player that runs one chosen
// transition over a fixed picture to its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "image/Image.h"
#include "resources/ids/SlideShowEngineIds.h"
#include "slideshow/SlideShowEngine.h"

namespace transition_test {

class ScreenSurface : public C_SlideShowSurface {
public:
    explicit ScreenSurface(int width = 640, int height = 480) {
        client = {0, 0, width, height};
        screen.Create(width, height, true, nullptr, 0);
        screen.ClearBits();
    }
    void SetTimer(UINT id, UINT ms) override { timers.push_back({id, ms}); }
    void KillTimer(UINT id) override { killed.push_back(id); }
    RECT GetClientRect() const override { return client; }
    void FillBlack(const RECT& rect, bool) override {
        for (int y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, client.bottom); ++y)
            for (int x = std::max<LONG>(rect.left, 0); x < std::min<LONG>(rect.right, client.right); ++x)
                std::memset(screen.GetPixelAddress(x, y), 0, 3);
    }
    void DrawImage(const C_Image& image, int x, int y, bool onScreens) override {
        int w = 0, h = 0;
        image.GetSize(w, h);
        ++wholeDraws;
        Copy(image, RECT{0, 0, w, h}, x, y, onScreens);
    }
    void DrawImagePart(const C_Image& image, const RECT& part, int x, int y, bool onScreens) override {
        ++partDraws;
        Copy(image, part, x, y, onScreens);
    }
    void PostClose() override {}
    bool IsKeyDown(UINT) const override { return keyDown; }

    // The screen pixel (blue, green, red).
    const BYTE* At(int x, int y) const { return screen.GetPixelAddress(x, y); }

    RECT client{};
    C_Image screen;
    std::vector<std::pair<UINT, UINT>> timers;
    std::vector<UINT> killed;
    int wholeDraws = 0;
    int partDraws = 0;
    bool keyDown = false;

private:
    void Copy(const C_Image& image, const RECT& part, int x, int y, bool) {
        int w = 0, h = 0;
        image.GetSize(w, h);
        const bool colour = image.Is24Bit();
        for (int row = std::max<LONG>(part.top, 0); row < std::min<LONG>(part.bottom, h); ++row) {
            const int sy = y + row;
            if (sy < 0 || sy >= client.bottom)
                continue;
            for (int col = std::max<LONG>(part.left, 0); col < std::min<LONG>(part.right, w); ++col) {
                const int sx = x + col;
                if (sx < 0 || sx >= client.right)
                    continue;
                const BYTE* source = image.GetPixelAddress(col, row);
                BYTE* target = screen.GetPixelAddress(sx, sy);
                if (colour)
                    std::memcpy(target, source, 3);
                else
                    std::memset(target, source[0], 3);
            }
        }
    }
};

// An engine playing a fixed picture with one chosen transition and effect
// (kAllEffects: from the sequence), without frames or names, fitted at full
// size; Start shows the first picture, Run steps to the end.
class Player {
public:
    Player(C_Image& picture, int transition, int effect, int clientWidth = 640, int clientHeight = 480)
        : surface(clientWidth, clientHeight), m_transition(transition), m_effect(effect) {
        ScreenSaverSettings& s = engine.GetSettings();
        s.UseTransitions = 1;
        s.UseRandomFrames = 0;
        s.ShowFilenames = 0;
        s.SizePerc = 100;
        s.DoStretch = 0;
        engine.Attach(&surface, nullptr, &picture);
        engine.OnCreate();
    }
    // Shows the first picture (the effect picture, or the transition's first).
    void Start() { engine.SetPreviewSelection(m_transition, m_effect); }
    // Start, and whether the chosen transition runs rather than a fall-back.
    testing::AssertionResult StartsItsTransition() {
        Start();
        const int running = engine.GetCurrentTransition();
        if (running == m_transition)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "transition " << running << " runs instead of " << m_transition;
    }
    bool Stepping() const { return engine.GetCurrentTimer() == static_cast<int>(IDT_SLIDESHOW_TRANSITION); }
    // Steps until the next picture's timer is set; the number of steps.
    int Run(int limit = 100000) {
        int steps = 0;
        while (Stepping() && steps < limit) {
            engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
            ++steps;
        }
        return steps;
    }

    ScreenSurface surface;
    SlideShowEngine engine;

private:
    int m_transition;
    int m_effect;
};

inline bool SamePixel(const BYTE* a, const BYTE* b) {
    return std::memcmp(a, b, 3) == 0;
}

inline bool IsBlack(const BYTE* p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// The pixels of picture that shown (from x, y on) does not show, within a tolerance per channel.
inline int Differences(const C_Image& shown, const C_Image& picture, int x = 0, int y = 0,
                       int tolerance = 0) {
    int w = 0, h = 0, count = 0;
    picture.GetSize(w, h);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const BYTE* a = shown.GetPixelAddress(x + col, y + row);
            const BYTE* b = picture.GetPixelAddress(col, row);
            for (int k = 0; k < 3; ++k)
                if (std::abs(a[k] - b[k]) > tolerance) {
                    ++count;
                    break;
                }
        }
    return count;
}

// The pixels of the screen that differ from the picture at the engine's position.
inline int ScreenDifferences(const Player& player, const C_Image& picture) {
    const POINT at = player.engine.GetPicturePosition();
    return Differences(player.surface.screen, picture, at.x, at.y);
}

// A 24-bit picture of one colour (blue, green, red), or of a pattern made by fill(x, y, pixel).
inline void SolidPicture(C_Image& image, int width, int height, BYTE blue, BYTE green, BYTE red) {
    image.Create(width, height, true, nullptr, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
}

template <typename Fill>
void PatternPicture(C_Image& image, int width, int height, Fill fill) {
    image.Create(width, height, true, nullptr, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fill(x, y, image.GetPixelAddress(x, y));
}

}  // namespace transition_test
