#pragma once
// C_LayerAdjView: the base of the adjustment pages shown by the adjustments
// panels of the layer property pages ("Adjust", "Neg. Adjust", "Self Adj.").
// A page shows one adjustment kind (0..6) of one adjustment set (0..2) of
// the active layer, edits that set in place and applies every change at once
// (the set's tables rebuilt, the layer redrawn where the change shows);
// nothing is recorded for undo. It owns the check box "Use ... Adjustment"
// (1089) and "Reset" (1609); the slider pages add three coloured sliders with
// their edits and "Lock" (1415), the switch pages three colour buttons.
//
// Pages are made by the pane that hosts them through their class records
// (CreateObject), put in place with CreatePage, told their set, then given
// their initial update. The pane answers what the page asks of it through
// C_AdjustmentPageHost. The active layer comes from the installed Layer
// Palette host; without an active layer every handler does nothing.
// User-interface thread only.

#include <cstdint>

#include "platform/ui/View.h"
#include "resources/ids/DocumentControls.h"

class C_AdjustmentPageHost;
class C_ColorButton;
class C_LayerProps;
class C_LayeredImage;
class C_SliderIntEdit;
class C_ThumbSlider;
class QCheckBox;
class QPushButton;

// What a page asks of the pane that hosts it (implemented by the adjustments
// panel's settings pane).
class C_AdjustmentPageHost {
public:
    virtual ~C_AdjustmentPageHost() = default;
    // The adjustment kind (0..6) of the page with the child id.
    virtual int AdjustmentPageIndex(int childId) const = 0;
    // Flips the kind's enable flag in the pane's set of the active layer,
    // shows it in the list and on the shown page, rebuilds the set's tables
    // and redraws the layer where that shows.
    virtual void ToggleAdjustment(int kind) = 0;
};

class C_LayerAdjView : public CView {
public:
    // Red, green, blue.
    static constexpr int kSliderIds[3] = {IDC_ADJUSTMENT_RED_SLIDER, IDC_ADJUSTMENT_GREEN_SLIDER,
                                          IDC_ADJUSTMENT_BLUE_SLIDER};
    static constexpr int kSliderEditIds[3] = {IDC_ADJUSTMENT_RED_EDIT, IDC_ADJUSTMENT_GREEN_EDIT,
                                              IDC_ADJUSTMENT_BLUE_EDIT};
    static constexpr int kColorButtonIds[3] = {IDC_ADJUSTMENT_RED, IDC_ADJUSTMENT_GREEN, IDC_ADJUSTMENT_BLUE};
    // The pages' templates 1915..1921 (IDD_LAYER_BRIGHTNESS on) stand for the kinds 0..6.
    static constexpr int kPageCount = 7;

    // A page's class record: makes a page of that class.
    using PageFactory = C_LayerAdjView* (*)();

    explicit C_LayerAdjView(QWidget* parent = nullptr);
    ~C_LayerAdjView() override;

    // The form the page is built from; the help id is the same number.
    void SetTemplate(UINT templateId);
    UINT GetTemplate() const { return m_nTemplate; }
    UINT GetHelpId() const { return m_nHelpId; }
    // The kind the page shows, from its page id (1915..1921 give 0..6, 0 otherwise).
    void SetAdjustmentIndex(UINT pageId);
    int GetAdjustmentIndex() const { return m_nAdjustment; }
    // The set edited (0..2); given by the hosting pane before the initial update.
    void SetAdjustmentSet(int set);
    int GetAdjustmentSet() const { return m_nSet; }

    // Puts the page in place as a visible child of the pane with the id; the
    // kind is the one the pane gives that id. False without a parent.
    bool CreatePage(QWidget* parent, int childId);

    // Lock checked; the sliders with their edits and the colour buttons put in place.
    void OnInitialUpdate() override;
    // The page refresh (from the layer): check box 1089, then the page's own values.
    virtual void UpdateEnableCheck();
    // Check box 1089 from the layer.
    void ShowEnableCheck();
    // Rebuilds the set's tables; redraws the active layer when the set is 2,
    // or when the layer is an adjustment layer and this kind is enabled.
    void ApplyToLayer();

    QCheckBox* GetEnableCheck() const { return m_pEnable; }
    QPushButton* GetResetButton() const { return m_pReset; }
    // Null on pages without them, or before the initial update.
    QCheckBox* GetLockCheck() const { return m_pLock; }
    C_ThumbSlider* GetSlider(int channel) const { return m_pSlider[channel]; }
    C_SliderIntEdit* GetSliderEdit(int channel) const { return m_pSliderEdit[channel]; }
    C_ColorButton* GetColorButton(int channel) const { return m_pColorButton[channel]; }

protected:
    // The R, G, B triple of a set that a page edits (C_LayerProps::GetBrightness, ...).
    using TripleGetter = std::int32_t* (C_LayerProps::*)(int);

    // Page makeup, from the constructors: the check box with its text and
    // "Reset" at the given place.
    void AddEnableCheck(const char* text);
    void AddResetButton(int x, int y);
    // Three sliders with their edits in rows from y on, over minimum..maximum, on the triple.
    void AddSliders(TripleGetter triple, int minimum, int maximum, int y);
    // Three colour buttons (one per row from y at x when x is given, else in a
    // row at y) switching the triple; lockTogether: with "Lock" checked a
    // click sets all three.
    void AddColorButtons(TripleGetter triple, bool lockTogether, int x, int y, bool inColumn);
    void AddLock(int x, int y);

    // The active layer's properties and the active layered image; null: none.
    C_LayerProps* ActiveProps() const;
    C_LayeredImage* ActiveImage() const;
    C_AdjustmentPageHost* Host() const;
    bool IsLocked() const;

    void OnDraw(CDC* dc) override;

private:
    void OnEnableClicked();
    void OnReset();
    // WM_HSCROLL from a slider (the slider's window in lParam).
    void OnSliderScroll(LPARAM slider);
    void OnColorButton(int channel);

    UINT m_nTemplate = 0;
    UINT m_nHelpId = 0;
    int m_nAdjustment = 0;
    int m_nSet = 0;
    bool m_bInitialised = false;

    QCheckBox* m_pEnable = nullptr;  // children
    QPushButton* m_pReset = nullptr;
    QCheckBox* m_pLock = nullptr;
    C_ThumbSlider* m_pSlider[3] = {};
    C_SliderIntEdit* m_pSliderEdit[3] = {};
    C_ColorButton* m_pColorButton[3] = {};

    bool m_bHasLock = false;
    bool m_bHasSliders = false;
    bool m_bHasColorButtons = false;
    TripleGetter m_sliderTriple = nullptr;
    int m_nMinimum = 0;
    int m_nMaximum = 0;
    TripleGetter m_switchTriple = nullptr;
    bool m_bSwitchesLockTogether = false;
};
