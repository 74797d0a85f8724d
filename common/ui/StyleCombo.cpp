/*
 * Builds the list of fill kinds from two flags, paints a kind's preview on demand and writes the
 * picked kind into the caller's style. SetStyle stores the style, rebuilds list and grid through
 * SetKinds, then selects the entry matching the style's current kind. Item numbers are positions
 * in kinds, so names, previews and selection translate through that vector. Previews change a copy
 * of the style; SetCurSel changes the real one.
 */
#include "common/ui/StyleCombo.h"

#include "common/ui/ControlServices.h"
#include "resources/StringTable.h"
#include "resources/ids/SharedIds.h"

namespace {

struct KindTable {
    std::vector<int> kinds;
    int columns;
    int rows;
};

// By gradientsOnly, then withGrayscale.
KindTable ChooseKinds(bool gradientsOnly, bool withGrayscale) {
    // withGrayscale adds kind 9. The grid has to hold the whole list: 10 kinds take 5 x 2, 9 fill
    // 3 x 3, and 7 leave one cell of 4 x 2 empty.
    if (gradientsOnly)
        return withGrayscale ? KindTable{{3, 4, 5, 6, 7, 8, 9, 10}, 4, 2}
                             : KindTable{{3, 4, 5, 6, 7, 8, 10}, 4, 2};
    return withGrayscale ? KindTable{{0, 1, 3, 4, 5, 6, 7, 8, 9, 10}, 5, 2}
                         : KindTable{{0, 1, 3, 4, 5, 6, 7, 8, 10}, 3, 3};
}

}  // namespace

// Going from kind 5 to 0 stores 5 in gradientKind, and from 5 to 7 stores 7. From 0 to 7 the field
// stays as it was, because the old kind was no gradient.
void ApplyFillKind(C_FillStyle& style, int newKind) {
    const FillKind previous = style.kind;
    style.kind = static_cast<FillKind>(newKind);
    if (previous >= kFillLinearGradient)
        style.gradientKind = style.kind >= kFillLinearGradient ? style.kind : previous;
}

C_StyleCombo::C_StyleCombo(QWidget* parent) : C_ImageComboBox(parent) {}

C_StyleCombo::~C_StyleCombo() = default;

void C_StyleCombo::PreSubclassWindow() {
    C_ImageComboBox::PreSubclassWindow();
    UpdateGeometry();
}

void C_StyleCombo::UpdateGeometry() {
    const RECT& area = GetImageRect();
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    // The image is made once, by the first call that finds a non-empty image area; later calls
    // just set the drop-down grid again.
    if (!preview.IsValid() && w > 0 && h > 0)
        preview.Create(w, h, true, nullptr, 0);
    SetDropDownGeometry(columns, rows, w, h);
}

void C_StyleCombo::SetKinds(COLORREF newForeground, COLORREF newBackground, bool onlyGradients,
                            bool grayscale) {
    foreground = newForeground;
    background = newBackground;
    gradientsOnly = onlyGradients;
    withGrayscale = grayscale;
    KindTable table = ChooseKinds(onlyGradients, grayscale);
    kinds = std::move(table.kinds);
    columns = table.columns;
    rows = table.rows;
    count = static_cast<int>(kinds.size());
    // A shorter list can leave the old index past its end.
    if (curSel >= count)
        curSel = 0;
    UpdateGeometry();
}

void C_StyleCombo::SetStyle(C_FillStyle* newStyle, bool onlyGradients, bool grayscale, COLORREF newForeground,
                            COLORREF newBackground) {
    style = newStyle;
    SetKinds(newForeground, newBackground, onlyGradients, grayscale);
    int index = 0;
    // A kind that is not listed, such as a solid colour with onlyGradients, leaves index at 0, the
    // first entry.
    for (int i = 0; style && i < count; ++i) {
        if (kinds[static_cast<size_t>(i)] == style->kind) {
            index = i;
            break;
        }
    }
    SelectItem(index, false, false);
}

void C_StyleCombo::SetCurSel(int index) {
    curSel = index;
    if (style && index >= 0 && index < count)
        ApplyFillKind(*style, kinds[static_cast<size_t>(index)]);
}

std::string C_StyleCombo::GetItemName(int index) {
    ClampIndex(index, true);  // out of range: the nearest item's name
    C_ControlServices* services = GetControlServices();
    // A negative index has to stop here, before the cast to size_t turns it into a huge subscript.
    if (index < 0 || !services)
        return {};
    nameText = LoadStr(services->GetFillKindNameId(kinds[static_cast<size_t>(index)]));
    return nameText;
}

C_Image* C_StyleCombo::GetItemImage(int index) {
    if (!preview.IsValid())
        return nullptr;
    ClampIndex(index, true);
    C_ControlServices* services = GetControlServices();
    if (index < 0 || !services)
        return nullptr;
    // The kind is changed in a copy, so painting a preview never alters the dialog's style.
    // Without a style a default one is painted.
    C_FillStyle copy = style ? *style : C_FillStyle{};
    ApplyFillKind(copy, kinds[static_cast<size_t>(index)]);
    const C_Image* pattern = nullptr;
    const C_Image* mask = nullptr;
    C_GradientStops colorStops;
    C_GradientStops opacityStops;
    bool ownStops = false;
    if (copy.kind == kFillPattern && hasCustomPattern) {
        if (copy.patternIndex == 0) {
            pattern = &customPattern;
            mask = customPatternMask.IsValid() ? &customPatternMask : nullptr;
        } else {
            --copy.patternIndex;
        }
    } else if (copy.kind != kFillColor && copy.kind != kFillPattern) {
        // Override stops win over a custom gradient. In that case gradientIndex is left alone,
        // since the stops are handed over directly.
        if (overrideSet && overrideStops) {
            colorStops.Copy(*overrideStops);
            opacityStops.Copy(*overrideOpacityStops);
            ownStops = true;
        } else if (hasCustomGradient) {
            if (copy.gradientIndex == 0) {
                colorStops.Copy(customStops);
                opacityStops.Copy(customOpacityStops);
                ownStops = true;
            } else {
                --copy.gradientIndex;
            }
        }
    }
    const COLORREF colors[2] = {foreground, background};
    services->PaintFillStyleFor(true, preview, colors, &copy, ownStops ? &colorStops : nullptr,
                                ownStops ? &opacityStops : nullptr, pattern, mask);
    return &preview;
}

void C_StyleCombo::SetPreviewData(COLORREF newForeground, COLORREF newBackground) {
    foreground = newForeground;
    background = newBackground;
    update();
}

std::string C_StyleCombo::GetLabel() {
    // No style counts as a solid colour, and a kind that is neither solid nor pattern gets the
    // gradients label.
    const FillKind kind = style ? style->kind : kFillColor;
    labelText = LoadStr(kind == kFillColor     ? IDS_SOLID_COLOR_LABEL
                        : kind == kFillPattern ? IDS_PATTERNS_LIST_LABEL
                                               : IDS_GRADIENTS_LIST_LABEL);
    return labelText;
}
