/*
 * Keeps a list of mirror lines in m_set and lets the user change them by typing, dragging handles,
 * moving rows, flipping or loading a set. A change to the mirrors goes into m_set first, and the
 * rows, edits and pictures are then refreshed from it. The image offsets and the common rotation
 * are read from their edits instead and are copied into a set when one is saved. m_updating marks
 * values written by the code, so that OnEditChange does not take them for typing. Painting matters
 * to the drags: DrawMirror works out the handle points that OnHandleMoved later reads back.
 */
#include "effects/ui/RotatingMirrorsDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/Settings.h"
#include "common/ui/AngleButton.h"
#include "common/ui/DragListBox.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/PointPickerCtrl.h"
#include "common/ui/ShellDialogs.h"
#include "effects/Line2D.h"
#include "image/Image.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintDC.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/EffectsIds.h"

namespace {

// Both views are the preview's size.
constexpr int kViewSize = 164;
// Half the side of a handle square in pixels. DrawMirror draws with it and also passes it to the
// picker, so both follow one value.
constexpr int kHandleHalf = 4;
constexpr int kEditWidth = 90;

// The picker's reports: the three handles, then pressed, released, background.
enum HandleEvent { kCentre = 0, kEnd1 = 1, kEnd2 = 2, kPressed = 3, kReleased = 4, kBackground = 5 };

double Degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// A mirror at 50, 25.5 with angle -30 gives "(50.00,25.50)%, -30.00 deg."; shorter numbers are
// padded to five characters. snprintf stops at the end of the buffer, so an extreme value shortens
// the row instead of overrunning it.
std::string RowText(const MirrorRecord& m) {
    char text[96];
    std::snprintf(text, sizeof text, "(%5.2f,%5.2f)%%, %5.2f deg.", m.hpos, m.vpos, m.angle);
    return text;
}

// Paints the picture and the document background around the selected shape
// into image, from the untouched thumbnail: the fill goes into the copy so
// it never accumulates.
bool PaintBackgroundAround(C_Image& image, const C_Image& original, const C_Image* drawMask, COLORREF color) {
    // On failure the caller falls back to drawing the original.
    if (!image.Copy(&original))
        return false;
    // With no mask the plain copy is the result and still counts as success.
    if (drawMask != nullptr) {
        image.SetBackgroundColor(color);
        image.FillRectMasked(0, drawMask, 1, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    }
    return true;
}

}  // namespace

// The image-and-mirrors view: the point picker, painted by the dialog.
class C_RotatingMirrorsDlg::MirrorsView : public C_PointPickerCtrl {
public:
    explicit MirrorsView(QWidget* parent) : C_PointPickerCtrl(parent) {}

protected:
    // The view draws nothing itself. It hands its DC to the parent as an owner-draw request, which
    // ends in DrawMirrorsView, where the mirrors and offsets are known.
    void paintEvent(QPaintEvent*) override {
        PaintThroughDC(this, true, [this](CDC& dc) {
            const int id = GetDlgCtrlID(this);
            DRAWITEMSTRUCT record{ODT_BUTTON, static_cast<UINT>(id),         0, ODA_DRAWENTIRE, 0, this,
                                  &dc,        RECT{0, 0, width(), height()}, 0};
            // Sent rather than posted: the record and the DC exist only during this call, so the
            // handler must be done with them when it returns.
            SendMessage(parentWidget(), WM_DRAWITEM, static_cast<WPARAM>(id),
                        reinterpret_cast<LPARAM>(&record));
        });
    }
};

C_RotatingMirrorsDlg::C_RotatingMirrorsDlg(QWidget* parent)
    : C_EffectDlgBase(IDD_ROTATING_MIRRORS, EffectVariant::A, parent) {
    setWindowTitle(QStringLiteral("Rotating Mirrors deformation"));
    SetPreviewLabel("Thumbnail Preview:");
    // Here the thumbnail only shows the result; the handles are on the mirrors view.
    GetPreviewWnd()->setAttribute(Qt::WA_TransparentForMouseEvents);
    BuildControls();

    // Paint requests are told apart by control id. FALSE means that nothing was drawn, either
    // because the record has no DC or because the id belongs to neither view.
    OnMessage(WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (item == nullptr || item->pDC == nullptr)
            return FALSE;
        if (static_cast<int>(id) == IDC_MIRRORS_VIEW)
            DrawMirrorsView(*item->pDC);
        else if (static_cast<int>(id) == IDC_EFFECT_PREVIEW)
            DrawPreview(*item->pDC);
        else
            return FALSE;
        return TRUE;
    });
    OnMessage(UM_POINT_PICKER, [this](WPARAM id, LPARAM what) -> LRESULT {
        if (static_cast<int>(id) == IDC_MIRRORS_VIEW)
            OnHandleMoved(static_cast<int>(what));
        return 0;
    });
    // The list has already moved its rows when this arrives; m_set still has the old order until
    // OnRowsReordered has run.
    OnMessage(UM_FILE_LIST_CHANGED, [this](WPARAM id, LPARAM) -> LRESULT {
        if (static_cast<int>(id) == IDC_MIRROR_LIST)
            OnRowsReordered();
        return 0;
    });
    // The clicks come from the button lambda in BuildControls, by control id. A new button needs
    // its id there and an entry here, or pressing it does nothing.
    OnCommand(IDC_MIRROR_ADD, BN_CLICKED, [this] { OnAdd(); });
    OnCommand(IDC_MIRROR_DELETE, BN_CLICKED, [this] { OnDelete(); });
    OnCommand(IDC_MIRROR_USE_SET, BN_CLICKED, [this] { OnUseSet(); });
    OnCommand(IDC_MIRROR_FLIP_H, BN_CLICKED, [this] { OnFlip(true); });
    OnCommand(IDC_MIRROR_FLIP_V, BN_CLICKED, [this] { OnFlip(false); });
    OnCommand(IDC_MIRROR_OPEN, BN_CLICKED, [this] { OnOpen(); });
    OnCommand(IDC_MIRROR_SAVE, BN_CLICKED, [this] { OnSave(); });
}

