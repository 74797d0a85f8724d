#pragma once
// The two dialogs that hold how paths are made from input: "Path Settings"
// (fitting of paths from selections and free-hand drawing, and the Magnetic
// Pen's edge search) and "Create Path Tolerance" (one fit tolerance asked for
// when a path is made from a selection). The main frame owns the values and
// their settings; it fills a dialog before DoModal and reads it back after
// IDOK; Cancel leaves the values as they were set. Each restores and saves
// its placement under its dialog id. User-interface thread only.

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

class C_FloatEdit;
class C_IntEdit;

class C_PathSettingsDlg : public CDialog {
public:
    // No radio button selected and both check boxes off until SetValues.
    explicit C_PathSettingsDlg(QWidget* parent = nullptr);

    void SetValues(BOOL alwaysPrompt, double selectionTolerance, double freehandTolerance, int searchRadius,
                   int contrast, int showPreview, int snap, double isolation);
    // alwaysPrompt is TRUE only for radio index 0: with neither radio chosen
    // it reads FALSE, never the index -1.
    void GetValues(BOOL* alwaysPrompt, double* selectionTolerance, double* freehandTolerance,
                   int* searchRadius, int* contrast, int* showPreview, int* snap, double* isolation) const;

protected:
    // The radio pair and the two check boxes.
    bool DoDataExchange(bool save) override;
    // The fields' ranges and values, then the exchange.
    bool OnInitDialog() override;
    // The exchange, then the five fields, each held to its range.
    void OnOK() override;

private:
    // "Defaults": prompt only with Ctrl, radius 10, contrast 25, both
    // tolerances 2.0, isolation 3.0, both check boxes on.
    void OnDefaults();
    void OnHelp();

    int m_promptChoice = -1;  // radio index: 0 always prompt, 1 only with Ctrl
    double m_selectionTolerance = 2.0;
    double m_freehandTolerance = 2.0;
    int m_searchRadius = 10;
    int m_contrast = 25;
    double m_isolation = 3.0;
    int m_showPreview = 0;
    int m_snap = 0;
    C_FloatEdit* m_selectionToleranceEdit = nullptr;
    C_FloatEdit* m_freehandToleranceEdit = nullptr;
    C_IntEdit* m_searchRadiusEdit = nullptr;
    C_IntEdit* m_contrastEdit = nullptr;
    C_FloatEdit* m_isolationEdit = nullptr;
};

class C_PathToleranceDlg : public CDialog {
public:
    explicit C_PathToleranceDlg(QWidget* parent = nullptr);

    void SetTolerance(double tolerance);
    // After IDOK: the typed value kept within 0.5 .. 10.
    double GetTolerance() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    double m_tolerance = 2.0;
    C_FloatEdit* m_toleranceEdit = nullptr;
};
