/*
 * Builds the five adjustment pages purely by configuration: each constructor sets its template and
 * kind, then asks the base class for the controls it needs, naming the layer values to edit by a
 * pointer to a getter. Loading the values and writing them back is left to C_LayerAdjView. The
 * CreateObject functions return a new page without a parent.
 */
#include "document/ui/LayerAdjPages.h"

#include "document/layers/LayerProps.h"

namespace {

// The slider pages' rows start below the check box; "Lock" and "Reset" below them.
constexpr int kSlidersTop = 30;
// Three rows of 24 pixels and a gap of 4: 30 + 72 + 4 = 106. The 24 must match kRowHeight in
// LayerAdjView.cpp.
constexpr int kBottomRow = kSlidersTop + 3 * 24 + 4;
// Margin, edit, gap, slider and another gap: 6 + 40 + 4 + 130 + 6 = 186, just right of the
// sliders, which end at 180.
constexpr int kSwitchColumn = 6 + 40 + 4 + 130 + 6;

// Every page is built from its template and shows the kind of its page id.
template <class Page>
void SetUpPage(Page& page) {
    page.SetTemplate(Page::IDD);
    page.SetAdjustmentIndex(Page::IDD);
}

}  // namespace

C_LayerBrightness::C_LayerBrightness(QWidget* parent) : C_LayerAdjView(parent) {
    SetUpPage(*this);
    AddEnableCheck("Use Brightness Adjustment");
    AddSliders(&C_LayerProps::GetBrightness, -100, 100, kSlidersTop);
    AddLock(6, kBottomRow);
    AddResetButton(110, kBottomRow);
}

C_LayerAdjView* C_LayerBrightness::CreateObject() {
    return new C_LayerBrightness;
}

C_LayerContrast::C_LayerContrast(QWidget* parent) : C_LayerAdjView(parent) {
    SetUpPage(*this);
    AddEnableCheck("Use Contrast Adjustment");
    AddSliders(&C_LayerProps::GetContrast, -100, 100, kSlidersTop);
    AddLock(6, kBottomRow);
    AddResetButton(110, kBottomRow);
}

C_LayerAdjView* C_LayerContrast::CreateObject() {
    return new C_LayerContrast;
}

C_LayerInvert::C_LayerInvert(QWidget* parent) : C_LayerAdjView(parent) {
    SetUpPage(*this);
    AddEnableCheck("Use Invert Adjustment");
    // No lock is added on this page, so each channel switches on its own.
    AddColorButtons(&C_LayerProps::GetInvert, false, 6, kSlidersTop, false);
    AddResetButton(6, kSlidersTop + 30);
}

C_LayerAdjView* C_LayerInvert::CreateObject() {
    return new C_LayerInvert;
}

C_LayerPosterize::C_LayerPosterize(QWidget* parent) : C_LayerAdjView(parent) {
    SetUpPage(*this);
    AddEnableCheck("Use Posterize Adjustment");
    AddSliders(&C_LayerProps::GetPosterize, 2, 256, kSlidersTop);
    AddLock(6, kBottomRow);
    AddResetButton(110, kBottomRow);
}

C_LayerAdjView* C_LayerPosterize::CreateObject() {
    return new C_LayerPosterize;
}

C_LayerThreshold::C_LayerThreshold(QWidget* parent) : C_LayerAdjView(parent) {
    SetUpPage(*this);
    AddEnableCheck("Use Threshold Adjustment");
    AddSliders(&C_LayerProps::GetThresholdLevel, 1, 255, kSlidersTop);
    // The column shares the sliders' top, so each switch stands beside its channel's slider. The
    // first true makes the lock tie the switches together as well.
    AddColorButtons(&C_LayerProps::GetThresholdOn, true, kSwitchColumn, kSlidersTop, true);
    AddLock(6, kBottomRow);
    AddResetButton(110, kBottomRow);
}

C_LayerAdjView* C_LayerThreshold::CreateObject() {
    return new C_LayerThreshold;
}