C_RotatingMirrorsDlg::~C_RotatingMirrorsDlg() = default;

void C_RotatingMirrorsDlg::BuildControls() {
    QGridLayout* grid = Params();
    auto button = [this](const char* text, int id) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(b, id);
        // Push buttons in a QDialog are auto-default, so without this Enter in an edit could press
        // one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [b] { SendCommandToParent(b, BN_CLICKED); });
        return b;
    };
    auto edit = [this, grid](int row, const char* label, int id) {
        auto* text = new QLabel(QString::fromUtf8(label), this);
        auto* e = new C_FloatEdit(this);
        SetDlgCtrlID(e, id);
        e->setFixedWidth(kEditWidth);
        text->setBuddy(e);
        // textChanged also fires when the code sets a value, unlike textEdited. That is why the
        // writers below raise m_updating. All six edits share the one handler.
        connect(e, &QLineEdit::textChanged, this, [this] { OnEditChange(); });
        grid->addWidget(text, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    auto header = [this, grid](int row, const char* text) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        grid->addWidget(label, row, 0, 1, 2);
    };

    grid->addWidget(new QLabel(QStringLiteral("Image And Mirrors:"), this), 0, 0, 1, 2);
    m_pView = new MirrorsView(this);
    SetDlgCtrlID(m_pView, IDC_MIRRORS_VIEW);
    // The size must stay fixed: ComputeMirrorsFit measures the view once, from PutSettings, and a
    // later resize would leave the fit and the drag limits stale.
    m_pView->setFixedSize(kViewSize, kViewSize);
    grid->addWidget(m_pView, 1, 0, 1, 2);
    m_pAngle = edit(2, "Angle (deg.):", IDC_MIRROR_ANGLE);
    m_pHpos = edit(3, "Horiz. pos. (%):", IDC_MIRROR_HPOS);
    m_pVpos = edit(4, "Vert. pos. (%):", IDC_MIRROR_VPOS);
    header(5, "Image Offsets");
    m_pOffsetH = edit(6, "Horiz. pos. (%):", IDC_MIRROR_OFFSET_H);
    m_pOffsetV = edit(7, "Vert. pos. (%):", IDC_MIRROR_OFFSET_V);
    header(8, "All Mirrors");
    m_pRotation = edit(9, "Rotate (deg.):", IDC_MIRROR_ROTATION);
    m_pRotationButton = new C_AngleButton(this);
    SetDlgCtrlID(m_pRotationButton, IDC_MIRROR_ROTATION_BUTTON);
    m_pRotationButton->setFixedSize(40, 40);
    grid->addWidget(m_pRotationButton, 10, 1);

    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("List of Mirrors"), this));
    m_pList = new C_DragListBox(this);
    SetDlgCtrlID(m_pList, IDC_MIRROR_LIST);
    m_pList->setMinimumWidth(200);
    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { OnSelChange(); });
    column->addWidget(m_pList, 1);
    auto* addDelete = new QHBoxLayout;
    m_pAdd = button("Add", IDC_MIRROR_ADD);
    m_pDelete = button("Delete", IDC_MIRROR_DELETE);
    addDelete->addWidget(m_pAdd);
    addDelete->addWidget(m_pDelete);
    column->addLayout(addDelete);
    column->addWidget(new QLabel(QStringLiteral("Default Mirror Sets:"), this));
    auto* sets = new QHBoxLayout;
    m_pSets = new QComboBox(this);
    SetDlgCtrlID(m_pSets, IDC_MIRROR_SETS);
    sets->addWidget(m_pSets, 1);
    sets->addWidget(button("Use it", IDC_MIRROR_USE_SET));
    column->addLayout(sets);
    column->addWidget(button("Flip Horizontally", IDC_MIRROR_FLIP_H));
    column->addWidget(button("Flip Vertically", IDC_MIRROR_FLIP_V));
    auto* files = new QHBoxLayout;
    files->addWidget(button("Open...", IDC_MIRROR_OPEN));
    files->addWidget(button("Save...", IDC_MIRROR_SAVE));
    column->addLayout(files);
    // The list column spans 11 rows, matching rows 0 to 10 of the edits beside it.
    grid->addLayout(column, 0, 2, 11, 1);
}

