// Pieces and piece sets: rotations, support cells, bottom runs, the four
// tables (the two large ones against their generator), and a placed piece's
// picture and mask.

#include "slideshow/Polyomino.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "image/Image.h"
#include "slideshow/CellGrid.h"

namespace polyomino_test {

using Rows = std::vector<std::string>;

// 'X' piece, '0' support, ' ' free, every row as wide as the piece.
Rows Cells(const Polyomino& piece) {
    Rows rows;
    for (int y = 0; y < piece.Height(); ++y) {
        std::string row;
        for (int x = 0; x < piece.Width(); ++x) {
            const BYTE cell = piece.Get(x, y);
            row += cell == POLYOMINO_PIECE ? 'X' : cell == POLYOMINO_SUPPORT ? '0' : ' ';
        }
        rows.push_back(row);
    }
    return rows;
}

std::unique_ptr<Polyomino> Load(const std::vector<const char*>& texts) {
    std::vector<const char*> rows = texts;
    rows.push_back(nullptr);
    auto piece = std::make_unique<Polyomino>();
    piece->LoadRows(rows.data());
    return piece;
}

// The orientations of each piece of a table, in list order.
std::vector<int> OrientationsPerPiece(const char* const* table) {
    std::vector<int> counts;
    for (const char* const* at = table; *at != nullptr;) {
        std::vector<const char*> rows;
        while (*at != nullptr)
            rows.push_back(*at++);
        ++at;
        rows.push_back(nullptr);
        rows.push_back(nullptr);  // the end of a one-piece table
        PieceSet one(rows.data(), false);
        counts.push_back(one.Count());
    }
    return counts;
}

TEST(PieceSet, LoadsTheOrientationsOfEveryTable) {
    // Bar, L, J, T, S, Z, square.
    EXPECT_EQ(OrientationsPerPiece(TetrominoTable), (std::vector<int>{2, 4, 4, 4, 2, 2, 1}));
    const struct {
        const char* const* table;
        bool expanded;
        int count;
        int extent;
    } tables[] = {
        {TetrominoTable, false, 19, 4},
        {PentominoTable, false, 63, 5},
        {HexominoTable, true, 216, 6},
        {HeptominoTable, true, 760, 7},
    };
    for (const auto& t : tables) {
        const PieceSet set(t.table, t.expanded);
        EXPECT_EQ(set.Count(), t.count);
        EXPECT_EQ(set.MaxExtent(), t.extent);
        EXPECT_EQ(set.GetAt(set.Count()), nullptr);
        // Every orientation once, each with its bottom run found.
        std::set<Rows> shapes;
        for (int i = 0; i < set.Count(); ++i) {
            Rows pieceCells = Cells(*set.GetAt(i));
            for (std::string& row : pieceCells)
                for (char& c : row)
                    c = c == '0' ? ' ' : c;
            EXPECT_TRUE(shapes.insert(pieceCells).second) << t.count << " orientation " << i;
            EXPECT_GE(set.GetAt(i)->BottomRunLength(), 1);
        }
    }
    const PieceSet empty(nullptr, false);
    EXPECT_EQ(empty.MaxExtent(), 0);
}

TEST(PieceSet, MarksTheTSupportCells) {
    const PieceSet set(TetrominoTable, false);
    // The T is the fourth piece: after the bar (2) and the L and J (4 each).
    const std::vector<Rows> expected = {
        {"XXX", "0X0"},
        {"X ", "XX", "X0"},
        {" X ", "XXX"},
        {" X", "XX", "0X"},
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Cells(*set.GetAt(10 + i)), expected[static_cast<size_t>(i)]) << i;
    // The bar's two orientations, the upright one without support cells.
    EXPECT_EQ(Cells(*set.GetAt(0)), (Rows{"X", "X", "X", "X"}));
    EXPECT_EQ(Cells(*set.GetAt(1)), (Rows{"XXXX"}));
}

TEST(Polyomino, RotatesAQuarterTurnCounterClockwise) {
    const auto l = Load({"X", "X", "XX"});
    const auto once = l->Rotated();
    ASSERT_TRUE(once);
    EXPECT_EQ(Cells(*once), (Rows{"  X", "XXX"}));
    auto turned = once->Rotated();
    turned = turned->Rotated();
    turned = turned->Rotated();
    EXPECT_TRUE(turned->SameShape(*l));
    EXPECT_FALSE(once->SameShape(*l));
    // Support cells are not compared.
    EXPECT_TRUE(Load({"XXX", "0X0"})->SameShape(*Load({"XXX", " X"})));
    EXPECT_FALSE(Load({"XXX", " X"})->SameShape(*Load({"XXX", "X"})));
}

TEST(Polyomino, FindsTheRightmostBottomRun) {
    const struct {
        std::vector<const char*> rows;
        int length, column;
    } cases[] = {
        {{"X0X"}, 1, 2},        {{"XX"}, 2, 0},           {{"X  ", "XXX"}, 3, 0},
        {{"XXX", "X X"}, 1, 2}, {{"XXXX", "XX0X"}, 1, 3}, {{"XXXX", "XX  "}, 2, 0},
    };
    for (const auto& c : cases) {
        const auto piece = Load(c.rows);
        piece->FindBottomRun();
        EXPECT_EQ(piece->BottomRunLength(), c.length) << c.rows.back();
        EXPECT_EQ(piece->BottomRunColumn(), c.column) << c.rows.back();
    }
    // Short rows leave the rest free; support marking follows every column.
    const auto shortRows = Load({"XXX", "X", "  X"});
    Polyomino& piece = *shortRows;
    EXPECT_EQ(piece.Width(), 3);
    piece.MarkSupportCells();
    EXPECT_EQ(Cells(piece), (Rows{"XXX", "X00", "00X"}));
    EXPECT_EQ(piece.BottomRunLength(), 1);
    EXPECT_EQ(piece.BottomRunColumn(), 2);
}

// Each expanded table as its rows: every fixed polyomino of its size once,
// connected, in a tight box, support cells where MarkSupportCells puts them,
// rows trimmed, the horizontal bar first and the vertical bar last.
void ExpectExpandedTable(const char* const* table, int size, int count) {
    std::set<Rows> shapes;
    int pieces = 0;
    for (const char* const* at = table; *at != nullptr; ++at, ++pieces) {
        std::vector<const char*> texts;
        while (*at != nullptr)
            texts.push_back(*at++);
        const auto loadedPiece = Load(texts);
        const Polyomino& loaded = *loadedPiece;
        SCOPED_TRACE(testing::Message() << size << "-omino " << pieces);
        Rows stripped = Cells(loaded);
        std::vector<std::pair<int, int>> cells;
        for (int y = 0; y < loaded.Height(); ++y) {
            for (int x = 0; x < loaded.Width(); ++x) {
                if (stripped[y][x] == '0')
                    stripped[y][x] = ' ';
                if (stripped[y][x] == 'X')
                    cells.push_back({x, y});
            }
        }
        ASSERT_EQ(static_cast<int>(cells.size()), size);
        EXPECT_TRUE(shapes.insert(stripped).second);
        for (const std::string& text : Rows(texts.begin(), texts.end()))
            EXPECT_TRUE(!text.empty() && text.back() != ' ');
        bool firstColumn = false, lastColumn = false;
        for (const auto& cell : cells) {
            firstColumn |= cell.first == 0;
            lastColumn |= cell.first == loaded.Width() - 1;
        }
        EXPECT_TRUE(firstColumn && lastColumn);
        // Connected: a flood from the first cell reaches all.
        std::set<std::pair<int, int>> reached{cells.front()};
        std::vector<std::pair<int, int>> open{cells.front()};
        while (!open.empty()) {
            const auto [x, y] = open.back();
            open.pop_back();
            for (const auto& next : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
                if (next.first >= 0 && next.second >= 0 && next.first < loaded.Width() &&
                    next.second < loaded.Height() && stripped[next.second][next.first] == 'X' &&
                    reached.insert(next).second)
                    open.push_back(next);
            }
        }
        EXPECT_EQ(static_cast<int>(reached.size()), size);
        std::vector<const char*> bare;
        for (const std::string& row : stripped)
            bare.push_back(row.c_str());
        const auto marked = Load(bare);
        marked->MarkSupportCells();
        EXPECT_EQ(Cells(*marked), Cells(loaded));
        if (pieces == 0) {
            EXPECT_EQ(loaded.Height(), 1);
        }
        if (at[1] == nullptr) {
            EXPECT_EQ(loaded.Width(), 1);
        }
    }
    EXPECT_EQ(pieces, count);
}

TEST(PieceSet, ExpandedTablesHoldEveryFixedPolyominoOnce) {
    ExpectExpandedTable(HexominoTable, 6, 216);
    ExpectExpandedTable(HeptominoTable, 7, 760);
}

TEST(PieceSet, ExpandedTablesAreTheGeneratorsOutput) {
    const std::string folder = QV_SLIDESHOW_SOURCE_DIR;
    QProcess generator;
    generator.start(QStringLiteral("python3"),
                    {QString::fromStdString(folder + "/tools/make_piece_tables.py")});
    ASSERT_TRUE(generator.waitForFinished(120000))
        << "python3 did not run: " << generator.errorString().toStdString();
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    const std::string generated = generator.readAllStandardOutput().toStdString();
    std::ifstream file(folder + "/ExpandedPieceTables.cpp", std::ios::binary);
    std::stringstream committed;
    committed << file.rdbuf();
    EXPECT_EQ(generated, committed.str());
}

TEST(Polyomino, RendersThePlacedPieceIntoPictureAndMask) {
    // Cells of 40 x 40 pixels, 6 columns and 5 rows.
    const CellGrid grid(240, 200, 5, 1, 40, 40);
    ASSERT_EQ(grid.Columns(), 6);
    ASSERT_EQ(grid.Rows(), 5);
    const auto owner = Load({"XXX", "X"});
    Polyomino& piece = *owner;
    piece.MarkSupportCells();

    C_Image picture, mask;
    ASSERT_TRUE(piece.Render(&picture, mask, grid, 1, 2, true));
    const RECT rect = piece.GetPixelRect();
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 80);
    EXPECT_EQ(rect.right, 160);
    EXPECT_EQ(rect.bottom, 160);
    int w = 0, h = 0;
    picture.GetSize(w, h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 80);
    EXPECT_TRUE(picture.Is24Bit());
    EXPECT_EQ(picture.GetPixelColor(60, 20), 0u);
    mask.GetSize(w, h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 80);
    EXPECT_FALSE(mask.Is24Bit());
    // White inside the piece cells, dark in the support cells, cleared along the contracted edge.
    EXPECT_EQ(mask.GetPixelIndex(20, 20), 255);
    EXPECT_EQ(mask.GetPixelIndex(100, 20), 255);
    EXPECT_EQ(mask.GetPixelIndex(20, 60), 255);
    EXPECT_EQ(mask.GetPixelIndex(60, 60), 0);
    EXPECT_EQ(mask.GetPixelIndex(100, 60), 0);
    EXPECT_EQ(mask.GetPixelIndex(0, 20), 0);
    EXPECT_EQ(mask.GetPixelIndex(1, 20), 0);
    EXPECT_EQ(mask.GetPixelIndex(119, 20), 0);
    EXPECT_EQ(mask.GetPixelIndex(60, 0), 0);
    // The bevel darkens the edge of each cell before the contraction.
    C_Image plain;
    ASSERT_TRUE(piece.Render(nullptr, plain, grid, 1, 2, false));
    EXPECT_GT(plain.GetPixelIndex(0, 20), 0);
    EXPECT_LT(plain.GetPixelIndex(0, 20), 255);

    // A piece standing above the picture covers only the rows from 0.
    C_Image high;
    ASSERT_TRUE(piece.Render(nullptr, high, grid, 0, -1, true));
    const RECT top = piece.GetPixelRect();
    EXPECT_EQ(top.top, 0);
    EXPECT_EQ(top.bottom, 40);
    EXPECT_EQ(top.right, 120);
    high.GetSize(w, h);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(high.GetPixelIndex(20, 20), 255);

    // Entirely above the picture: nothing to create.
    C_Image none;
    EXPECT_FALSE(piece.Render(nullptr, none, grid, 0, -2, true));
}

}  // namespace polyomino_test
