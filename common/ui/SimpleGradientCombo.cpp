/*
 * Feeds an image combo box with gradients that stay in the control services' store and are looked
 * up again for each request. The object itself keeps the colours, the entry count, the selection
 * and one optional custom gradient. Once that custom entry exists it takes list index 0 and the
 * stored ones move up by one, so each lookup subtracts one first. Strips are drawn into a single
 * shared image.
 */
#include "common/ui/SimpleGradientCombo.h"

#include <cstring>

#include "common/ui/ControlServices.h"
#include "common/ui/DrawingHelpers.h"
#include "paint/GradientModel.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

constexpr int kStripHeight = 64;

// The store's record of a stored gradient index, null when there is none.
const C_GradientModel* StoredGradient(int index) {
    // The bounds are checked against the store's present count, not the count kept by the combo
    // box, so a store that has shrunk gives null and not a read past its end. The pointer is into
    // the store's records; the callers here copy from it at once and do not keep it.
    C_ControlServices* services = GetControlServices();
    if (!services)
        return nullptr;
    int storeCount = 0;
    int working = 0;
    const C_GradientModel* records = services->GetGradients(true, storeCount, working);
    return records && index >= 0 && index < storeCount ? &records[index] : nullptr;
}

}  // namespace

C_SimpleGradientCombo::C_SimpleGradientCombo(QWidget* parent)
    : C_ImageComboBox(parent), customLabel(LoadStr(IDS_CURRENT_ENTRY)) {
    preview.Create(256, kStripHeight, true, nullptr, 0);
    // Without control services the list stays empty and the colours keep their defaults.
    if (C_ControlServices* services = GetControlServices()) {
        foreground = services->GetForegroundColor();
        background = services->GetBackgroundColor();
        int index = 0;
        services->GetGradients(true, count, index);
        curSel = index;
    }
}

C_SimpleGradientCombo::~C_SimpleGradientCombo() = default;

void C_SimpleGradientCombo::PreSubclassWindow() {
    C_ImageComboBox::PreSubclassWindow();
    SetDropDownGeometry(2, 6, 256, kStripHeight);
}

std::string C_SimpleGradientCombo::GetItemName(int index) {
    if (!ClampIndex(index, true))
        return {};
    // With a custom entry, list index 3 names stored gradient 2.
    if (hasCustom) {
        if (index == 0)
            return customLabel;
        --index;
    }
    const C_GradientModel* record = StoredGradient(index);
    return record ? std::string(record->name) : std::string();
}

C_Image* C_SimpleGradientCombo::GetItemPreview(int index) {
    return RenderItem(index);
}

// The returned pointer is to the shared preview image, which the next call draws over, so a caller
// has to finish with one strip before asking for another.
C_Image* C_SimpleGradientCombo::RenderItem(int index) {
    if (!ClampIndex(index, true))
        return nullptr;
    C_GradientStops stops;
    if (hasCustom && index == 0) {
        stops.Copy(customStops);
    } else {
        const C_GradientModel* record = StoredGradient(hasCustom ? index - 1 : index);
        if (!record)
            return nullptr;
        stops.Copy(record->colorStops);
    }
    return RenderGradientStrip(preview, kStripHeight, stops, foreground, background) ? &preview : nullptr;
}

// A null argument leaves the stops from an earlier call in place. The count grows on the first
// call alone; later calls replace the stops. As curSel is not shifted, selection 2 means stored
// gradient 2 before the first call and stored gradient 1 after it.
void C_SimpleGradientCombo::AddCustomGradient(const C_GradientStops* colorStops,
                                              const C_GradientStops* opacityStops) {
    if (colorStops)
        customStops.Copy(*colorStops);
    if (opacityStops)
        customOpacityStops.Copy(*opacityStops);
    if (!hasCustom)
        ++count;
    hasCustom = 1;
}

// RenderItem reads both colours at each call, so the next strip drawn uses the new ones.
void C_SimpleGradientCombo::SetColors(COLORREF newForeground, COLORREF newBackground) {
    foreground = newForeground;
    background = newBackground;
    update();
}

// On false neither output has been touched.
bool C_SimpleGradientCombo::GetGradients(C_GradientStops* colorStops, C_GradientStops* opacityStops) const {
    if (hasCustom && curSel == 0) {
        if (colorStops)
            colorStops->Copy(customStops);
        if (opacityStops)
            opacityStops->Copy(customOpacityStops);
        return true;
    }
    const C_GradientModel* record = StoredGradient(hasCustom ? curSel - 1 : curSel);
    if (!record)
        return false;
    if (colorStops)
        colorStops->Copy(record->colorStops);
    if (opacityStops)
        opacityStops->Copy(record->opacityStops);
    return true;
}
