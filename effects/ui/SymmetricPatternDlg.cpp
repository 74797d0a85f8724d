/*
 * Cuts a tile from the source by centre, size and angle, then fills the image with it or hands it
 * over as a new image. Edits, angle changes and handle drags lead to RecomputePattern, which
 * restores the source and rebuilds just the tile; preview and OK also scale it and may fill. The
 * tile is cut from the source itself, so the source must hold its original pixels before each
 * build. m_updating keeps control changes made by the code from starting further builds, and
 * finalApplied records that a finished fill stands in the source.
 */
#include "effects/ui/SymmetricPatternDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string_view>

#include "common/ui/AngleButton.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/PointPickerCtrl.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/WaitCursor.h"
#include "effects/ui/FocusOutWatcher.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Vector2.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

using namespace preview_family;

namespace {

constexpr int kPadSize = 164;
// Serves both as the reach given to the picker and as half the side of the drawn handles, so the
// two stay in step.
constexpr int kHandleReach = 4;

// The parameter edits: id, spin-slider, group, label, range and first value.
struct ParamRow {
    int editId;
    int spinId;
    const char* group;
    const char* label;
    int low, high, initial;
};
// Rows of one group must stand together, because the constructor opens a new box whenever the
// group name changes. A row's index is also its index in m_spins.
constexpr ParamRow kParams[] = {
    {IDC_SYMMETRIC_CENTRE_H, IDC_SYMMETRIC_CENTRE_H_SPIN, "Center", "&Hor:", 0, 100, 50},
    {IDC_SYMMETRIC_CENTRE_V, IDC_SYMMETRIC_CENTRE_V_SPIN, "Center", "&Ver:", 0, 100, 50},
    {IDC_SYMMETRIC_WIDTH, IDC_SYMMETRIC_WIDTH_SPIN, "Dimensions", "&Width:", 1, 33, 33},
    {IDC_SYMMETRIC_HEIGHT, IDC_SYMMETRIC_HEIGHT_SPIN, "Dimensions", "Hei&ght:", 1, 33, 33},
    {IDC_SYMMETRIC_OFFSET_H, IDC_SYMMETRIC_OFFSET_H_SPIN, "Offset", "H&or:", -50, 50, 0},
    {IDC_SYMMETRIC_OFFSET_V, IDC_SYMMETRIC_OFFSET_V_SPIN, "Offset", "V&er:", -50, 50, 0},
    {IDC_SYMMETRIC_SCALE, IDC_SYMMETRIC_SCALE_SPIN, "&Scale", "", 25, 400, 100},
};

static_assert(std::size(kParams) == 7, "one spin-slider member per row");

// An unknown id yields the first row, so the returned reference is valid for any argument.
const ParamRow& Param(int editId) {
    for (const ParamRow& row : kParams)
        if (row.editId == editId)
            return row;
    return kParams[0];
}

}  // namespace

