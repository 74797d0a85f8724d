// Jigsaw puzzle pieces: a grid of closed 16-node sub-paths whose inner sides
// carry tabs, each side shared exactly with the neighbour across it.

#include <algorithm>
#include <new>
#include <utility>

#include "common/Random.h"
#include "objects/CompoundPath.h"

namespace {

// Cuts a width by height area into a grid of pieces, each a closed 16-node outline running up the
// left side, along the top, down the right and back along the bottom. Nodes 0, 4, 8 and 12 are the
// corners, and the three after each lie on the side that starts there. Pieces are made row by row:
// each one shapes its right and bottom sides and copies its left and top from neighbours already
// made, so shared sides match exactly. The path is replaced only after the last piece has
// succeeded.
constexpr int kNodesPerPiece = 16;
// Applies to the shortened last column and row as well as to the ordinary cells.
constexpr int kMinCell = 2;

// Handles are offsets from the node, so the default zeros make a corner with straight sides. The
// node's state is left alone.
void SetNode(C_BezierNode& n, LONG x, LONG y, C_NodeOffset in = {0, 0}, C_NodeOffset out = {0, 0}) {
    n.x = x;
    n.y = y;
    n.in = in;
    n.out = out;
}

// A node of the neighbour's side, traced the other way round.
void CopyReversed(C_BezierNode& to, const C_BezierNode& from, bool swapHandles) {
    // Travelling the side backwards turns the handle that led out of a node into the one that
    // leads in. Without the swap the tab's curve would differ from the neighbour's.
    to = from;
    if (swapHandles) {
        std::swap(to.in, to.out);
    }
}

}  // namespace

BOOL C_CompoundPath::GetJigsawGrid(int width, int height, int count, int* colsRows) {
    // Since count is at most the longer side, the cell size divided by below is at least 1.
    if (width < 1 || height < 1 || count < 1 || count > std::max(width, height)) {
        return FALSE;
    }
    int columns = 0;
    int rows = 0;
    if (width < height) {
        rows = count;
        // The count goes along the longer side, and the other follows from the cell size to keep
        // cells near square: 300 by 200 with count 6 gives 300 / 6 = 50 and so 200 / 50 = 4 rows.
        columns = width / (height / count);
    } else {
        columns = count;
        rows = height / (width / count);
    }
    // An area shorter than one cell gives 0: 100 by 10 with count 2 has cells 50 wide and 10 / 50
    // = 0 rows, raised to 1.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const int cellW = width / columns;
    const int cellH = height / rows;
    // The last column takes the division's remainder, less 1 so that its edge falls on the last
    // pixel: width 103 in 10 columns gives cells of 10 and a last one of 103 - 90 - 1 = 12, ending
    // at 102.
    const int lastW = width - (columns - 1) * cellW - 1;
    const int lastH = height - (rows - 1) * cellH - 1;
    if (std::min({cellW, cellH, lastW, lastH}) < kMinCell) {
        return FALSE;
    }
    if (colsRows) {
        colsRows[0] = columns;
        colsRows[1] = rows;
    }
    return TRUE;
}

