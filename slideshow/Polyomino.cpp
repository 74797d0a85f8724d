/*
 * Turns text rows into piece grids, derives their rotations and landing data, and draws the mask
 * of a piece at a board position. The PieceSet constructor walks its table through AddPiece, which
 * loads a piece, appends quarter turns until a shape recurs, and then marks support cells and the
 * bottom run; an expanded table needs only the run. That order matters, since both results depend
 * on which side is down. Render leaves its pixel rectangle in the piece, where the next call
 * replaces it.
 */
#include "slideshow/Polyomino.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "image/Buttonize.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "paint/GradientModel.h"
#include "slideshow/CellGrid.h"

namespace {

// The piece list grows this many entries at a time.
constexpr size_t kPieceListGrowth = 10;
// A quarter turn at most three times before the piece is back.
constexpr int kMaxTurns = 4;
// The bevel of a piece's mask: a light grey stop and border widths in percent.
constexpr COLORREF kBevelColor = RGB(192, 192, 192);
constexpr int kBevelMidpoint = 50;
constexpr int kBevelPercent = 1;
// The mask's white area shrinks this far when the piece is contracted.
constexpr int kContractPixels = 2;
constexpr BYTE kMaskWhite = 255;

}  // namespace

void Polyomino::LoadRows(const char* const* rows) {
    int height = 0;
    int width = 0;
    while (rows[height] != nullptr) {
        width = std::max(width, static_cast<int>(std::strlen(rows[height])));
        ++height;
    }
    m_bottomRunLength = 0;
    m_bottomRunColumn = 0;
    m_pixelRect = {0, 0, 0, 0};
    if (!Allocate(width, height, 0))
        return;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; rows[y][x] != '\0'; ++x) {
            // Characters other than X and 0 write nothing, and a short row ends at its own
            // terminator, before the full width.
            if (rows[y][x] == 'X')
                Set(x, y, POLYOMINO_PIECE);
            else if (rows[y][x] == '0')
                Set(x, y, POLYOMINO_SUPPORT);
        }
    }
}

std::unique_ptr<Polyomino> Polyomino::Rotated() const {
    std::unique_ptr<Polyomino> turned(new (std::nothrow) Polyomino);
    if (!turned)
        return nullptr;
    const int w = Width(), h = Height();
    if (!turned->Allocate(h, w, 0))
        return nullptr;
    // A counterclockwise turn: in a box 3 wide and 2 high the top right cell (2, 0) moves to (0,
    // 0). The bottom run is not carried over and must be found anew.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            turned->Set(y, w - 1 - x, Get(x, y));
    }
    return turned;
}

bool Polyomino::SameShape(const Polyomino& other) const {
    if (Width() != other.Width() || Height() != other.Height())
        return false;
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            if ((Get(x, y) == POLYOMINO_PIECE) != (other.Get(x, y) == POLYOMINO_PIECE))
                return false;
        }
    }
    return true;
}

// Goes down each column and turns free cells below a piece cell into support cells. In "XXX" over
// " X " both lower corners become support, while the pocket of "X X" over "XXX" is open at the top
// and stays free.
void Polyomino::MarkSupportCells() {
    for (int x = 0; x < Width(); ++x) {
        bool pieceAbove = false;
        for (int y = 0; y < Height(); ++y) {
            const BYTE cell = Get(x, y);
            if (cell == POLYOMINO_PIECE)
                pieceAbove = true;
            else if (cell == POLYOMINO_FREE && pieceAbove)
                Set(x, y, POLYOMINO_SUPPORT);
        }
    }
    FindBottomRun();
}

// Scans from the right and stops at the first gap after a piece cell, so a bottom row "X X" yields
// the right cell alone: length 1, column 2. "XX " yields length 2, column 0.
void Polyomino::FindBottomRun() {
    m_bottomRunLength = 0;
    m_bottomRunColumn = 0;
    const int bottom = Height() - 1;
    for (int x = Width() - 1; x >= 0; --x) {
        if (Get(x, bottom) == POLYOMINO_PIECE) {
            ++m_bottomRunLength;
            m_bottomRunColumn = x;
        } else if (m_bottomRunLength > 0) {
            break;
        }
    }
}

