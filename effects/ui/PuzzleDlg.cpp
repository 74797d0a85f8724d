/*
 * Strokes jigsaw outlines over an image, using settings taken afresh from the dialog's controls on
 * each run. The constructor builds the controls and binds them by id to the settings record.
 * CallEngine passes the target to ApplyPuzzle, which copies the controls into the record, lowers
 * the piece count until the grid fits, builds the outlines and strokes them through a mask made
 * for the target.
 */
#include "effects/ui/PuzzleDlg.h"

#include <cstddef>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <memory>

#include "common/ui/ColorSwatch.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"
#include "objects/CompoundPath.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kPuzzleControls[] = {
    {IDC_PUZZLE_PIECES, offsetof(PuzzleEffectOptions, maxDimension)},
    {IDC_PUZZLE_CONNECTORS, offsetof(PuzzleEffectOptions, randomConnectors)},
    {IDC_PUZZLE_EDGES, offsetof(PuzzleEffectOptions, randomEdges)},
    {IDC_PUZZLE_COLOR, offsetof(PuzzleEffectOptions, strokeColor)},
    {IDC_PUZZLE_THICKNESS, offsetof(PuzzleEffectOptions, strokeThickness)},
};

// The two edits go to grid rows 0 and 4 through AddIntEdit; the check boxes and the colour are
// placed by hand in rows 1 to 3, so a new row means renumbering both kinds.
C_PuzzleDlg::C_PuzzleDlg(QWidget* parent) : C_EffectDlgBase(IDD_PUZZLE, EffectVariant::B, parent) {
    setWindowTitle(QStringLiteral("Puzzle effect"));
    m_pPieces = AddIntEdit(0, "&Max dimension:", IDC_PUZZLE_PIECES, IDC_PUZZLE_PIECES_SPIN);
    m_pConnectors = AddCheck(this, IDC_PUZZLE_CONNECTORS, "Random C&onnectors");
    m_pEdges = AddCheck(this, IDC_PUZZLE_EDGES, "Random &Edges");
    Params()->addWidget(m_pConnectors, 1, 0, 1, 2);
    Params()->addWidget(m_pEdges, 2, 0, 1, 2);
    m_pColor = new C_ColorSwatchCtrl(this);
    SetDlgCtrlID(m_pColor, IDC_PUZZLE_COLOR);
    m_pColor->setFixedSize(40, 20);
    auto* colorLabel = new QLabel(QStringLiteral("Stroke &color:"), this);
    // The label's mnemonic moves the focus to the swatch.
    colorLabel->setBuddy(m_pColor);
    Params()->addWidget(colorLabel, 3, 0);
    Params()->addWidget(m_pColor, 3, 1);
    m_pThickness = AddIntEdit(4, "Stroke &thickness:", IDC_PUZZLE_THICKNESS, IDC_PUZZLE_THICKNESS_SPIN);
    WatchButton(m_pConnectors);
    WatchButton(m_pEdges);
    // A click on the preview is taken and changes nothing: a recomputation
    // would cut a new layout.
    OnMessage(UM_EFFECT_PREVIEW_CLICK, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    // The table names the controls by id, so the binding comes after all five are made.
    BindOptions(&m_settings, kPuzzleControls);
}

void C_PuzzleDlg::ReadControls() {
    GetOptionBinding().Take();
}

bool C_PuzzleDlg::ApplyPuzzle(C_Image* target, const C_Image*, bool onThumbnail) {
    m_ctx.finalApplied = 0;
    // Comes before any use of m_settings, which otherwise could hold values older than the
    // controls.
    ReadControls();
    if (target == nullptr || !target->IsValid())
        return false;
    int width = 0, height = 0;
    target->GetSize(width, height);
    // Fewer pieces where the chosen count would leave cells under 2 pixels;
    // nothing at all where not even one piece fits.
    int count = m_settings.maxDimension;
    // The null argument asks only whether the grid fits. With 15 chosen and room for 9, the loop
    // steps down six times and stops at 9.
    while (count > 0 && !C_CompoundPath::GetJigsawGrid(width, height, count, nullptr))
        --count;
    // Success with the target untouched, so a tiny image is not reported as a failure.
    if (count == 0)
        return true;
    C_CompoundPath path;
    C_Image strokeMask;
    if (!strokeMask.CreateMaskFor(*target, 0, 0))
        return false;
    int colsRows[2] = {0, 0};
    if (!path.BuildJigsawPieces(width, height, count, colsRows, m_settings.randomConnectors,
                                m_settings.randomEdges))
        return false;
    // A chosen thickness of 4 stays 4 on the image and becomes 1 on the thumbnail.
    const int thickness = onThumbnail ? 1 : m_settings.strokeThickness;
    return path.StrokeToImage(0, 0, target, &strokeMask, m_settings.strokeColor, 255, thickness, 0) != FALSE;
}

// The thumbnail is recognised by its address, not its size. The rectangle and the last argument
// are not used, so the whole target is stroked each time.
int C_PuzzleDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    return ApplyPuzzle(target, mask, target == m_ctx.thumb) ? 1 : 0;
}
