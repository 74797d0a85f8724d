#pragma once
// "Rotating Mirrors deformation" (dialog 2513): up to ten mirror lines, each
// reflecting one half of the picture onto the other, applied in list order.
// The mirrors view (1329) shows the untouched thumbnail with the mirror lines;
// the selected mirror's centre and ends are dragged there, and a drag that
// starts on no handle moves the picture (the image offsets). The thumbnail
// preview (1328) shows the result. Six built-in sets, flips, and ".mir" set
// files whose last path is kept under "Draw Options" / "MirrorIOFileName";
// nothing else is stored. User-interface thread only.

#include "effects/MirrorSet.h"
#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"
#include "resources/ids/EffectsIds.h"

class C_AngleButton;
class C_DragListBox;
class C_FloatEdit;
class C_PointPickerCtrl;
class QComboBox;
class QPushButton;

class C_RotatingMirrorsDlg : public C_EffectDlgBase {
public:
    explicit C_RotatingMirrorsDlg(QWidget* parent = nullptr);
    ~C_RotatingMirrorsDlg() override;

    // The engine step: every mirror in list order on the target, the image
    // offsets in the first pass only; false when memory ran out (the dialog
    // then shows the box and cancels itself).
    int ApplyMirrors(C_Image* target, C_Image* mask, int onThumbnail, int fast);
    // Both views repainted and the thumbnail recomputed.
    void RefreshViews();
    // The selected mirror into the angle and position edits.
    void ShowSelectedMirror();
    // The list rebuilt from the mirrors; the selected row kept when asked
    // and still there, else row 0.
    void FillMirrorList(bool keepSelection);
    // "Add" below ten mirrors, "Delete" above one.
    void UpdateMirrorButtons();
    // The mirror's line across the client rectangle, its ends ordered along
    // its angle and stored in it; the selected one re-arms the handles.
    void DrawMirror(CDC& dc, const RECT& client, MirrorRecord& mirror, bool selected);

    const MirrorSet& GetMirrors() const { return m_set; }
    int GetSelectedMirror() const;
    // Where the thumbnail is drawn in the mirrors view (x, y, width, height)
    // and the rectangle the centre and the picture move in.
    void GetMirrorsFit(int& x, int& y, int& width, int& height) const;
    RECT GetFittedImageRect() const { return m_fittedRect; }
    // The selected mirror's handles as last drawn: centre, end 1, end 2.
    const POINT* GetHandles() const { return m_handles; }

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void PutSettings() override;

private:
    class MirrorsView;

    void BuildControls();
    double Rotation() const;
    // Message 0x409 from the mirrors view.
    void OnHandleMoved(int what);
    void OnEditChange();
    void OnSelChange();
    void OnAdd();
    void OnDelete();
    void OnUseSet();
    void OnFlip(bool horizontal);
    void OnRowsReordered();
    void OnOpen();
    void OnSave();
    void DrawMirrorsView(CDC& dc);
    // The view's rectangles from its size and the thumbnail's fit.
    void ComputeMirrorsFit();
    // Offsets and rotation from the file into the edits, list from row 0.
    void ShowLoadedSet();

    MirrorSet m_set;
    double m_baseOffsetH = 0.0;
    double m_baseOffsetV = 0.0;
    RECT m_client{0, 0, 0, 0};
    int m_fit[4] = {0, 0, 0, 0};
    RECT m_fittedRect{0, 0, 0, 0};
    POINT m_handles[3] = {};
    RECT m_handleClamps[3] = {};
    POINT m_dragDelta{0, 0};
    C_Image m_viewImage;  // the mirrors view's picture: background, offset

    MirrorsView* m_pView = nullptr;
    C_FloatEdit* m_pAngle = nullptr;
    C_FloatEdit* m_pHpos = nullptr;
    C_FloatEdit* m_pVpos = nullptr;
    C_FloatEdit* m_pOffsetH = nullptr;
    C_FloatEdit* m_pOffsetV = nullptr;
    C_FloatEdit* m_pRotation = nullptr;
    C_AngleButton* m_pRotationButton = nullptr;
    C_DragListBox* m_pList = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pDelete = nullptr;
    QComboBox* m_pSets = nullptr;
};