// The edit is the working store for the rotation; the angles in m_set do not include it.
double C_RotatingMirrorsDlg::Rotation() const {
    return m_pRotation->GetValue();
}

// Returns an index into m_set.mirrors, not a row. The two differ between a row drag and
// OnRowsReordered, so the index is taken from the item data. The result is -1 when nothing valid
// is selected, and callers must test for that.
int C_RotatingMirrorsDlg::GetSelectedMirror() const {
    const int row = m_pList->GetCurSel();
    if (row < 0 || row >= m_set.mirrorCount)
        return -1;
    const auto index = static_cast<int>(m_pList->GetItemData(row));
    return index >= 0 && index < m_set.mirrorCount ? index : -1;
}

void C_RotatingMirrorsDlg::GetMirrorsFit(int& x, int& y, int& width, int& height) const {
    x = m_fit[0];
    y = m_fit[1];
    width = m_fit[2];
    height = m_fit[3];
}

void C_RotatingMirrorsDlg::ComputeMirrorsFit() {
    m_client = RECT{0, 0, m_pView->width(), m_pView->height()};
    // Without a thumbnail m_fit keeps its former values; at the initial zeros the fitted rectangle
    // is the whole view.
    if (m_ctx.thumbOriginal != nullptr)
        m_ctx.thumbOriginal->GetFitRectInWindow(m_pView, m_fit[0], m_fit[1], m_fit[2], m_fit[3]);
    // The right and bottom margins are taken to equal the left and top ones. In a 164-pixel view,
    // a fit of y 20 and height 124 gives top 20 and bottom 164 - 20 = 144.
    m_fittedRect = RECT{m_client.left + m_fit[0], m_client.top + m_fit[1], m_client.right - m_fit[0],
                        m_client.bottom - m_fit[1]};
    // Same order as m_handles. The centre must stay on the picture, while the ends lie on the
    // border of the view and may leave the picture.
    m_handleClamps[0] = m_fittedRect;
    m_handleClamps[1] = m_client;
    m_handleClamps[2] = m_client;
}

void C_RotatingMirrorsDlg::PutSettings() {
    m_ctx.finalApplied = 0;
    m_pSets->clear();
    // The combo keeps the order of the array, because OnUseSet passes the chosen position, not the
    // name, to UseBuiltInMirrorSet.
    for (const BuiltInMirrorSet& set : kBuiltInMirrorSets) {
        std::string name;
        LoadString(set.nameId, name);
        m_pSets->addItem(QString::fromStdString(name));
    }
    m_pSets->setCurrentIndex(0);
    ComputeMirrorsFit();
    m_set = MirrorSet{};
    FillMirrorList(false);
    UpdateMirrorButtons();
    m_pRotation->SetRange(-180, 180);
    m_pRotation->SetValue(0);
    m_pRotationButton->SetAngleDegrees(0);
    m_pRotationButton->SetLinkedEdit(m_pRotation, true);
    for (C_FloatEdit* offset : {m_pOffsetH, m_pOffsetV}) {
        offset->SetRange(-100, 100);
        offset->SetValue(0);
    }
    ShowSelectedMirror();
}

