#pragma once
// The images and view an effect runner hands a preview-family dialog: a
// 24-bit source with a pattern, its work copy, a full-size mask, the three
// thumbnails (the source itself is small enough to be its own thumbnail)
// and a thumbnail mask; the view counts its refreshes.

#include <gtest/gtest.h>

#include <QEvent>
#include <cstring>

#include "effects/ui/EffectDlgBase.h"
#include "effects/ui/EffectViewAccess.h"
#include "image/Image.h"

namespace effecttest {

class CountingView : public C_EffectViewAccess, public C_EffectSessionAccess {
public:
    void RedrawSelection(BOOL) override { ++redraws; }
    void RefreshActiveLayer() override { ++refreshes; }
    COLORREF GetEffectBackgroundColor() const override { return RGB(0, 0, 255); }
    void EndAdjustmentPreview(int kind, BOOL apply) override {
        endedKind = kind;
        endedApplied = apply;
    }
    void EndHistogramAdjustment(BOOL) override { ADD_FAILURE() << "not a levels end"; }
    void EndCurvesAdjustment(BOOL) override { ADD_FAILURE() << "not a curves end"; }
    int redraws = 0;
    int endedKind = 0;
    BOOL endedApplied = -1;
    int refreshes = 0;
};

// Remembers whether the watched window was ever shown.
class ShowSpy : public QObject {
public:
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            shown = true;
        return QObject::eventFilter(watched, event);
    }
};

inline bool SameBits(const C_Image& a, const C_Image& b) {
    return a.GetBitsSize() == b.GetBitsSize() && std::memcmp(a.GetBits(), b.GetBits(), a.GetBitsSize()) == 0;
}

struct EffectWorld {
    explicit EffectWorld(int width = 120, int height = 80) {
        EXPECT_TRUE(source.Create(width, height, true, nullptr, 0));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                BYTE* p = source.GetPixelAddress(x, y);
                p[0] = static_cast<BYTE>(x * 7 + y);
                p[1] = static_cast<BYTE>((x / 8 + y / 8) % 2 ? 220 : 30);
                p[2] = static_cast<BYTE>(y * 3);
            }
        EXPECT_TRUE(mask.CreateGrey(width, height));
        mask.FillIndex(255);
        for (C_Image* copy : {&work, &thumb, &thumbOriginal, &thumbResult})
            EXPECT_TRUE(copy->Copy(&source));
        EXPECT_TRUE(thumbMask.Copy(&mask));
    }

    // Hands the context over as the runner does (use-mask 1, no selection).
    template <class Dialog>
    void Give(Dialog& dialog) {
        dialog.SetPreviewContext(&view, &source, &work, &mask, &thumb, &thumbOriginal, &thumbResult,
                                 &thumbMask, 0, 1);
    }

    C_Image source, work, mask, thumb, thumbOriginal, thumbResult, thumbMask;
    CountingView view;
};

}  // namespace effecttest
