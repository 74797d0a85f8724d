#pragma once
// The "Undo/Redo Levels" dialog: how many states the undo managers keep,
// the preference "UndoDepth" (0..10000). On OK the number is written to the
// preference; the opener hands it on to the open documents.
// User-interface thread only.

#include "platform/ui/Dialog.h"
#include "resources/ids/DocumentControls.h"

class CSpinButtonCtrl;
class QLineEdit;

constexpr int kMaxUndoLevels = 10000;

class C_UndoLevelsDlg : public CDialog {
public:
    explicit C_UndoLevelsDlg(QWidget* parent = nullptr);

    int GetLevels() const { return m_nLevels; }

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int m_nLevels = 64;
    QLineEdit* m_pEdit = nullptr;  // children
    CSpinButtonCtrl* m_pSpin = nullptr;
};

// The preference as its readers keep it: "UndoDepth", default 64, within 0..10000.
int ReadUndoDepthSetting();