C_SymmetricPatternDlg::C_SymmetricPatternDlg(QWidget* parent)
    : C_EffectDlgBase(IDD_SYMMETRIC_PATTERN, EffectVariant::B, parent) {
    setWindowTitle(QStringLiteral("Symmetric Pattern effect"));
    SetPreviewLabel("Image with Pattern area:");

    // The handle picker takes the thumbnail pad's place and id.
    C_EffectPreviewWnd* pad = GetPreviewWnd();
    m_pPicker = new C_PointPickerCtrl(this);
    m_pPicker->setFixedSize(kPadSize, kPadSize);
    delete layout()->replaceWidget(pad, m_pPicker,
                                   Qt::FindChildrenRecursively);  // the old layout item is ours
    pad->hide();
    // The hidden pad gives up its id before the picker takes it, so a lookup of IDC_EFFECT_PREVIEW
    // has one match.
    SetDlgCtrlID(pad, 0);
    SetDlgCtrlID(m_pPicker, IDC_EFFECT_PREVIEW);
    PaintPreviewWith(m_pPicker, [this](CDC& dc) { PaintPicker(dc); });

    // EN_KILLFOCUS of the parameter edits: the edit corrects its text first,
    // so the tile sees the corrected value.
    auto* watcher = new C_FocusOutWatcher(this, [this](QObject* watched) {
        if (auto* edit = dynamic_cast<C_IntEdit*>(watched))
            edit->Validate();
        RecomputePattern();
    });
    int row = 0;
    QGroupBox* box = nullptr;
    QGridLayout* grid = nullptr;
    const char* groupName = nullptr;
    for (const ParamRow& p : kParams) {
        // The texts are compared, not the pointers, since equal string literals need not share an
        // address.
        if (groupName == nullptr || std::string_view(groupName) != p.group) {
            groupName = p.group;
            box = new QGroupBox(QString::fromUtf8(p.group), this);
            grid = new QGridLayout(box);
            Params()->addWidget(box, row++, 0, 1, 2);
        }
        // Scale and offset steps change no preview.
        const int editId = p.editId;
        const SpinEditField field = AddSpinEdit(box, p.editId, p.spinId, [this, editId] {
            // This test relies on the numeric order of the resource ids; renumbering them changes
            // which fields rebuild the tile on a step. Leaving a field still rebuilds it for every
            // row, through the watcher.
            if (editId < IDC_SYMMETRIC_SCALE)
                RecomputePattern();
        });
        field.edit->installEventFilter(watcher);
        // The pointer difference is the row's index in kParams, and OnInitDialog finds the
        // spin-slider again in the same way.
        m_spins[&p - kParams] = field.spin;
        const int line = grid->rowCount();
        // The scale row has an empty label, as its box title already names it.
        if (*p.label != '\0') {
            auto* text = new QLabel(QString::fromUtf8(p.label), box);
            text->setBuddy(field.edit);
            grid->addWidget(text, line, 0);
        }
        grid->addWidget(field.box, line, 1);
    }

    auto* angleBox = new QGroupBox(QStringLiteral("&Angle (degrees)"), this);
    auto* angleRow = new QHBoxLayout(angleBox);
    m_pAngle = new C_FloatEdit(angleBox);
    SetDlgCtrlID(m_pAngle, IDC_SYMMETRIC_ANGLE);
    m_pAngle->setFixedWidth(90);
    m_pAngleButton = new C_AngleButton(angleBox);
    SetDlgCtrlID(m_pAngleButton, IDC_SYMMETRIC_ANGLE_BUTTON);
    m_pAngleButton->setFixedSize(40, 40);
    angleRow->addWidget(m_pAngle);
    angleRow->addWidget(m_pAngleButton);
    Params()->addWidget(angleBox, row++, 0, 1, 2);
    // EN_CHANGE of the angle edit, the angle button's drags included.
    connect(m_pAngle, &QLineEdit::textChanged, this, [this] { RecomputePattern(); });

    auto* choice = new QGroupBox(QStringLiteral("When you press OK"), this);
    auto* choiceRow = new QHBoxLayout(choice);
    auto* group = new QButtonGroup(this);
    m_pFill = new QRadioButton(QStringLiteral("&Fill image"), choice);
    SetDlgCtrlID(m_pFill, IDC_SYMMETRIC_FILL);
    m_pSendToEditor = new QRadioButton(QStringLiteral("Send to &editor"), choice);
    SetDlgCtrlID(m_pSendToEditor, IDC_SYMMETRIC_SEND_TO_EDITOR);
    for (QRadioButton* radio : {m_pFill, m_pSendToEditor}) {
        group->addButton(radio);
        choiceRow->addWidget(radio);
    }
    Params()->addWidget(choice, row++, 0, 1, 2);

    Params()->addWidget(new QLabel(QStringLiteral("Resulting Pattern:"), this), row++, 0, 1, 2);
    m_pTileView = new QWidget(this);
    SetDlgCtrlID(m_pTileView, IDC_SYMMETRIC_TILE_VIEW);
    m_pTileView->setFixedSize(kPadSize, kPadSize);
    PaintPreviewWith(m_pTileView, [this](CDC& dc) { PaintTile(dc); });
    Params()->addWidget(m_pTileView, row++, 0, 1, 2);

    // The message's lParam is either the index of the moved handle or one of the picker's other
    // codes, which OnPickerNotify tells apart.
    OnMessage(UM_POINT_PICKER, [this](WPARAM, LPARAM lParam) -> LRESULT {
        OnPickerNotify(static_cast<int>(lParam));
        return 0;
    });
}

