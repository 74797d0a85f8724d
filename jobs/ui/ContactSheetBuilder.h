#pragma once
// C_ContactSheetBuilder: the contact-sheet job's form (1887): the shared job
// list, the output folder and buttons of C_MultipleOpenView plus the sheet's
// settings (grid, thumbnail options, caption font and height, spacing, order,
// JPEG quality, paper, resolution) and a schematic page preview (1672). It
// edits one ContactSheetLayout, loaded from the "ContactSheet" section when
// the view is made and saved there when it goes; a job file carries it in
// its settings block. The check boxes and radio buttons write their field
// when clicked, the edits and lists are read by ControlsToSettings. "Build"
// starts the list's contact-sheet job (kind 6), which takes a copy of the
// layout for its worker. User-interface thread only.

#include <QObject>

#include "jobs/ContactSheetLayout.h"
#include "jobs/ui/MultipleOpenView.h"

class C_FontCombo;
class C_IntEdit;
class C_SpinSliderCtrl;
class PaperSizeCombo;
class QComboBox;
class QEvent;

class C_ContactSheetBuilder : public C_MultipleOpenView {
public:
    C_ContactSheetBuilder();  // form 1887, section "ContactSheet"; settings loaded
    // The form's last state goes to the settings, and they are saved.
    ~C_ContactSheetBuilder() override;

    // The base's form, then the sheet's controls and their handlers.
    bool CreateForm() override;
    // The base's bindings, then 1292, 1743, 1742, 1775, 1774, 1672, 1258,
    // 1671, 1670, 1772, 1771, 1770, 1769 and 1514.
    void DoDataExchange(bool save) override;
    // The base's, the main frame's font list, SettingsToControls, UpdateControls.
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activateView, CView* deactivateView) override;
    // The base's; an enabled "Build" stays enabled only with a file in the
    // list and a destination folder.
    void UpdateControls() override;
    // The base's, the folder, paper, spin-sliders, checks, radios, font and
    // resolution from the layout, then the preview is redrawn.
    void SettingsToControls() override;
    // Folder, edits (clamped to their ranges), font, paper and resolution
    // into the layout; the checks and radios wrote theirs when clicked.
    void ControlsToSettings() override;
    // The layout's block of the job file; loading puts it into the form.
    BOOL SaveJobSettings(CFile& file) override;
    BOOL LoadJobSettings(CFile& file) override;

    // "Build" (1): ControlsToSettings, then the list's contact sheets named
    // by the document's path (or its title).
    void OnBuild();
    void OnDefaults();           // 1230
    void OnButtonizeSettings();  // 2516: the main frame's buttonize settings
    // A check box or radio button of the sheet was clicked.
    void OnSettingClicked(int id);
    // Invalidates the page preview 1672 (it repaints without erasing).
    void RedrawPreview();

    ContactSheetLayout& GetLayout() { return m_layout; }

protected:
    // The edits 1742, 1774, 1769, 1771 and the paper list redraw the preview when they lose the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // WM_DRAWITEM of 1672: the form into the layout, then its page drawn.
    void DrawPagePreview(DRAWITEMSTRUCT* item);

    ContactSheetLayout m_layout;
    C_FontCombo* m_pFont = nullptr;                   // 1292
    C_SpinSliderCtrl* m_pTextHeightSlider = nullptr;  // 1743
    C_IntEdit* m_pTextHeight = nullptr;               // 1742
    C_SpinSliderCtrl* m_pSpacingSlider = nullptr;     // 1775
    C_IntEdit* m_pSpacing = nullptr;                  // 1774
    QWidget* m_pPreview = nullptr;                    // 1672
    QComboBox* m_pResolution = nullptr;               // 1258
    C_SpinSliderCtrl* m_pQualitySlider = nullptr;     // 1671
    C_IntEdit* m_pQuality = nullptr;                  // 1670
    C_SpinSliderCtrl* m_pDownSlider = nullptr;        // 1772
    C_IntEdit* m_pDown = nullptr;                     // 1771
    C_SpinSliderCtrl* m_pAcrossSlider = nullptr;      // 1770
    C_IntEdit* m_pAcross = nullptr;                   // 1769
    PaperSizeCombo* m_pPaper = nullptr;               // 1514
};
