// The piece transitions: Puzzled (jigsaw pieces turning from the effect
// picture into the new one, one at a time) and Tetris (polyomino pieces of
// the new picture falling into place, then a fade over what they left).

#include <algorithm>
#include <iterator>
#include <memory>

#include "objects/CompoundPath.h"
#include "platform/gdi/DC.h"
#include "slideshow/CellGrid.h"
#include "slideshow/PieceBoard.h"
#include "slideshow/Polyomino.h"
#include "slideshow/SlideShowEngine.h"

namespace {

// Puzzled: pieces along the longer side, their outline pen and its mask value.
constexpr int kJigsawCount = 9;
constexpr int kPieceOutlinePen = 3;
constexpr int kPieceOutlineMaskValue = 255;
constexpr COLORREF kPieceWhite = 0xFFFFFF;
constexpr COLORREF kPieceBlack = 0x000000;
// Shuffle passes over the piece order, per piece.
constexpr int kOrderShufflePasses = 4;

// Tetris: the grid (cells along the shorter side, least count, cell sizes)
// and the closing fade.
constexpr int kTetrisCells = 20;
constexpr int kTetrisLeastCells = 8;
constexpr int kTetrisSmallestCell = 20;
constexpr int kTetrisLargestCell = 50;
constexpr int kTetrisFadeSteps = 25;

struct TetrisPieceTable {
    const char* const* table;
    bool expanded;
    int period;
};
const TetrisPieceTable kTetrisSets[] = {
    {TetrominoTable, false, 30},
    {PentominoTable, false, 35},
    {HexominoTable, true, 35},
    {HeptominoTable, true, 35},
};
constexpr int kTetrisSetCount = static_cast<int>(std::size(kTetrisSets));

bool RectsOverlap(const RECT& a, const RECT& b) {
    return !IsEmptyRect(IntersectRects(a, b));
}

// The area both images cover: steps never reach past either.
CRect SharedArea(const C_Image& a, const C_Image& b) {
    int aw = 0, ah = 0, bw = 0, bh = 0;
    if (a.IsValid())
        a.GetSize(aw, ah);
    if (b.IsValid())
        b.GetSize(bw, bh);
    return CRect(0, 0, std::min(aw, bw), std::min(ah, bh));
}

}  // namespace

bool SlideShowEngine::PreparePuzzled() {
    TransitionState& t = m_tr;
    int width = 0, height = 0;
    if (!m_work.IsValid())
        return false;
    m_work.GetSize(width, height);
    if (!t.mask.CreateGrey(width, height))
        return false;
    t.jigsaw = std::make_unique<C_CompoundPath>();
    int colsRows[2] = {0, 0};
    t.pieceRects = t.jigsaw->BuildJigsawPieces(width, height, kJigsawCount, colsRows, TRUE, TRUE);
    if (!t.pieceRects)
        return false;
    t.pieceColumns = colsRows[0];
    t.pieceRows = colsRows[1];
    const int pieces = t.pieceColumns * t.pieceRows;

    LONG widest = 0, tallest = 0;
    for (int i = 0; i < pieces; ++i) {
        // The bounds end on the outline's last points: one more column and
        // row take them in, or the picture's last column and row (where the
        // outer outline runs) would never be revealed.
        t.pieceRects[i].right = std::min<LONG>(t.pieceRects[i].right + 1, width);
        t.pieceRects[i].bottom = std::min<LONG>(t.pieceRects[i].bottom + 1, height);
        widest = std::max(widest, t.pieceRects[i].right - t.pieceRects[i].left);
        tallest = std::max(tallest, t.pieceRects[i].bottom - t.pieceRects[i].top);
    }
    t.hasPieceMask = widest > 0 && tallest > 0 && t.pieceMask.CreateGrey(widest, tallest);
    t.end = 2 * pieces - 1;

    t.pieceOrder.resize(static_cast<size_t>(pieces));
    for (int i = 0; i < pieces; ++i)
        t.pieceOrder[static_cast<size_t>(i)] = i;
    for (int i = 0; i < kOrderShufflePasses * pieces; ++i)
        std::swap(t.pieceOrder[static_cast<size_t>(m_random.Next(pieces))],
                  t.pieceOrder[static_cast<size_t>(i % pieces)]);
    t.currentPiece = 0;

    ApplyEffect();
    m_slowStep = 0;

    // The outline colour: white when the effect sequence's entry at its
    // position is even, else black or white with equal chance.
    t.pieceColor = kPieceWhite;
    if (!m_effectSequence.empty()) {
        const int at = std::clamp(m_effectSequencePos, 0, static_cast<int>(m_effectSequence.size()) - 1);
        if (m_effectSequence[static_cast<size_t>(at)] % 2 != 0)
            t.pieceColor = m_random.Next(2) ? kPieceWhite : kPieceBlack;
    }
    if (!t.jigsaw->StrokeToImage(0, 0, &m_work, &t.mask, t.pieceColor, kPieceOutlineMaskValue,
                                 kPieceOutlinePen, 0))
        return false;

    // Each step redraws only its piece.
    t.partialRedraw = true;
    t.changedRect = t.previousChangedRect = RECT{};
    return true;
}

