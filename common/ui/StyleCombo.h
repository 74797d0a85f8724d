#pragma once
// The fill-kind picker of the Styles and Outline dialogs and the object fill
// pages: the kinds of a fill style (solid colour, pattern, the gradient
// kinds), each previewed by painting the edited style with that kind. It
// writes the chosen kind into the style it edits (owned by the dialog), which
// reads it on CBN_SELCHANGE. Kind 2 is never offered.
//
// Custom entries: with a custom pattern (or gradient) set by the dialog, the
// style's patternIndex (gradientIndex) 0 means the custom one and stored item
// i is i + 1. Override stops, when set, stand in for every gradient preview.
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "common/ui/ImageComboBox.h"
#include "common/ui/StyleComboSources.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/Image.h"

class C_StyleCombo : public C_ImageComboBox, public C_StyleComboSources {
public:
    explicit C_StyleCombo(QWidget* parent = nullptr);
    ~C_StyleCombo() override;

    int GetCurSel() const override { return curSel; }
    int GetCount() const override { return count; }
    bool HasItemNames() const override { return true; }
    C_Image* GetCurImage() override { return GetItemImage(curSel); }
    // The style painted with the item's kind; one image serves all items, so
    // a result is valid until the next call. Null without a preview image.
    C_Image* GetItemImage(int index) override;
    std::string GetItemName(int index) override;
    // Gives the style the item's kind.
    void SetCurSel(int index) override;

    // Edits the style (not owned) with the kinds the two flags allow.
    void SetStyle(C_FillStyle* style, bool gradientsOnly, bool withGrayscale, COLORREF foreground,
                  COLORREF background);
    void SetPreviewData(COLORREF foreground, COLORREF background);
    // The label the dialogs give the style-preview combo, by the style's kind.
    std::string GetLabel();

    // The kinds listed, in order.
    const std::vector<int>& GetKinds() const { return kinds; }

protected:
    void PreSubclassWindow() override;

private:
    void SetKinds(COLORREF foreground, COLORREF background, bool gradientsOnly, bool withGrayscale);
    void UpdateGeometry();

    std::int32_t curSel = 0;
    std::int32_t count = 0;
    C_Image preview;
    C_FillStyle* style = nullptr;
    COLORREF foreground = 0;
    COLORREF background = 0xFFFFFF;
    std::int32_t gradientsOnly = 0;
    std::int32_t withGrayscale = 0;
    std::vector<int> kinds;
    int columns = 4;
    int rows = 3;
    std::string nameText;
    std::string labelText;
};

// A style's kind after a kind picker chose newKind: the gradient kind
// remembers the last gradient kind chosen (gradient kinds are 3 and above).
void ApplyFillKind(C_FillStyle& style, int newKind);
