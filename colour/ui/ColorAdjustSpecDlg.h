#pragma once
// "Color Adjustment Definition" (dialog 1975): the user writes one colour
// adjustment as formulas: an initial formula run once, and a formula per
// channel mapping the level X (0..1) to a new level. While the user types,
// the formulas are compiled, the engine's message and the failing place are
// shown, and the curve of the channel being edited is drawn. OK is taken only
// when every formula compiles and runs. User-interface thread only.

#include <QString>
#include <memory>

#include "common/ColorOps.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/ColourControls.h"

class C_Expression;
class CDC;
class QLabel;
class QLineEdit;
class QWidget;

class C_ColorAdjustSpecDlg : public CDialog {
public:
    explicit C_ColorAdjustSpecDlg(QWidget* parent = nullptr);
    ~C_ColorAdjustSpecDlg() override;

    // The record to edit and the status record (both the caller's, observed).
    // FALSE when the formula engine could not be made. Callable before the
    // dialog runs; shows the message of the status record.
    BOOL SetSpec(C_ColorAdjustSpec* record, ColorAdjustmentError* status);

    // The message line the status record gives: the engine's text, then the
    // failing place (": new Red expression when X = 0.502", ...).
    static std::string StatusMessage(const ColorAdjustmentError& status);

    // The preview table of a channel (0 red, 1 green, 2 blue).
    const BYTE* GetPreviewTable(int channel) const { return m_tables[channel]; }
    int GetFocusedChannel() const { return m_nFocusedChannel; }

protected:
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    void OnOK() override;
    void OnCancel() override;

private:
    class EditWatcher;

    // Compiles the formulas as typed into the preview tables and the status
    // record, shows the message and repaints the curve box.
    void EvaluateSpec();
    // The record being typed: name (or "Untitled"), formulas, the edited
    // record's factors.
    C_ColorAdjustSpec TypedRecord() const;
    void DrawCurveBox(CDC& dc);
    void OnEditNotify(int id, UINT code);

    C_ColorAdjustSpec* m_pRecord = nullptr;
    ColorAdjustmentError* m_pStatus = nullptr;
    C_ColorAdjustSpec m_typed;  // the last evaluated record
    QString m_strStart, m_strRed, m_strGreen, m_strBlue;
    QString m_strMessage;
    QString m_strCurveLabel;
    BYTE m_tables[3][256] = {};
    std::unique_ptr<C_Expression> m_pEngine;
    int m_nFocusedChannel = -1;  // id of the channel edit that last had the focus
    bool m_bCancelling = false;

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pStart = nullptr;
    QLineEdit* m_pChannels[3] = {};
    QLabel* m_pMessage = nullptr;
    QWidget* m_pCurve = nullptr;
    QLabel* m_pCurveLabel = nullptr;
    EditWatcher* m_pWatcher = nullptr;
};

// Installs the dialog as the one the user-defined adjustments open
// (common/ui/ColorAdjustSpecFactory.h). Called once at start-up.
void RegisterColorAdjustSpecDlg();