bool Polyomino::Render(C_Image* picture, C_Image& mask, const CellGrid& grid, int column, int row,
                       bool contract) {
    // The rectangle spans the box with its free cells, but only the rows inside the picture: with
    // row -2 the first two are left out.
    CRect bounds;
    for (int y = 0; y < Height(); ++y) {
        if (row + y < 0)
            continue;
        for (int x = 0; x < Width(); ++x)
            bounds.UnionRect(bounds, grid.CellRect(column + x, row + y));
    }
    m_pixelRect = bounds;

    if (picture != nullptr && !picture->Create(bounds.Width(), bounds.Height(), true, nullptr, 0))
        return false;
    if (!mask.CreateGrey(bounds.Width(), bounds.Height()))
        return false;

    C_GradientStopArray stopArray;
    stopArray.Add(kBevelColor, 2, 0, kBevelMidpoint);
    C_GradientStops bevelStops;
    stopArray.ToStops(bevelStops);
    C_GradientStops defaultStops;
    stopArray.SetDefault(defaultStops);
    mask.SetForegroundIndex(kMaskWhite);

    // Opaque edges; split, not inverted and one repeat as the record starts.
    const ButtonizeSettings bevel{.transparent = 0, .edgeWidth = kBevelPercent, .edgeHeight = kBevelPercent};
    for (int y = 0; y < Height(); ++y) {
        if (row + y < 0)
            continue;
        for (int x = 0; x < Width(); ++x) {
            if (Get(x, y) != POLYOMINO_PIECE)
                continue;
            CRect cell = grid.CellRect(column + x, row + y);
            if (cell.IsRectEmpty())
                continue;
            cell.OffsetRect(-bounds.left, -bounds.top);
            mask.FillRectWithColor(0, cell.left, cell.top, cell.Width(), cell.Height());
            mask.FillRectBorderGradient(bevel, &cell, &bevelStops, &defaultStops);
        }
    }
    // Contracting waits until all cells are drawn, so it works on the finished mask and not on
    // each square.
    if (contract)
        mask.ExpandContractMaskBy(-kContractPixels, 0);
    return true;
}

PieceSet::PieceSet(const char* const* table, bool expanded) {
    if (table == nullptr)
        return;
    const char* const* at = table;
    while (*at != nullptr) {
        const int read = AddPiece(at, expanded);
        // The extra 1 steps over the null that ends the piece: "XX", "XX", null moves on by 3.
        // Another null in that place ends the table.
        at += read + 1;
    }
}

bool PieceSet::Append(std::unique_ptr<Polyomino> piece) {
    if (!piece)
        return false;
    try {
        if (m_pieces.size() == m_pieces.capacity())
            m_pieces.reserve(m_pieces.size() + kPieceListGrowth);
        m_pieces.push_back(std::move(piece));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int PieceSet::AddPiece(const char* const* rows, bool expanded) {
    const size_t first = m_pieces.size();
    std::unique_ptr<Polyomino> piece(new (std::nothrow) Polyomino);
    if (piece)
        piece->LoadRows(rows);
    int read = 0;
    while (rows[read] != nullptr)
        ++read;
    // The row count is returned even when the piece is lost, which keeps the table walk in step.
    if (!Append(std::move(piece)))
        return read;

    if (expanded) {
        Polyomino& loaded = *m_pieces.back();
        loaded.FindBottomRun();
        m_maxExtent = std::max(m_maxExtent, loaded.LargerSide());
        return read;
    }
    // Turns are compared with this piece's own orientations only. A square recurs at once and
    // keeps 1, a straight bar keeps 2, and a T keeps 4, its fourth turn giving the first shape
    // back.
    for (int turn = 0; turn < kMaxTurns; ++turn) {
        std::unique_ptr<Polyomino> turned = m_pieces.back()->Rotated();
        if (!turned)
            break;
        bool seen = false;
        for (size_t i = first; i < m_pieces.size() && !seen; ++i)
            seen = m_pieces[i]->SameShape(*turned);
        if (seen || !Append(std::move(turned)))
            break;
    }
    // Support cells wait until all turns are made, because Rotated copies each cell value and
    // would carry them to places no longer below a piece.
    for (size_t i = first; i < m_pieces.size(); ++i) {
        m_maxExtent = std::max(m_maxExtent, m_pieces[i]->LargerSide());
        m_pieces[i]->MarkSupportCells();
    }
    return read;
}

const Polyomino* PieceSet::GetAt(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_pieces[static_cast<size_t>(index)].get();
}

Polyomino* PieceSet::GetAt(int index) {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_pieces[static_cast<size_t>(index)].get();
}