// ---- The engine ----

int C_RotatingMirrorsDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int fast) {
    // Local copies, because they are cleared after the first pass while the edits must keep their
    // values.
    double offsetH = m_pOffsetH->GetValue(), offsetV = m_pOffsetV->GetValue();
    const double rotation = Rotation();
    const COLORREF background =
        m_ctx.view != nullptr ? m_ctx.view->GetEffectBackgroundColor() : RGB(255, 255, 255);
    for (int i = 0; i < m_set.mirrorCount; ++i) {
        const MirrorRecord& mirror = m_set.mirrors[i];
        // The common rotation is added here and not stored, so turning all mirrors leaves the
        // listed angles alone: 20 with a rotation of 30 is applied as 50.
        const double angle = WrapAngle180(mirror.angle + rotation);
        C_Image reflected;
        // A failed pass ends the run with 0, and target keeps the result of the passes before it.
        if (!target->RotateScaledFrom(reflected, mirror.hpos, mirror.vpos, angle, offsetH, offsetV,
                                      background, fast, mask, 1))
            return 0;
        // The next mirror works on this result, which is why the order of the rows changes the
        // picture.
        target->Attach(reflected);
        // The offsets shift the picture once, in the first pass.
        offsetH = offsetV = 0;
    }
    return 1;
}

int C_RotatingMirrorsDlg::ApplyMirrors(C_Image* target, C_Image* mask, int onThumbnail, int fast) {
    return RunEngine(target, mask, nullptr, onThumbnail, fast);
}

void C_RotatingMirrorsDlg::RefreshViews() {
    // update() only queues a repaint, so m_handles still holds the old points when this method
    // returns.
    m_pView->update();
    InvalidatePreview();
    // The engine changes the thumbnail in place. Without the reset each refresh would mirror a
    // picture that is already mirrored.
    ResetThumbnails();
    ApplyMirrors(m_ctx.thumb, m_ctx.thumbMask, 1, 1);
}

// ---- Controls ----

void C_RotatingMirrorsDlg::ShowSelectedMirror() {
    const int index = GetSelectedMirror();
    // With no selection the edits keep their last text.
    if (index < 0)
        return;
    const MirrorRecord& mirror = m_set.mirrors[index];
    // The old value is restored at the end instead of clearing the flag, because OnHandleMoved
    // calls this with the flag already raised. Without the flag, setting the angle would run
    // OnEditChange, which would store the new angle together with the previous mirror's positions.
    const int was = m_updating;
    m_updating = 1;
    m_pAngle->SetRange(-180, 180);
    m_pAngle->SetValue(mirror.angle);
    m_pHpos->SetRange(0, 100);
    m_pHpos->SetValue(mirror.hpos);
    m_pVpos->SetRange(0, 100);
    m_pVpos->SetValue(mirror.vpos);
    m_updating = was;
}

void C_RotatingMirrorsDlg::FillMirrorList(bool keepSelection) {
    // Clearing and selecting would otherwise call OnSelChange in the middle of the rebuild.
    // Callers that need the edits to follow call ShowSelectedMirror themselves.
    const QSignalBlocker quiet(m_pList);
    // Must be read before clear(), which drops the selection.
    const int previous = m_pList->GetCurSel();
    m_pList->clear();
    for (int i = 0; i < m_set.mirrorCount; ++i) {
        m_pList->AddString(RowText(m_set.mirrors[i]));
        // After a rebuild row and mirror index are equal again.
        m_pList->SetItemData(i, static_cast<std::uintptr_t>(i));
    }
    // Row 3 of five stays selected, but if two mirrors are left the selection goes to row 0.
    m_pList->SetCurSel(keepSelection && previous >= 0 && previous < m_set.mirrorCount ? previous : 0);
}

