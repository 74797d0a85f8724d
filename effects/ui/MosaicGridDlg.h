#pragma once
// What the two mosaic dialogs share: the grid of columns and rows (25..100
// each, plain integer edits) with "&Symmetric", under which the rows edit is
// disabled and every run first copies the columns into it; a click on the
// preview sets columns and rows from its position. Checking "&Symmetric"
// previews again, clearing it does not. User-interface thread only.

#include "effects/ui/EffectDlgBase.h"

class QCheckBox;

class C_MosaicGridDlg : public C_EffectDlgBase {
public:
    static constexpr int kMinCells = 25;
    static constexpr int kMaxCells = 100;

protected:
    C_MosaicGridDlg(UINT templateId, QWidget* parent);

    // The bound controls (rows 0..3 of the parameter grid: heading, columns,
    // rows, symmetric); the rows edit is enabled only when not symmetric.
    void PutSettings() override;
    // Columns and rows as the engine takes them (rows follow the columns
    // while symmetric; the rows edit shows it).
    void ReadGrid(int& columns, int& rows);
    int IsSymmetric() const;
    void MapClick(int x, int y) override;

    C_IntEdit* m_pColumns = nullptr;
    C_IntEdit* m_pRows = nullptr;
    QCheckBox* m_pSymmetric = nullptr;

private:
    void OnSymmetric();
};
