#pragma once
// The two dialogs that hold how paths are made from input: "Path Settings"
// (fitting of paths from selections and free-hand drawing, and the Magnetic
// Pen's edge search) and "Create Path Tolerance" (one fit tolerance asked for
// when a path is made from a selection). The main frame owns the values and
// their settings; it fills a dialog before DoModal and reads it back after
// IDOK; Cancel leaves the values as they were set. The controls take their
// ranges and "Defaults" from the path settings group of the option tables
// (PathSettingsGroup, common/OptionGroupTables.h). Each restores and saves
// its placement under its dialog id. User-interface thread only.

#include "common/OptionGroups.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

class C_FloatEdit;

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
    // "Defaults": the group's defaults in the controls (prompt only with
    // Ctrl, radius 10, contrast 25, both tolerances 2.0, isolation 3.0, both
    // check boxes on).
    void OnDefaults();
    void OnHelp();
    // The record's edit fields, or the check boxes, into the controls.
    void PutEdits(const PathSettingsOptions& values);
    void PutChecks(const PathSettingsOptions& values);

    int m_promptChoice = -1;  // radio index: 0 always prompt, 1 only with Ctrl
    // alwaysPrompt unused here: the radio index stands for it.
    PathSettingsOptions m_values;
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
    double m_tolerance = PathSettingsOptions{}.selectionTolerance;
    C_FloatEdit* m_toleranceEdit = nullptr;
};
