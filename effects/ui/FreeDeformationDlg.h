#pragma once
// "Free Deformation" (dialog 1892): edits the running Free Deform tool's two
// distance curves on the curve graph control (point or free-hand mode),
// whether each is measured from the centre, picks a preset outline, and
// opens or saves the whole deformation as a ".kzd" file whose last path is
// kept under "Draw Options" / "DFormIOFileName". OK hands the curves and the
// shape to the tool as one undo step; a file opened ends the dialog with OK
// at once (the loaded deformation is the result). Cancel leaves the tool as
// it was. User-interface thread only.

#include <cstdint>
#include <memory>

#include "image/ImageRecords.h"
#include "platform/ui/Dialog.h"
#include "resources/Resource.h"
#include "resources/ids/EffectsControls.h"
#include "resources/ids/EffectsIds.h"

class C_DeformCurveGraph;
class C_FreeDeformTool;
class C_ModalToolState;
class CBitmap;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The curve control's change notice, answered with 0.
constexpr UINT UM_DEFORM_CURVE_CHANGED = 0x409;

class C_FreeDeformationDlg : public CDialog {
public:
    explicit C_FreeDeformationDlg(QWidget* parent = nullptr);
    ~C_FreeDeformationDlg() override;

    // The running tool (not owned; it outlives the dialog); its curves become
    // the working copy. Called before the dialog is shown.
    void SetTool(C_FreeDeformTool* tool);
    // The same for a running modal tool state; nothing when it is not Free Deform.
    void SetToolState(C_ModalToolState* state);

    // What the dialog holds now (tests and the view).
    const C_DeformCurves& GetWorkingCurves() const { return m_working; }
    int GetCurveMode() const { return m_mode; }
    int GetShownCurve() const { return m_shown; }
    int GetChosenShape() const { return m_shape; }
    // Curve k's buffers: the table, the count and the 32 points.
    const BYTE* GetCurveTable(int k) const { return m_curves[k].table; }
    int GetCurvePointCount(int k) const { return m_curves[k].pointCount; }
    const POINT* GetCurvePoints(int k) const { return m_curves[k].points; }
    C_DeformCurveGraph* GetCurveControl() const { return m_pGraph; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    struct CurveBuffers {
        std::int32_t kind = 1;
        BYTE table[256] = {};
        BYTE reference[256] = {};
        std::int32_t pointCount = 0;
        POINT points[32] = {};
    };

    // The working record's maps, counts and points into the buffers.
    void LoadBuffers();
    void LoadControl(int k);
    void TakeBack();
    void SelectCurve(int k);
    void OnModeClicked();
    void OnSmooth();
    void OnReset();
    void OnOpen();
    void OnSave();
    std::string RememberedFileName() const;

    C_FreeDeformTool* m_pTool = nullptr;
    C_DeformCurves m_working{};
    int m_mode = 1;
    CurveBuffers m_curves[2];
    int m_shown = 0;
    int m_shape = 0;

    C_DeformCurveGraph* m_pGraph = nullptr;  // a child once put in place
    std::unique_ptr<CBitmap> m_bitmaps[4];   // 1051 open, 1052 save, 1068 free-hand, 1044 points
    QPushButton* m_pCurvePlace = nullptr;
    QRadioButton* m_pPoints = nullptr;
    QRadioButton* m_pFreehand = nullptr;
    QPushButton* m_pSmooth = nullptr;
    QLineEdit* m_pInput = nullptr;
    QLineEdit* m_pOutput = nullptr;
    QRadioButton* m_pHorizontal = nullptr;
    QRadioButton* m_pVertical = nullptr;
    QPushButton* m_pReset = nullptr;
    QCheckBox* m_pFromCentreH = nullptr;
    QCheckBox* m_pFromCentreV = nullptr;
    QComboBox* m_pShape = nullptr;
    QPushButton* m_pOpen = nullptr;
    QPushButton* m_pSave = nullptr;
};
