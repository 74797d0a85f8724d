#pragma once
// "Filter Definition" (dialog 1913): edits one user-defined filter, its
// name, 7 x 7 kernel, divisor, bias and whether it filters each colour
// channel ("&RGB") or the intensity. Every number is clamped to its range
// when its field loses the focus (kernel and bias -255..255, divisor 1..255)
// and again on OK; an empty name becomes "Untitled". User-interface thread only.

#include "platform/ui/Dialog.h"

class QCheckBox;
class QLineEdit;
struct C_UserFilterSpec;

class C_FilterSpecDlg : public CDialog {
public:
    explicit C_FilterSpecDlg(QWidget* parent = nullptr);

    // Before DoModal: the record the dialog edits in place (not owned; it must
    // outlive the dialog). After IDOK it holds the new values; Cancel leaves it.
    void SetFilter(C_UserFilterSpec* filter) { m_pFilter = filter; }

protected:
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    C_UserFilterSpec* m_pFilter = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pKernel[49] = {};
    QLineEdit* m_pDivisor = nullptr;
    QLineEdit* m_pBias = nullptr;
    QCheckBox* m_pRgb = nullptr;
};
