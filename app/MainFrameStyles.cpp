// The Styles dialog run from the colour bar's style and texture buttons, and
// the renumbering of libraries and gradients it follows while it is open.
#include <vector>

#include "app/MainFrame.h"
#include "paint/ui/GradientEditorDlg.h"
#include "paint/ui/StylesDlg.h"
#include "platform/ui/MessageBox.h"

namespace main_frame_styles {

// The frame's gradient list as the gradient editor asks for it (side 1 the
// foreground style, 0 the background style).
class FrameGradientListHost : public C_GradientListHost {
public:
    explicit FrameGradientListHost(CMainFrame& frame) : m_frame(frame) {}
    const C_GradientModel* GetGradients(int styleSide, int& count, int& index) override {
        return m_frame.GetGradients(styleSide != 0, count, index);
    }
    void SetGradients(int styleSide, const C_GradientModel* gradients, int count, int index) override {
        std::vector<C_GradientModel> records;
        if (gradients && count > 0)
            records.assign(gradients, gradients + count);
        m_frame.SetGradients(styleSide != 0, std::move(records), index);
    }
    void GetCurrentColors(COLORREF& foreground, COLORREF& background) override {
        m_frame.GetCurrentColors(foreground, background);
    }

private:
    CMainFrame& m_frame;
};

}  // namespace main_frame_styles

void CMainFrame::ShowStylesDialog(BOOL foreground) {
    COLORREF fore = 0;
    COLORREF back = 0;
    GetCurrentColors(fore, back);
    main_frame_styles::FrameGradientListHost gradients(*this);
    C_StylesDlg dialog(this);
    dialog.SetStyles(foreground ? 1 : 0, GetWorkingFillStyles(), &fore, &back);
    dialog.SetGradientHost(&gradients);
    m_pStylesDlg = &dialog;
    EnableMarquee(0);
    const int result = dialog.DoModal();
    EnableMarquee(1);
    m_pStylesDlg = nullptr;
    if (result == IDOK)
        SetDrawingColors(fore, back);
    InvalidateStyleButtons();
}

void CMainFrame::StylesDialogPatternsChanged(int mode, int index) {
    if (m_pStylesDlg != nullptr)
        m_pStylesDlg->OnPatternsChanged(mode, index);
    InvalidateStyleButtons();
}

void CMainFrame::StylesDialogTexturesChanged(int mode, int index) {
    if (m_pStylesDlg != nullptr)
        m_pStylesDlg->OnTexturesChanged(mode, index);
    InvalidateStyleButtons();
}

void CMainFrame::StylesDialogGradientsChanged() {
    if (m_pStylesDlg != nullptr)
        m_pStylesDlg->RestoreStyles();
    InvalidateStyleButtons();
}