void C_RotatingMirrorsDlg::UpdateMirrorButtons() {
    m_pAdd->setEnabled(m_set.mirrorCount < kMaxMirrors);
    m_pDelete->setEnabled(m_set.mirrorCount > 1);
}

void C_RotatingMirrorsDlg::OnSelChange() {
    // A new selection changes which mirror has white handles and can be dragged, not the result,
    // so the thumbnail is not recomputed.
    m_pView->update();
    InvalidatePreview();
    ShowSelectedMirror();
}

void C_RotatingMirrorsDlg::OnEditChange() {
    // Storing the edits refills the list and may write them again.
    static int s_inEditChange = 0;
    if (s_inEditChange != 0 || m_updating != 0)
        return;
    s_inEditChange = 1;
    const int index = GetSelectedMirror();
    if (index >= 0) {
        // The whole record is rewritten whichever edit changed. Offsets and rotation need no
        // storing here, as painting and the engine read them from their edits.
        MirrorRecord& mirror = m_set.mirrors[index];
        mirror.angle = m_pAngle->GetValue();
        mirror.hpos = m_pHpos->GetValue();
        mirror.vpos = m_pVpos->GetValue();
    }
    m_pRotationButton->SetAngleDegrees(Rotation());
    // Just the rows are refilled. Calling ShowSelectedMirror as well would rewrite the edit the
    // user is typing in.
    FillMirrorList(true);
    RefreshViews();
    s_inEditChange = 0;
}

void C_RotatingMirrorsDlg::OnAdd() {
    // The new record goes to the slot at mirrorCount, so the limit has to be tested before the
    // write.
    if (m_set.mirrorCount >= kMaxMirrors)
        return;
    m_set.mirrors[m_set.mirrorCount] = MirrorRecord{};
    ++m_set.mirrorCount;
    FillMirrorList(false);
    {
        // FillMirrorList has selected row 0; the selection moves on to the new last row silently,
        // since the calls below do the work of OnSelChange.
        const QSignalBlocker quiet(m_pList);
        m_pList->SetCurSel(m_set.mirrorCount - 1);
    }
    ShowSelectedMirror();
    UpdateMirrorButtons();
    RefreshViews();
}

void C_RotatingMirrorsDlg::OnDelete() {
    const int row = m_pList->GetCurSel();
    // The last remaining mirror cannot be deleted.
    if (m_set.mirrorCount < 2 || row < 0 || row >= m_set.mirrorCount)
        return;
    const int index = GetSelectedMirror();
    if (index < 0)
        return;
    // Closes the gap: with four mirrors and index 1, records 2 and 3 move to 1 and 2. A forward
    // copy is correct here although the ranges overlap, because the destination starts first.
    std::copy(m_set.mirrors + index + 1, m_set.mirrors + m_set.mirrorCount, m_set.mirrors + index);
    --m_set.mirrorCount;
    {
        const QSignalBlocker quiet(m_pList);
        m_pList->DeleteString(row);
        // The remaining rows still carry the old indices, so those above the deleted one drop by
        // one to match the shifted records.
        for (int i = 0; i < m_pList->GetCount(); ++i) {
            const auto data = static_cast<int>(m_pList->GetItemData(i));
            if (data > index)
                m_pList->SetItemData(i, static_cast<std::uintptr_t>(data - 1));
        }
        // The following mirror takes over the selection; deleting row 3 of four selects row 2, the
        // new last one.
        m_pList->SetCurSel(std::min(row, m_set.mirrorCount - 1));
    }
    ShowSelectedMirror();
    UpdateMirrorButtons();
    RefreshViews();
}

void C_RotatingMirrorsDlg::OnUseSet() {
    // If no set was taken, the rows, edits and pictures stay as they are.
    if (!UseBuiltInMirrorSet(m_pSets->currentIndex(), m_set))
        return;
    FillMirrorList(false);
    ShowSelectedMirror();
    UpdateMirrorButtons();
    RefreshViews();
}

