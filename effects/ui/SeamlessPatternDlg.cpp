/*
 * Cuts the chosen region out of the picture, scales it to a tile, blends the tile's edges and
 * covers the target with copies of it. BuildSeamlessTile uses the source image as scratch space
 * and puts it back from m_ctx.work, leaving its result in m_tile. CallEngine builds and then
 * fills, while FillWithTile lays down the tile built last. The three number edits are bound to
 * m_settings through a table; the choice between filling and a new image is moved to and from the
 * record by hand.
 */
#include "effects/ui/SeamlessPatternDlg.h"

#include <cstddef>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"

using namespace preview_family;

// The scale control stops at 5 % though stored scales down to 1 % load.
constexpr int kMinScaleShown = 5;

// The controls bound to the settings record.
constexpr C_OptionControl kSeamlessPatternControls[] = {
    {IDC_SEAMLESS_SCALE, offsetof(SeamlessPatternEffectOptions, scalePercent), kMinScaleShown, 100},
    {IDC_SEAMLESS_HORIZONTAL, offsetof(SeamlessPatternEffectOptions, horizontalBlendPercent)},
    {IDC_SEAMLESS_VERTICAL, offsetof(SeamlessPatternEffectOptions, verticalBlendPercent)},
};

C_SeamlessPatternDlg::C_SeamlessPatternDlg(QWidget* parent)
    : C_EffectDlgBase(IDD_SEAMLESS_PATTERN, EffectVariant::D, parent) {
    setWindowTitle(QStringLiteral("Seamless Pattern effect"));

    // The edits compute nothing: only Preview and OK build the tile.
    auto* settings = new QGroupBox(QStringLiteral("Pattern Settings"), this);
    auto* grid = new QGridLayout(settings);
    // One row for each number edit. The last two columns point at the members that receive the
    // created controls, so a new setting needs a row here and an entry in the control table.
    const struct {
        const char* label;
        int editId;
        int spinId;
        C_IntEdit** edit;
        C_SpinSliderCtrl** spin;
    } rows[] = {
        {"&Scale (%):", IDC_SEAMLESS_SCALE, IDC_SEAMLESS_SCALE_SPIN, &m_pScale, &m_pScaleSpin},
        {"&Horizontal blend (%):", IDC_SEAMLESS_HORIZONTAL, IDC_SEAMLESS_HORIZONTAL_SPIN, &m_pHorizontal,
         &m_pHorizontalSpin},
        {"&Vertical blend (%):", IDC_SEAMLESS_VERTICAL, IDC_SEAMLESS_VERTICAL_SPIN, &m_pVertical,
         &m_pVerticalSpin},
    };
    int row = 0;
    for (const auto& r : rows) {
        const SpinEditField field = AddSpinEdit(settings, r.editId, r.spinId, {});
        auto* text = new QLabel(QString::fromUtf8(r.label), settings);
        // The & letter in a label moves the focus through its buddy. S, H, V, F and C are in use
        // in this dialog and have to stay distinct.
        text->setBuddy(field.edit);
        grid->addWidget(text, row, 0);
        grid->addWidget(field.box, row, 1);
        *r.edit = field.edit;
        *r.spin = field.spin;
        ++row;
    }
    Params()->addWidget(settings, 0, 0, 1, 2);

    auto* choice = new QGroupBox(QStringLiteral("When you press OK"), this);
    auto* column = new QVBoxLayout(choice);
    auto* group = new QButtonGroup(this);
    m_pFill = new QRadioButton(QStringLiteral("&Fill the active layer/selection"), choice);
    SetDlgCtrlID(m_pFill, IDC_SEAMLESS_FILL);
    m_pNewImage = new QRadioButton(QStringLiteral("&Create a new image"), choice);
    SetDlgCtrlID(m_pNewImage, IDC_SEAMLESS_NEW_IMAGE);
    for (QRadioButton* radio : {m_pFill, m_pNewImage}) {
        group->addButton(radio);
        column->addWidget(radio);
    }
    Params()->addWidget(choice, 1, 0, 1, 2);
    // Comes after the loop because the table names the controls by id. The radio buttons are not
    // in the table.
    BindOptions(&m_settings, kSeamlessPatternControls);
}

// Rounds to the nearest pixel with exact halves going down: 10 % of 256 is (2560 + 49) / 100 = 26,
// and 50 % of 101 is 50. The minimum of 1 keeps a small region from giving an empty tile: 5 % of 5
// would be 0.
int C_SeamlessPatternDlg::TileSide(int scalePercent, int regionSide) {
    return std::max(1, (scalePercent * regionSide + 49) / 100);
}

int C_SeamlessPatternDlg::BuildSeamlessTile() {
    C_Image* source = m_ctx.source;
    C_Image* work = m_ctx.work;
    if (source == nullptr || work == nullptr)
        return 0;
    // An earlier preview may have changed the source, so the tile is cut from the pixels kept in
    // work.
    source->CopyBits(*work);
    RefreshView();

    const RECT region = GetSourceRect();
    const int regionWidth = region.right - region.left;
    const int regionHeight = region.bottom - region.top;
    const int scale = GetWindowInt(m_pScale);
    const int tileWidth = TileSide(scale, regionWidth);
    const int tileHeight = TileSide(scale, regionHeight);
    if (m_ctx.mask != nullptr) {
        // Outside the selection the tile shows the background colour.
        source->CopyBits(*work);
        source->FillRectMasked(0, m_ctx.mask, 1, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    }
    // Stays 0 if the region is empty or the resampling fails. TileSide returns at least 1 even for
    // an empty region, so the region has to be tested itself.
    int made = 0;
    if (regionWidth > 0 && regionHeight > 0 &&
        m_tile.Resample(0, region.left, region.top, regionWidth, regionHeight, source, tileWidth, tileHeight,
                        FALSE))
        made = m_tile.SeamlessPattern(GetWindowInt(m_pHorizontal), GetWindowInt(m_pVertical));

    // Runs after a failure too, so the masked fill does not remain in the source.
    source->CopyBits(*work);
    RefreshView();
    return made != 0 ? 1 : 0;
}

void C_SeamlessPatternDlg::FillWithTile() {
    // Does nothing until a tile exists, since this method does not build one.
    if (m_ctx.source == nullptr || !m_tile.IsValid())
        return;
    int w = 0, h = 0;
    m_ctx.source->GetSize(w, h);
    m_ctx.source->TileFill(0, 0, 0, 0, w, h, m_tile, m_ctx.mask);
}

int C_SeamlessPatternDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    // The tile is rebuilt on each run so that it matches the edits. This has to precede the fill,
    // because building ends by restoring the source and would wipe a fill already made there.
    if (BuildSeamlessTile() == 0)
        return 0;
    int w = 0, h = 0;
    target->GetSize(w, h);
    target->TileFill(0, 0, 0, 0, w, h, m_tile, mask);
    return 1;
}

void C_SeamlessPatternDlg::PutSettings() {
    // The base goes first, and okAction is read from the record after it. A value other than 0
    // selects the new image.
    C_EffectDlgBase::PutSettings();
    (m_settings.okAction != 0 ? m_pNewImage : m_pFill)->setChecked(true);
}

void C_SeamlessPatternDlg::SaveSettings() {
    GetOptionBinding().Take();
    // Set before Save, or the previous choice would be stored.
    m_settings.okAction = m_pNewImage->isChecked() ? 1 : 0;
    GetOptionBinding().Save();
}