// Integer division drops the fraction, so 150 % of 33 gives 4950 / 100 = 49. A side that would
// fall to 0, such as 25 % of 3, is raised to 1 so that the tile keeps an area.
SIZE C_SymmetricPatternDlg::ScaledTileSize(int scalePercent, int tileWidth, int tileHeight) {
    return {std::max(1, scalePercent * tileWidth / 100), std::max(1, scalePercent * tileHeight / 100)};
}

// Whole turns are taken off or added until the angle fits: 270 becomes -90 and -225 becomes 135.
// Both 180 and -180 are left as they are.
double C_SymmetricPatternDlg::WrapAngle180(double degrees) {
    while (degrees > 180.0)
        degrees -= 360.0;
    while (degrees < -180.0)
        degrees += 360.0;
    return degrees;
}

// A scaled tile exists only when the last build needed one, since BuildInto frees it first;
// otherwise the unscaled tile is the pattern.
C_Image* C_SymmetricPatternDlg::GetPatternImage() {
    return m_scaledTile.IsValid() ? &m_scaledTile : &m_tile;
}

// Keeps the edit's text and its spin-slider in step. Callers raise m_updating first, so that the
// changes do not each rebuild the tile.
void C_SymmetricPatternDlg::SetIntControl(int editId, int value) {
    auto* edit = GetDlgItem<C_IntEdit>(editId);
    SetWindowInt(edit, value);
    if (edit != nullptr && edit->GetSpinSlider() != nullptr)
        edit->GetSpinSlider()->SetPos(value);
}

bool C_SymmetricPatternDlg::OnInitDialog() {
    // The call goes straight to CDialog and passes over C_EffectDlgBase, so the source rectangle,
    // the thumbnail's fit and the first control values are all set up below.
    CDialog::OnInitDialog();
    if (m_ctx.mask != nullptr) {
        CRect bounds;
        m_ctx.mask->GetMaskBounds(bounds);
        m_sourceRect = bounds;
    } else if (m_ctx.source != nullptr) {
        int w = 0, h = 0;
        m_ctx.source->GetSize(w, h);
        m_sourceRect = RECT{0, 0, w, h};
    }
    if (m_ctx.thumbOriginal != nullptr)
        m_ctx.thumbOriginal->GetFitRectInWindow(m_pPicker, m_previewFit[0], m_previewFit[1], m_previewFit[2],
                                                m_previewFit[3]);
    m_client = RECT{0, 0, m_pPicker->width(), m_pPicker->height()};
    // The right and bottom margins are taken to equal the left and top ones: in a pad of 164 with
    // a fit starting at x = 22, the image spans 22 to 142.
    m_fitted = RECT{m_previewFit[0], m_previewFit[1], m_client.right - m_previewFit[0],
                    m_client.bottom - m_previewFit[1]};

    // Filling the controls would otherwise start a build for each change, some with half the
    // values set. The flag holds them back until the single RecomputePattern at the end.
    m_updating = 1;
    m_pAngle->SetRange(-180.0, 180.0);
    m_pAngle->SetValue(0.0);
    m_pAngleButton->SetAngleDegrees(0.0);
    m_pAngleButton->SetLinkedEdit(m_pAngle, true);
    for (const ParamRow& p : kParams) {
        m_spins[&p - kParams]->SetRange(p.low, p.high, true);
        SetIntControl(p.editId, p.initial);
    }
    m_pFill->setChecked(true);
    m_pSendToEditor->setChecked(false);
    m_updating = 0;
    RecomputePattern();
    return true;
}

