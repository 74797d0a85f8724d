/*
 * Serves controls under test with the real built-in gradients, patterns and textures, while the
 * test picks the colours and reads back what was asked for. The constructor starts the image core,
 * loads the three sets and then makes the object the current services; the destructor puts the
 * former services back, so nested doubles must end in reverse order. Colour, font and preview
 * requests are appended to public vectors that nothing here clears, so a test that goes on with
 * the same double has to clear them or count from a known size.
 */
#pragma once
// The main frame's side of the controls for tests: the program's colour dialog
// with custom colours of its own, the built-in gradient set and the built-in
// pattern and texture libraries (the real records and items), colours of the
// test's choosing, the fill-kind names, and fill-style previews painted with
// the image core. Each colour-dialog parent and each preview call is recorded.
// It installs itself while it lives.

#include <QComboBox>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ui/ControlServices.h"
#include "common/ui/WindowHelpers.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/GradientFile.h"
#include "paint/ImageLibrary.h"

class ControlServicesDouble : public C_ControlServices {
public:
    ControlServicesDouble() {
        InitImageCore();
        // The results are only stored, not asserted. A test that relies on a built-in set should
        // check its flag first, as an empty gradient list makes GetGradients return null.
        gradientsRead = ReadBuiltinGradients(gradients);
        patternsRead = patterns.ReadBuiltIn() == 42100;
        texturesRead = textures.ReadBuiltIn() == 42100;
        // Both libraries start out unmodified whatever reading did to the flag, so a flag seen
        // later comes from the test's own steps.
        patterns.SetModified(FALSE);
        textures.SetModified(FALSE);
        // Done last, so the object is already filled when other code can reach it.
        previous_ = SetControlServices(this);
    }
    ~ControlServicesDouble() override { SetControlServices(previous_); }

    bool PickColor(COLORREF& color, QWidget* parent) override {
        // Recorded before the dialog runs, so a cancelled pick is counted too.
        parents.push_back(parent);
        return PickColorDialog(parent, color, custom);
    }
    COLORREF GetForegroundColor() const override { return foreground; }
    COLORREF GetBackgroundColor() const override { return background; }

    void FillFontCombo(QComboBox* combo, const std::string& name) override {
        fontCalls.emplace_back(combo, name);
        combo->clear();
        for (const char* face : {"DejaVu Sans", "Liberation Serif"})
            combo->addItem(face);
        // The whole text has to match: "Liberation Serif" gives 1, while "Liberation" gives -1 and
        // falls back to entry 0.
        const int found = combo->findText(QString::fromStdString(name), Qt::MatchExactly);
        combo->setCurrentIndex(found < 0 ? 0 : found);
    }
    // The result points into the vector's own storage and holds only until the list is changed.
    // workingIndex is passed on as it is, so a test that sets it must keep it below count.
    const C_GradientModel* GetGradients(bool isForeground, int& count, int& index) override {
        count = static_cast<int>(gradients.gradients.size());
        index = isForeground ? workingIndex : 0;
        return gradients.gradients.empty() ? nullptr : gradients.gradients.data();
    }
    C_ImageLibrary* GetPatternLibrary() override { return &patterns; }
    C_ImageLibrary* GetTextureLibrary() override { return &textures; }
    UINT GetFillKindNameId(int kind) override {
        // Indexed by kind: 2 gives 2176, while -1 or 11 gets the same id as kind 0.
        static const UINT ids[] = {56032, 56033, 2176,  56034, 56035, 56061,
                                   56062, 56036, 56037, 56074, 56079};
        return kind >= 0 && kind <= 10 ? ids[kind] : 56032;
    }

    struct PreviewCall {
        C_FillStyle style;
        std::optional<C_GradientStops> colorStops;  // as passed, before painting
        // Both image pointers are kept as passed, not copied. Compare them by address, and read
        // through them only while the caller's images live.
        const C_Image* pattern;
        const C_Image* patternMask;
        COLORREF foreground;
        COLORREF background;
    };
    void PaintFillStyleFor(bool isForeground, C_Image& target, const COLORREF* colors, C_FillStyle* style,
                           C_GradientStops* colorStops, C_GradientStops* opacityStops, const C_Image* pattern,
                           const C_Image* patternMask) override {
        // When colors is given it must hold two entries, the foreground first. Otherwise the
        // double's own two colours are used.
        const COLORREF fg = colors ? colors[0] : foreground;
        const COLORREF bg = colors ? colors[1] : background;
        C_FillStyle s = style ? *style : C_FillStyle{};
        PreviewCall call{s, std::nullopt, pattern, patternMask, fg, bg};
        // The optional stays empty when no stops were passed, which lets a test tell edited stops
        // from a gradient chosen by index.
        if (colorStops) {
            call.colorStops.emplace();
            call.colorStops->Copy(*colorStops);
        }
        calls.push_back(std::move(call));
        const C_Image* tile = pattern;
        // Kind 1 without an image takes its tile from the library. The index is clamped, so with 5
        // patterns index 9 takes pattern 4; the count test keeps clamp from getting an upper bound
        // of -1.
        if (s.kind == 1 && !tile && patterns.GetCount() > 0)
            tile = patterns.GetImage(std::clamp(s.patternIndex, 0, patterns.GetCount() - 1));
        C_GradientStops stops;
        C_GradientStops opacity;
        if (colorStops) {
            stops.Copy(*colorStops);
            opacity.Copy(opacityStops ? *opacityStops : *colorStops);
        } else if (!gradients.gradients.empty()) {
            const auto& record = gradients.gradients[static_cast<size_t>(
                std::clamp<int>(s.gradientIndex, 0, static_cast<int>(gradients.gradients.size()) - 1))];
            stops.Copy(record.colorStops);
            opacity.Copy(record.opacityStops);
        }
        PaintFillStylePreview(target, s, isForeground ? fg : bg, fg, bg, tile, &stops,
                              opacityStops ? &opacity : nullptr);
    }

    C_GradientList gradients;
    C_PatternLibrary patterns;
    C_TextureLibrary textures;
    bool gradientsRead = false;
    bool patternsRead = false;
    bool texturesRead = false;
    COLORREF custom[16] = {};
    std::vector<QWidget*> parents;
    COLORREF foreground = RGB(255, 0, 0);
    COLORREF background = RGB(0, 0, 255);
    int workingIndex = 2;
    std::vector<std::pair<QComboBox*, std::string>> fontCalls;
    std::vector<PreviewCall> calls;

private:
    // Not owned: it has to outlive this object, since the destructor installs it again.
    C_ControlServices* previous_ = nullptr;
};