void C_RotatingMirrorsDlg::OnFlip(bool horizontal) {
    for (int i = 0; i < m_set.mirrorCount; ++i) {
        MirrorRecord& mirror = m_set.mirrors[i];
        if (horizontal) {
            // The position is measured from the other edge and the slope is reversed: 30 % at 40
            // degrees becomes 70 % at -40.
            mirror.hpos = 100 - mirror.hpos;
            mirror.angle = -mirror.angle;
        } else {
            mirror.vpos = 100 - mirror.vpos;
            // 40 becomes 140 and -40 becomes -140. 140 is the same line as -40 but points the
            // other way, and that direction decides which end is end 1. The two cases keep the
            // result between -180 and 180 before wrapping.
            mirror.angle =
                mirror.angle > 0 ? WrapAngle180(180 - mirror.angle) : WrapAngle180(-mirror.angle - 180);
        }
    }
    FillMirrorList(true);
    ShowSelectedMirror();
    RefreshViews();
}

void C_RotatingMirrorsDlg::OnRowsReordered() {
    // Records are read from m_set and written to a copy, so none is overwritten before it is read.
    // Rows carrying 2, 0, 1 put old mirror 2 first, then 0 and 1.
    MirrorSet reordered = m_set;
    const int rows = std::min(m_pList->GetCount(), m_set.mirrorCount);
    for (int row = 0; row < rows; ++row) {
        const auto old = static_cast<int>(m_pList->GetItemData(row));
        if (old >= 0 && old < m_set.mirrorCount)
            reordered.mirrors[row] = m_set.mirrors[old];
    }
    m_set = reordered;
    // Renumbers the item data to 0, 1, 2 and so on; with the old numbers the next selection would
    // pick the wrong mirror.
    FillMirrorList(true);
    ShowSelectedMirror();
    UpdateMirrorButtons();
    RefreshViews();
}

// ---- Handle drags ----

void C_RotatingMirrorsDlg::OnHandleMoved(int what) {
    const int index = GetSelectedMirror();
    // Setting the offsets below would otherwise run OnEditChange and refresh everything once for
    // each edit; one refresh at the end is enough.
    m_updating = 1;
    const double rotation = Rotation();
    // The report only says what moved. The new points are read from m_handles and m_dragDelta,
    // which DrawMirror gave to the picker.
    const POINT centre = m_handles[kCentre];
    const RECT& r = m_fittedRect;
    switch (what) {
        case kCentre:
            // An empty rectangle would make the divisions below divide by zero.
            if (index >= 0 && r.right > r.left && r.bottom > r.top) {
                // Pixels back to percent of the picture, the reverse of DrawMirror: x 41 in a
                // rectangle from 0 to 164 is 25 %.
                m_set.mirrors[index].hpos =
                    static_cast<double>(centre.x - r.left) / static_cast<double>(r.right - r.left) * 100.0;
                m_set.mirrors[index].vpos =
                    static_cast<double>(centre.y - r.top) / static_cast<double>(r.bottom - r.top) * 100.0;
            }
            break;
        case kEnd1:
            if (index >= 0) {
                const POINT end = m_handles[kEnd1];
                // The direction runs from end 1 to the centre. With the centre at (82, 82) and end
                // 1 at (41, 41) it is 45 degrees, sloping down to the right as y grows downwards;
                // a rotation of 10 leaves 35 to store.
                m_set.mirrors[index].angle =
                    WrapAngle180(Degrees(std::atan2(centre.y - end.y, centre.x - end.x)) - rotation);
            }
            break;
        case kEnd2:
            if (index >= 0) {
                const POINT end = m_handles[kEnd2];
                // Measured from the centre to end 2, so both ends describe the same direction from
                // end 1 to end 2.
                m_set.mirrors[index].angle =
                    WrapAngle180(Degrees(std::atan2(end.y - centre.y, end.x - centre.x)) - rotation);
            }
            break;
        case kPressed:
            // The offsets at the start of a drag, as fractions. Background moves are added to
            // these and not to the current offsets, which would count earlier movement again.
            m_baseOffsetH = m_pOffsetH->GetValue() / 100.0;
            m_baseOffsetV = m_pOffsetV->GetValue() / 100.0;
            break;
        case kBackground:
            if (r.right > r.left && r.bottom > r.top) {
                // 41 pixels in a width of 164 from a starting offset of 0.10 give (0.25 + 0.10) *
                // 100 = 35 %.
                m_pOffsetH->SetValue((m_dragDelta.x / static_cast<double>(r.right - r.left) + m_baseOffsetH) *
                                     100.0);
                m_pOffsetV->SetValue((m_dragDelta.y / static_cast<double>(r.bottom - r.top) + m_baseOffsetV) *
                                     100.0);
            }
            break;
        default:  // released
            break;
    }
    FillMirrorList(true);
    ShowSelectedMirror();
    RefreshViews();
    m_updating = 0;
}