// Turns the control values into three handle positions on the pad: the centre, and the ends of two
// arms at right angles whose lengths show the tile's height and width. OnPickerNotify does the
// reverse.
void C_SymmetricPatternDlg::UpdatePatternHandles() {
    const int h = GetWindowInt(GetDlgItem(IDC_SYMMETRIC_CENTRE_H));
    const int v = GetWindowInt(GetDlgItem(IDC_SYMMETRIC_CENTRE_V));
    const int widthPercent = GetWindowInt(GetDlgItem(IDC_SYMMETRIC_WIDTH));
    const int heightPercent = GetWindowInt(GetDlgItem(IDC_SYMMETRIC_HEIGHT));
    const int fitX = m_previewFit[0], fitY = m_previewFit[1];
    const int fitW = m_previewFit[2], fitH = m_previewFit[3];
    // A percentage of the fitted image plus its margin: 50 % of a width of 120 with a margin of 22
    // gives x = 82.
    const int cx = h * fitW / 100 + fitX;
    const int cy = v * fitH / 100 + fitY;

    // The height arm starts straight up, as y grows downwards, and is then turned by the angle.
    // With 33 % of a fitted height of 120 it is 39.6 pixels long, so at angle 0 and a centre at y
    // = 82 its end is cut to y = 42.
    Vector2 u(0.0, -1.0);
    u.Rotate(DegreesToRadians(m_pAngle->GetValue()));
    u.SetLength(heightPercent * fitH * 0.01);
    Vector2 w = u;
    w.Rotate(-std::numbers::pi / 2.0);
    w.SetLength(widthPercent * fitW * 0.01);

    m_handles[kCentre] = POINT{cx, cy};
    m_handles[kHeightHandle] = POINT{static_cast<int>(cx + u.x), static_cast<int>(cy + u.y)};
    m_handles[kWidthHandle] = POINT{static_cast<int>(cx + w.x), static_cast<int>(cy + w.y)};
    // The copy keeps the positions from before a drag, against which OnPickerNotify measures the
    // moved handle.
    std::copy(std::begin(m_handles), std::end(m_handles), std::begin(m_previous));
    // The centre may not leave the fitted image, but the arm ends may use the whole pad, because
    // an arm can reach past the image's edge.
    m_clamps[kCentre] = m_fitted;
    m_clamps[kHeightHandle] = m_client;
    m_clamps[kWidthHandle] = m_client;
    m_pPicker->Setup(m_handles, m_clamps, kHandleCount, &m_dragOffset, m_client, kHandleReach);
}

// Works in stages: handles, tile, scaled tile, fill. previewOnly stops after the tile, and fill
// decides whether the target is painted. Returns 0 as soon as a stage fails and shows no message
// itself.
int C_SymmetricPatternDlg::BuildInto(C_Image* target, const C_Image* mask, bool previewOnly, bool fill) {
    UpdatePatternHandles();
    // Dropping the old scaled tile first keeps GetPatternImage from returning one that belongs to
    // earlier settings.
    m_scaledTile.Free();
    if (m_ctx.source == nullptr || target == nullptr)
        return 0;
    // The pixels come from the source and its own mask whatever the target is; the target and the
    // mask argument matter only for the fill.
    if (!m_tile.PasteTransformed(
            *m_ctx.source, GetWindowInt(GetDlgItem(IDC_SYMMETRIC_CENTRE_H)),
            GetWindowInt(GetDlgItem(IDC_SYMMETRIC_CENTRE_V)), GetWindowInt(GetDlgItem(IDC_SYMMETRIC_WIDTH)),
            GetWindowInt(GetDlgItem(IDC_SYMMETRIC_HEIGHT)), m_pAngle->GetValue(), m_ctx.mask, &m_sourceRect))
        return 0;
    if (previewOnly)
        return 1;
    int tw = 0, th = 0;
    m_tile.GetSize(tw, th);
    // Offsets are percentages of the tile's sides: 25 % of a width of 40 is 10 pixels. Negative
    // results are cut towards zero, so -25 % of 50 gives -12.
    const int offX = GetWindowInt(GetDlgItem(IDC_SYMMETRIC_OFFSET_H)) * tw / 100;
    const int offY = GetWindowInt(GetDlgItem(IDC_SYMMETRIC_OFFSET_V)) * th / 100;
    const SIZE scaled = ScaledTileSize(GetWindowInt(GetDlgItem(IDC_SYMMETRIC_SCALE)), tw, th);
    // Unscaled only when neither side changes: a side may keep its length
    // while the other one grows.
    if ((scaled.cx != tw || scaled.cy != th) &&
        !m_scaledTile.ResampleNearest(0, 0, tw, th, &m_tile, scaled.cx, scaled.cy, 0, 0))
        return 0;
    if (fill) {
        int w = 0, h = 0;
        target->GetSize(w, h);
        // The rectangle has the target's size but is moved against the offset: a width of 200 with
        // an offset of 10 runs from -10 to 190.
        const RECT rect{-offX, -offY, w - offX, h - offY};
        if (!target->SymmetricPattern(*GetPatternImage(), rect, mask))
            return 0;
    }
    return 1;
}

