#pragma once
// The gradient picker of the effect dialogs: the main frame's stored
// gradients as 256 x 64 colour strips with their names, optionally preceded
// by a custom gradient named "Current" (list index 0; stored gradient i is
// then at index i + 1). The colours and the gradient count are the frame's at
// construction. User-interface thread only.

#include <cstdint>
#include <string>

#include "common/ui/ImageComboBox.h"
#include "image/Gradient.h"
#include "image/Image.h"

class C_SimpleGradientCombo : public C_ImageComboBox {
public:
    explicit C_SimpleGradientCombo(QWidget* parent = nullptr);
    ~C_SimpleGradientCombo() override;

    int GetCurSel() const override { return curSel; }
    int GetCount() const override { return count; }
    bool HasItemNames() const override { return true; }
    C_Image* GetCurImage() override { return RenderItem(curSel); }
    C_Image* GetItemImage(int index) override { return GetItemPreview(index); }
    // Empty for an index out of range.
    std::string GetItemName(int index) override;
    void SetCurSel(int index) override { curSel = index; }

    // Only RenderItem.
    virtual C_Image* GetItemPreview(int index);
    // The item's colour stops as a strip; null for an index out of range or
    // when the strip cannot be made. One image serves every item.
    virtual C_Image* RenderItem(int index);

    // Copies the stops (the opacity stops only when given) as the custom
    // entry, adding it first when there was none; the selection index stays.
    void AddCustomGradient(const C_GradientStops* colorStops, const C_GradientStops* opacityStops);
    void SetColors(COLORREF foreground, COLORREF background);
    // The selected gradient's stop sets (opacityStops may be null); false when
    // the selection names no gradient.
    bool GetGradients(C_GradientStops* colorStops, C_GradientStops* opacityStops) const;

protected:
    void PreSubclassWindow() override;

private:
    C_Image preview;
    COLORREF foreground = 0;
    COLORREF background = 0xFFFFFF;
    std::int32_t curSel = 0;
    std::int32_t count = 0;
    C_GradientStops customStops;
    C_GradientStops customOpacityStops;
    std::int32_t hasCustom = 0;
    std::string customLabel;
};
