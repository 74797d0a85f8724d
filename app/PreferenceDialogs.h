#pragma once
// Two small preference dialogs the frame runs from File > Preferences: Mouse
// Pointers (how the pointer looks while tools are used) and Recent File List
// (how many files the File menu lists from the next start on). Both run
// modally, keep their placement and show their own help topic from Help.
// User-interface thread only.

#include <array>

#include "platform/ui/Dialog.h"

class QButtonGroup;
class QLineEdit;
class CSpinButtonCtrl;

// "Mouse Pointers" (1930): three radio groups, each value the index of the
// checked button in its group's order, -1 when none is checked. A value with
// no button of its own opens with the group unchecked and reads back as -1.
class C_MousePointersDlg : public CDialog {
public:
    explicit C_MousePointersDlg(QWidget* parent = nullptr);

    void SetValues(int brush, int paint, int other);
    void GetValues(int& brush, int& paint, int& other) const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;

private:
    int m_nBrush = -1;
    int m_nPaint = -1;
    int m_nOther = -1;
    std::array<QButtonGroup*, 3> m_groups{};  // brush, paint, other; owned by the dialog
};

// "Recent File List" (1931): the list size 0..16 in an edit with an up-down
// control. OK writes Windows/"NMRU" (read at start-up); a value outside
// 0..16 or no number is refused with a message and the dialog stays open.
// Cancel writes nothing.
class C_RecentFilesDlg : public CDialog {
public:
    explicit C_RecentFilesDlg(QWidget* parent = nullptr);

    int GetFileCount() const { return m_nFiles; }

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int m_nFiles = 4;
    QLineEdit* m_pEdit = nullptr;
    CSpinButtonCtrl* m_pSpin = nullptr;
};