bool SlideShowEngine::StepPuzzled() {
    TransitionState& t = m_tr;
    const int pieces = t.pieceColumns * t.pieceRows;
    const int index = t.position / 2;
    t.previousChangedRect = RECT{};
    t.changedRect = RECT{};
    if (!m_pCurrent)
        return true;
    const CRect whole = SharedArea(m_work, *m_pCurrent);
    if (!t.jigsaw || !t.pieceRects || index < 0 || index >= pieces ||
        static_cast<int>(t.pieceOrder.size()) != pieces)
        return t.position >= t.end;
    t.currentPiece = index;
    const int piece = t.pieceOrder[static_cast<size_t>(index)];
    const CRect rect = IntersectRects(t.pieceRects[piece], whole);
    const bool reveal = t.position % 2 != 0;

    // The piece's shape, at the rectangle's origin in the piece mask, else at
    // picture coordinates in the mask image; filled on the even step, which
    // inverts the piece, and used again by the odd one, which reveals it.
    C_Image* shape = t.hasPieceMask ? &t.pieceMask : &t.mask;
    const POINT origin = t.hasPieceMask ? POINT{rect.left, rect.top} : POINT{0, 0};
    bool filled = !rect.IsRectEmpty() && shape->IsValid();
    if (filled && !reveal)
        filled = t.jigsaw->FillSubPathToImage(piece, origin.x, origin.y, shape, ALTERNATE, TRUE) != FALSE;
    if (!filled) {
        m_work.CopyRectFrom(0, 0, whole.Width(), whole.Height(), *m_pCurrent, 0, 0);
        t.changedRect = whole;
        return t.position >= t.end;
    }

    int shapeWidth = 0, shapeHeight = 0;
    shape->GetSize(shapeWidth, shapeHeight);
    for (int y = rect.top; y < rect.bottom; ++y) {
        const int my = y - origin.y;
        if (my < 0 || my >= shapeHeight)
            continue;
        for (int x = rect.left; x < rect.right; ++x) {
            const int mx = x - origin.x;
            if (mx < 0 || mx >= shapeWidth || *shape->GetPixelAddress(mx, my) == 0)
                continue;
            const BYTE* from = m_pCurrent->GetPixelAddress(x, y);
            BYTE* to = m_work.GetPixelAddress(x, y);
            for (int c = 0; c < 3; ++c)
                to[c] = reveal ? from[c] : static_cast<BYTE>(255 - from[c]);
        }
    }
    t.changedRect = rect;
    if (t.position < t.end)
        return false;
    // The thick outline also covers pixels between pieces that no fill
    // reaches: the last step shows the whole picture.
    m_work.CopyRectFrom(0, 0, whole.Width(), whole.Height(), *m_pCurrent, 0, 0);
    t.changedRect = whole;
    return true;
}

bool SlideShowEngine::SetUpTetris() {
    TransitionState& t = m_tr;
    const int s = std::clamp(m_tetrisSetCounter, 0, kTetrisSetCount - 1);
    if (++m_tetrisSetCounter >= kTetrisSetCount)
        m_tetrisSetCounter = 0;
    const TetrisPieceTable& set = kTetrisSets[s];
    t.tetrisPeriod = set.period;

    t.tetrisGrid = std::make_unique<CellGrid>(m_pictureWidth, m_pictureHeight, kTetrisCells,
                                              kTetrisLeastCells, kTetrisSmallestCell, kTetrisLargestCell);
    if (!t.tetrisGrid->IsValid())
        return false;
    t.pieceSet = std::make_unique<PieceSet>(set.table, set.expanded);
    if (t.pieceSet->Count() < 1)
        return false;
    t.board =
        std::make_unique<PieceBoard>(t.tetrisGrid->Columns(), t.tetrisGrid->Rows(), t.pieceSet->MaxExtent());
    if (!t.board->IsValid())
        return false;
    t.solution = std::make_unique<PieceSolution>(*t.board, *t.pieceSet);
    // Nothing to let fall: another transition plays.
    if (t.solution->Count() < 1)
        return false;
    t.currentPlacement = 0;
    t.piecePhase = 0;
    t.placedArea = RECT{};
    t.tetrisFading = false;
    t.fadeStart = 0;
    return true;
}