// Returns one bounding rectangle per piece, row by row, in the same order as the sub-paths from
// the head. Null means failure, with the path and colsRows untouched.
std::unique_ptr<RECT[]> C_CompoundPath::BuildJigsawPieces(int width, int height, int count, int* colsRows,
                                                          BOOL jitter, BOOL randomTabs) {
    int grid[2] = {0, 0};
    if (!GetJigsawGrid(width, height, count, grid)) {
        return nullptr;
    }
    SeedRandomFromClock();
    const int columns = grid[0];
    const int rows = grid[1];
    const size_t total = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::unique_ptr<RECT[]> rects(new (std::nothrow) RECT[total]);
    // The pieces are made aside, so the path stays as it was when memory runs out.
    std::unique_ptr<std::unique_ptr<C_BezierPath>[]> pieces(new (std::nothrow)
                                                                std::unique_ptr<C_BezierPath>[total]);
    if (!rects || !pieces) {
        return nullptr;
    }
    const int cellW = width / columns;
    const int cellH = height / rows;
    int t = 0;
    for (int j = 0; j < rows; ++j) {
        const int h = j < rows - 1 ? cellH : height - (rows - 1) * cellH - 1;
        const int b = t + h;
        const int ym = (t + b) / 2;
        // The tab's neck starts 3/8 along the side. For h = 80, q is 30, the neck spans the middle
        // 20 and th, the reach of the tip's handles, is 20 * 4 / 3 = 26.
        const int q = h * 3 / 8;
        const int th = ((h - 2 * q) * 4) / 3;
        // The grid keeps h at 2 or more, so th is at least 1 and the bound passed to RandomInt
        // never 0. Without random tabs the neck nodes have no handles.
        const int ry = randomTabs ? RandomInt((th + 1) / 2) + 1 : 0;
        const int lj = std::max(h / 8, 1);
        int x0 = 0;
        for (int k = 0; k < columns; ++k) {
            const int w = k < columns - 1 ? cellW : width - (columns - 1) * cellW - 1;
            const int x1 = x0 + w;
            const int xm = (x1 + x0) / 2;
            const int p = w * 3 / 8;
            const int tw = ((w - 2 * p) * 4) / 3;
            const int rx = randomTabs ? RandomInt((tw + 1) / 2) + 1 : 0;
            const int lw = std::max(w / 8, 1);
            int jx = 0;
            int jy = 0;
            // The jitter slides the two neck nodes along their side, while the tab's tip stays at
            // the middle.
            if (jitter) {
                RandomInt(lw);
                jx = RandomInt(lw) - lw / 2;
                RandomInt(lj);
                jy = RandomInt(lj) - lj / 2;
            }
            std::unique_ptr<C_BezierPath> piece(new (std::nothrow) C_BezierPath);
            if (!piece || !piece->AllocNodes(kNodesPerPiece, TRUE)) {
                return nullptr;
            }
            C_BezierNode* n = piece->GetNodes();
            // Left side, upwards.
            if (k == 0) {
                SetNode(n[0], x0, b);
                SetNode(n[1], x0, b - q);
                SetNode(n[2], x0, ym);
                SetNode(n[3], x0, t + q);
            } else {
                // The neighbour's nodes 9 to 12 run downwards, so they are taken in reverse. Its
                // corner 8 is left out, because node 4 comes from the top side.
                const C_BezierNode* left = pieces[static_cast<size_t>(j) * columns + k - 1]->GetNodes();
                CopyReversed(n[0], left[12], false);
                CopyReversed(n[1], left[11], true);
                CopyReversed(n[2], left[10], true);
                CopyReversed(n[3], left[9], true);
            }
            // Top side, rightwards.
            if (j == 0) {
                SetNode(n[4], x0, t);
                SetNode(n[5], x0 + p, t);
                SetNode(n[6], xm, t);
                SetNode(n[7], x1 - p, t);
            } else {
                const C_BezierNode* above = pieces[static_cast<size_t>(j - 1) * columns + k]->GetNodes();
                CopyReversed(n[4], above[0], false);
                CopyReversed(n[5], above[15], true);
                CopyReversed(n[6], above[14], true);
                CopyReversed(n[7], above[13], true);
            }
            // Right side, downwards.
            if (k == columns - 1) {
                SetNode(n[8], x1, t);
                SetNode(n[9], x1, t + q);
                SetNode(n[10], x1, ym);
                SetNode(n[11], x1, b - q);
            } else {
                // The tip stands a quarter of the cell off the side. Even columns always push the
                // tab out to the right; in odd ones it turns inwards unless RandomInt(3) gives 0.
                int d = w / 4;
                if (k % 2 == 1 && RandomInt(3) != 0) {
                    d = -d;
                }
                // The sign mirrors the neck's sideways handles together with the tab, so both
                // directions have the same shape.
                const int s = d < 0 ? -1 : 1;
                SetNode(n[8], x1, t);
                SetNode(n[9], x1, t + q + jy, {-s * rx, -ry}, {s * rx, ry});
                SetNode(n[10], x1 + d, ym, {0, -th}, {0, th});
                SetNode(n[11], x1, b - q + jy, {s * rx, -ry}, {-s * rx, ry});
            }
            // Bottom side, leftwards.
            if (j == rows - 1) {
                SetNode(n[12], x1, b);
                SetNode(n[13], x1 - p, b);
                SetNode(n[14], xm, b);
                SetNode(n[15], x0 + p, b);
            } else {
                // The same choice as for the right side, made by row: a positive e pushes the tab
                // down into the next row.
                int e = h / 4;
                if (j % 2 == 1 && RandomInt(3) != 0) {
                    e = -e;
                }
                const int s = e < 0 ? -1 : 1;
                SetNode(n[12], x1, b);
                SetNode(n[13], x1 - p + jx, b, {rx, -s * ry}, {-rx, s * ry});
                SetNode(n[14], xm, b + e, {tw, 0}, {-tw, 0});
                SetNode(n[15], x0 + p + jx, b, {rx, s * ry}, {-rx, -s * ry});
            }
            piece->SetClosed(TRUE);
            RECT r{};
            if (!piece->GetFlattenedBounds(&r)) {
                return nullptr;  // the flattening's arrays could not be had
            }
            // Tabs reach past their cell, so rectangles of neighbouring pieces can overlap. The
            // clipping keeps them inside the picture.
            RECT& out = rects[static_cast<size_t>(j) * columns + k];
            out.left = std::max<LONG>(r.left, 0);
            out.top = std::max<LONG>(r.top, 0);
            out.right = std::min<LONG>(r.right, width);
            out.bottom = std::min<LONG>(r.bottom, height);
            pieces[static_cast<size_t>(j) * columns + k] = std::move(piece);
            // The next piece starts at the very edge where this one ends, which the copied sides
            // rely on.
            x0 = x1;
        }
        t = b;
    }
    Clear();
    // From the last piece to the first, so that piece 0 ends at the head.
    for (size_t i = total; i-- > 0;) {
        AddSubPath(pieces[i].release());
    }
    if (colsRows) {
        colsRows[0] = columns;
        colsRows[1] = rows;
    }
    return rects;
}