// Builds on the source and, on failure, shows the message and cancels the dialog. Callers
// therefore just return on 0. CallEngine goes to BuildInto directly and leaves failure to its own
// caller.
int C_SymmetricPatternDlg::BuildSymmetricPattern(bool previewOnly, bool fill) {
    if (BuildInto(m_ctx.source, m_ctx.mask, previewOnly, fill) != 0)
        return 1;
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    OnCancel();
    return 0;
}

int C_SymmetricPatternDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    return BuildInto(target, mask, false, true);
}

void C_SymmetricPatternDlg::InvalidatePattern() {
    m_pTileView->update();
    m_pPicker->update();
}

void C_SymmetricPatternDlg::RecomputePattern() {
    // Returning here also breaks the loop in which the angle button and its linked edit could call
    // back into this method.
    if (m_updating != 0)
        return;
    m_updating = 1;
    ResetThumbnails();
    m_pAngleButton->SetAngleDegrees(m_pAngle->GetValue());
    // The tile is always cut from the unchanged pixels; the view is not repainted.
    if (m_ctx.source != nullptr && m_ctx.work != nullptr)
        m_ctx.source->CopyBits(*m_ctx.work);
    // The source has just lost any earlier fill, so OnOK must not take it for finished.
    m_ctx.finalApplied = 0;
    if (BuildSymmetricPattern(true, false) != 0)
        InvalidatePattern();
    m_updating = 0;
}

void C_SymmetricPatternDlg::OnPickerNotify(int what) {
    // The centre from before the drag is the fixed point for the arm and angle cases below.
    const POINT centre = m_previous[kCentre];
    m_updating = 1;
    switch (what) {
        case kCentre: {
            const POINT p = m_handles[kCentre];
            const double width = m_fitted.right - m_fitted.left;
            const double height = m_fitted.bottom - m_fitted.top;
            if (width > 0 && height > 0) {
                // One row serves both axes, because the two centre rows share the range 0 to 100.
                // The position is the reverse of UpdatePatternHandles: x = 82 with left 22 and
                // width 120 gives 50.
                const ParamRow& hp = Param(IDC_SYMMETRIC_CENTRE_H);
                SetIntControl(IDC_SYMMETRIC_CENTRE_H,
                              ClickValue((p.x - m_fitted.left) / width * 100.0, hp.low, hp.high));
                SetIntControl(IDC_SYMMETRIC_CENTRE_V,
                              ClickValue((p.y - m_fitted.top) / height * 100.0, hp.low, hp.high));
            }
            break;
        }
        case kHeightHandle:
        case kWidthHandle: {
            const POINT p = m_handles[what];
            const POINT before = m_previous[what];
            // Only the part of the drag along the old arm counts, so moving sideways does not
            // change the size or the angle. With the centre at (82, 82) and the arm straight up, a
            // drag to (90, 58) has a length of 24 along it, which is 20 % of a side of 120.
            const Vector2 moved(p.x - centre.x, p.y - centre.y);
            const double along = moved.ProjectOnto(before.x - centre.x, before.y - centre.y).Length() * 100.0;
            const int side = what == kHeightHandle ? m_previewFit[3] : m_previewFit[2];
            const int editId = what == kHeightHandle ? IDC_SYMMETRIC_HEIGHT : IDC_SYMMETRIC_WIDTH;
            const ParamRow& range = Param(editId);
            if (side > 0)
                SetIntControl(editId, ClickValue(along / side, range.low, range.high));
            break;
        }
        // This code turns the pattern. A point straight above the centre gives atan2 = 90 and so
        // angle 0, one to the right gives 90. Below and to the right at 45 degrees it is -135 - 90
        // = -225, which wraps to 135.
        case kHandleCount + 2: {
            const POINT press = m_pPicker->GetPressPoint();
            const double px = press.x + m_dragOffset.x;
            const double py = press.y + m_dragOffset.y;
            const double angle =
                WrapAngle180(RadiansToDegrees(std::atan2(centre.y - py, centre.x - px)) - 90.0);
            m_pAngle->SetValue(angle);
            m_pAngleButton->SetAngleDegrees(angle);
            break;
        }
        default:  // press and release change nothing
            break;
    }
    m_updating = 0;
    // The handles are placed anew from the control values, so a dragged handle settles on the
    // position that the stored whole percentages or the angle stand for.
    RecomputePattern();
}