bool SlideShowEngine::PrepareTetris() {
    TransitionState& t = m_tr;
    if (!t.solution || !t.pieceSet || !t.tetrisGrid || !t.backup.Copy(m_pCurrent))
        return false;
    // No effect: the pieces fall onto black.
    m_work.ClearBits();
    m_slowStep = 0;
    t.partialRedraw = true;
    t.changedRect = t.previousChangedRect = RECT{};
    StepTetris();
    return true;
}

bool SlideShowEngine::StepTetris() {
    TransitionState& t = m_tr;
    if (!m_pCurrent || !t.solution || !t.pieceSet || !t.tetrisGrid)
        return true;
    const CRect whole = SharedArea(m_work, *m_pCurrent);

    if (t.currentPlacement >= t.solution->Count()) {
        if (!t.tetrisFading) {
            if (!t.backup.Copy(&m_work)) {
                // Without the copy to fade from, the new picture comes at once.
                m_work.CopyRectFrom(0, 0, whole.Width(), whole.Height(), *m_pCurrent, 0, 0);
                t.previousChangedRect = RECT{};
                t.changedRect = whole;
                return true;
            }
            t.tetrisFading = true;
            t.fadeStart = t.position;
            t.end = t.position + kTetrisFadeSteps;
        }
        if (!BlendBackupIntoWork((t.position - t.fadeStart) * 255 / kTetrisFadeSteps))
            m_work.CopyRectFrom(0, 0, whole.Width(), whole.Height(), *m_pCurrent, 0, 0);
        t.previousChangedRect = RECT{};
        t.changedRect = whole;
        return t.position >= t.end;
    }

    // Where the piece stands now: shown by the step before, unless it is new.
    const RECT shown = t.piecePhase > 0 ? t.changedRect : RECT{};
    t.previousChangedRect = RECT{};
    PiecePlacement* placement = t.solution->GetAt(t.currentPlacement);
    C_Image picture;
    C_Image mask;
    if (!placement || !placement->BuildImages(*t.pieceSet, &picture, mask, *t.tetrisGrid)) {
        // A piece that cannot be drawn is left to the closing fade.
        if (!IsEmptyRect(shown)) {
            m_work.FillRectRgb(0, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top);
            t.previousChangedRect = shown;
        }
        t.changedRect = RECT{};
        ++t.currentPlacement;
        t.piecePhase = 0;
        return false;
    }
    const CRect target = IntersectRects(placement->GetPixelRect(), whole);
    const int pieceWidth = target.Width();
    const int pieceHeight = target.Height();
    picture.PasteThroughMask(*m_pCurrent, &mask, 0, 0, target.left, target.top, pieceWidth, pieceHeight,
                             false);

    const int centreLeft = (whole.Width() - pieceWidth) / 2;
    const CRect topCentre(centreLeft, 0, centreLeft + pieceWidth, pieceHeight);
    const CRect columnTop(target.left, 0, target.right, pieceHeight);
    int phase = t.piecePhase;
    if (phase == 0 && RectsOverlap(topCentre, t.placedArea))
        phase = 2;
    if (phase == 1 && RectsOverlap(columnTop, t.placedArea))
        phase = 2;

    const auto remove = [&](const RECT& r) {
        const RECT clipped = IntersectRects(r, whole);
        if (IsEmptyRect(clipped))
            return;
        m_work.FillRectRgb(0, clipped.left, clipped.top, clipped.right - clipped.left,
                           clipped.bottom - clipped.top);
        t.previousChangedRect = clipped;
    };
    const auto show = [&](const CRect& at) {
        m_work.PasteThroughMask(picture, &mask, at.left, at.top, 0, 0, pieceWidth, pieceHeight, true);
        t.changedRect = IntersectRects(at, whole);
    };
    if (phase == 0) {
        show(topCentre);
        t.piecePhase = 1;
    } else if (phase == 1) {
        remove(shown);
        show(columnTop);
        t.piecePhase = 2;
    } else {
        // It leaves the place it was shown in, which may be the top centre
        // when the column's top was skipped; never over placed pieces.
        if (!RectsOverlap(shown, t.placedArea))
            remove(shown);
        show(target);
        CRect placed;
        placed.UnionRect(t.placedArea, target);
        t.placedArea = placed;
        ++t.currentPlacement;
        t.piecePhase = 0;
    }
    return false;
}