// ---- Painting ----

void C_RotatingMirrorsDlg::DrawMirror(CDC& dc, const RECT& client, MirrorRecord& mirror, bool selected) {
    const double rotation = Rotation();
    const double a = WrapAngle180(mirror.angle + rotation);
    // Percent of the drawn picture, rounded to the nearest pixel and moved by its margin: 50.4 %
    // of 164 is 82.656, so 83.
    const int cx = static_cast<int>(m_fit[2] * mirror.hpos * 0.01 + 0.5) + m_fit[0];
    const int cy = static_cast<int>(m_fit[3] * mirror.vpos * 0.01 + 0.5) + m_fit[1];
    // The line is y = slope * x + b, with b chosen to pass through the centre: slope 1 through
    // (82, 60) gives b = -22. At 90 degrees tan returns a huge but finite number, because pi / 2
    // is not exact in a double.
    const double slope = std::tan(a * std::numbers::pi / 180.0);
    const C_Line2D line(slope, cy - slope * cx);

    const int w = client.right - client.left, h = client.bottom - client.top;
    const C_Line2D sides[4] = {C_Line2D(0, 0, w, 0), C_Line2D(0, h, w, h), C_Line2D(0, 0, 0, h),
                               C_Line2D(w, 0, w, h)};
    // Both ends start at the centre, so a side that is not hit leaves a defined point to draw.
    POINT ends[2] = {{cx, cy}, {cx, cy}};
    int found = 0;
    for (const C_Line2D& side : sides) {
        double x = 0, y = 0;
        if (!line.Intersect(side, x, y) || !side.IsOnSegment(x, y))
            continue;
        ends[found++] = POINT{static_cast<int>(x), static_cast<int>(y)};
        if (found == 2)
            break;
    }
    // d1 is the direction from the second point to the first, d2 the reverse, both without the
    // common rotation. The points are swapped when d2 is further from the mirror's angle: for
    // angle 30, d2 = -150 and d1 = 30 mean a swap. Dragging relies on this order; reversed ends
    // would turn the angle by 180 degrees.
    const double d1 = WrapAngle180(
        Degrees(std::atan2(static_cast<double>(ends[0].y - ends[1].y), ends[0].x - ends[1].x)) - rotation);
    const double d2 = WrapAngle180(
        Degrees(std::atan2(static_cast<double>(ends[1].y - ends[0].y), ends[1].x - ends[0].x)) - rotation);
    if (std::fabs(mirror.angle - d2) > std::fabs(mirror.angle - d1))
        std::swap(ends[0], ends[1]);

    mirror.end1X = ends[0].x;
    mirror.end1Y = ends[0].y;
    mirror.end2X = ends[1].x;
    mirror.end2Y = ends[1].y;
    mirror.centerX = cx;
    mirror.centerY = cy;
    if (selected) {
        m_handles[kCentre] = POINT{cx, cy};
        m_handles[kEnd1] = ends[0];
        m_handles[kEnd2] = ends[1];
        // Runs with each paint of the selected mirror, so the picker works with the points now on
        // screen.
        m_pView->Setup(m_handles, m_handleClamps, 3, &m_dragDelta, m_fittedRect, kHandleHalf);
    }

    CPen pen;
    pen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    CBrush brush;
    brush.CreateSolidBrush(selected ? RGB(255, 255, 255) : RGB(128, 128, 128));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.MoveTo(ends[0].x, ends[0].y);
    dc.LineTo(ends[1].x, ends[1].y);
    auto square = [&dc](POINT p) {
        dc.Rectangle(p.x - kHandleHalf, p.y - kHandleHalf, p.x + kHandleHalf, p.y + kHandleHalf);
    };
    square(ends[0]);
    square(ends[1]);
    if (selected)
        square(POINT{cx, cy});
    // The old objects go back before pen and brush are destroyed, since GDI objects must not be
    // deleted while selected in a DC.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void C_RotatingMirrorsDlg::DrawMirrorsView(CDC& dc) {
    const C_Image* original = m_ctx.thumbOriginal;
    if (original == nullptr)
        return;
    const COLORREF background =
        m_ctx.view != nullptr ? m_ctx.view->GetEffectBackgroundColor() : RGB(255, 255, 255);
    const C_Image* shown = original;
    // If the copy fails, the picture is shown without the background fill.
    if (m_ctx.drawMask != nullptr &&
        PaintBackgroundAround(m_viewImage, *original, m_ctx.drawMask, background))
        shown = &m_viewImage;
    int tw = 0, th = 0;
    original->GetSize(tw, th);
    // Percent of the thumbnail's own size, cut to whole pixels: 12.5 % of 100 is 12. An offset
    // below one pixel becomes 0 and skips the shifted copy.
    const int offX = static_cast<int>(m_pOffsetH->GetValue() * tw * 0.01);
    const int offY = static_cast<int>(m_pOffsetV->GetValue() * th * 0.01);
    C_Image shifted;
    // The copy gives shifted the right size; its pixels are then replaced by background colour and
    // the picture is laid over them at the offset, so the uncovered strip shows the background. If
    // the copy fails, the unshifted picture is drawn.
    if ((offX != 0 || offY != 0) && shifted.Copy(shown)) {
        shifted.FillColor(background);
        shifted.CopyRectFrom(offX, offY, -1, -1, *shown, 0, 0);
        shown = &shifted;
    }
    shown->DrawInWindow(m_pView, &dc);

    const int selected = GetSelectedMirror();
    // The selected mirror is drawn last so that its handles lie on top of the others.
    for (int i = 0; i < m_set.mirrorCount; ++i)
        if (i != selected)
            DrawMirror(dc, m_client, m_set.mirrors[i], false);
    if (selected >= 0)
        DrawMirror(dc, m_client, m_set.mirrors[selected], true);
}

