#pragma once
// "Motion Blur" (dialog 1929): a direction in degrees and an intensity in
// pixels (1..40). The direction is stored as 0..359 and shown as -180..180
// (a stored 200 shows as -160; a typed -45 is stored as 315). A click on the
// preview points the direction from the pad's centre to the click (snapped
// to the diagonal when the two offsets are within 3 pixels of each other)
// and sets the intensity from the distance. The "&Image Preview" button's
// result on the image is final until a setting changes; every run is under
// the wait cursor. Settings: "SpecialEffects" / "MotionBlur", written on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"

class C_MotionBlurDlg : public C_EffectDlgBase {
public:
    static constexpr int kMinShown = -180;
    static constexpr int kMaxShown = 180;
    static constexpr int kMinIntensity = 1;
    static constexpr int kMaxIntensity = 40;

    explicit C_MotionBlurDlg(QWidget* parent = nullptr);

    // The record: direction 0..359, intensity 1..40; the runner reads it after IDOK.
    const MotionBlurOptions& GetSettings() const { return m_settings; }

    // The direction as the edit shows it, and a shown or clicked value as stored.
    static int ShownDirection(int stored);
    static int StoredDirection(int shown);
    // The click at (x, y) of a pad of the size: direction (as shown) and intensity.
    static void MapPadClick(int x, int y, int width, int height, int& direction, int& intensity);

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void PutSettings() override;
    void SaveSettings() override;
    void MapClick(int x, int y) override;
    void OnEditCommitted(QLineEdit* edit) override;

private:
    // The edits into the record.
    void StoreDirection();
    void StoreIntensity();

    MotionBlurOptions m_settings;
    C_IntEdit* m_pDirection = nullptr;
    C_IntEdit* m_pIntensity = nullptr;
};