void C_SymmetricPatternDlg::PaintPicker(CDC& dc) {
    // The untouched thumbnail: the handles are drawn over the source.
    if (!DrawPreviewThumbnail(dc, m_pPicker, m_ctx, m_ctx.thumbOriginal, m_display))
        return;

    CPen pen;
    pen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    const POINT c = m_handles[kCentre];
    for (int end : {kHeightHandle, kWidthHandle}) {
        dc.MoveTo(c.x, c.y);
        dc.LineTo(m_handles[end].x, m_handles[end].y);
    }
    // The old pen goes back before the local one is destroyed, as GDI objects must not be deleted
    // while selected.
    dc.SelectObject(old);
    for (int i = 0; i < kHandleCount; ++i) {
        CBrush brush;
        // The grey square marks the height arm, so the two arms can be told apart at any angle.
        brush.CreateSolidBrush(i == kHeightHandle ? RGB(0x80, 0x80, 0x80) : RGB(0xFF, 0xFF, 0xFF));
        const POINT p = m_handles[i];
        dc.FillRect(RECT{p.x - kHandleReach, p.y - kHandleReach, p.x + kHandleReach, p.y + kHandleReach},
                    &brush);
    }
}

void C_SymmetricPatternDlg::PaintTile(CDC& dc) {
    if (m_tile.IsValid())
        m_tile.DrawInWindow(m_pTileView, &dc);
}

void C_SymmetricPatternDlg::OnPreview() {
    C_WaitCursor wait;
    // Without this a second preview would cut its tile from the already filled image.
    RestoreSource();
    m_ctx.sourceApplied = 1;
    m_ctx.finalApplied = 0;
    if (BuildSymmetricPattern(false, true) == 0)
        return;
    m_pTileView->update();
    RefreshView();
    // Set only after a successful fill, since OnOK closes the dialog without another build when it
    // finds this flag.
    m_ctx.finalApplied = 1;
}

void C_SymmetricPatternDlg::OnOK() {
    m_bNewImage = m_pSendToEditor->isChecked();
    if (m_bNewImage) {
        // The tile and the scaled tile are made; the source stays as it was.
        C_WaitCursor wait;
        RestoreSource();
        // Without the fill the source keeps its restored pixels, and the result is what
        // GetPatternImage returns.
        if (BuildSymmetricPattern(false, false) != 0)
            EndDialog(IDOK);
        return;
    }
    // The fill made by OnPreview is still in the source, so it is kept and not computed twice.
    if (m_ctx.finalApplied != 0) {
        EndDialog(IDOK);
        return;
    }
    C_WaitCursor wait;
    RestoreSource();
    // A failed build has already shown its message and cancelled the dialog, so IDOK must not
    // follow.
    if (BuildSymmetricPattern(false, true) == 0)
        return;
    RefreshView();
    EndDialog(IDOK);
}