// ---- Mirror-set files ----

void C_RotatingMirrorsDlg::ShowLoadedSet() {
    const int was = m_updating;
    // Otherwise the first SetValue would run OnEditChange, which would write the old angle and
    // positions from the edits over a mirror just loaded.
    m_updating = 1;
    m_pOffsetH->SetValue(m_set.offsetH);
    m_pOffsetV->SetValue(m_set.offsetV);
    m_pRotation->SetValue(m_set.rotation);
    m_pRotationButton->SetAngleDegrees(m_set.rotation);
    m_updating = was;
    FillMirrorList(false);
    ShowSelectedMirror();
    UpdateMirrorButtons();
    RefreshViews();
}

void C_RotatingMirrorsDlg::OnOpen() {
    std::string path = ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_MIRROR_FILE, "");
    if (!PromptFileName(true, path, IDS_OPEN_MIRROR_SET, IDS_MIRROR_EXT, IDS_MIRROR_FILTER, this, path,
                        false))
        return;
    switch (ReadMirrorSetFile(path, m_set)) {
        case MirrorFileResult::kOk:
            // The path is remembered after a successful read, so a file that failed is not offered
            // next time.
            WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_MIRROR_FILE, path);
            break;
        case MirrorFileResult::kOpenFailed:
            AfxMessageBox(IDS_ERROR_OPENING, MB_OK | MB_ICONWARNING);
            break;
        default:
            AfxMessageBox(IDS_ERROR_READING, MB_OK | MB_ICONWARNING);
            break;
    }
    ShowLoadedSet();
}

void C_RotatingMirrorsDlg::OnSave() {
    std::string path = ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_MIRROR_FILE, "");
    if (!PromptFileName(false, path, IDS_SAVE_MIRROR_SET, IDS_MIRROR_EXT, IDS_MIRROR_FILTER, this, path,
                        false))
        return;
    // The offsets and rotation on screen are in the edits, so they are put into a copy for the
    // file and m_set stays as it is.
    MirrorSet set = m_set;
    set.offsetH = m_pOffsetH->GetValue();
    set.offsetV = m_pOffsetV->GetValue();
    set.rotation = Rotation();
    switch (WriteMirrorSetFile(path, set)) {
        case MirrorFileResult::kOk:
            WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_MIRROR_FILE, path);
            break;
        case MirrorFileResult::kCreateFailed:
            AfxMessageBox(IDS_ERROR_CREATING, MB_OK | MB_ICONWARNING);
            break;
        default:
            AfxMessageBox(IDS_ERROR_WRITING, MB_OK | MB_ICONWARNING);
            break;
    }
}
