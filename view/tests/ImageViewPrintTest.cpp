// The image window's printing steps without a printer: the placement fitted
// into the printable area of a context that answers chosen metrics, the
// page range, the print area cut, the composite's tiles and a composite that
// cannot be made.
#include <array>
#include <map>

#include "common/PtrArray.h"
#include "document/layers/PrintArea.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Printing.h"
#include "view/tests/ViewTestSupport.h"

namespace {

// A printer context's metrics and nothing else: no job opens on it.
class MetricsSurface : public CPrintSurface {
public:
    explicit MetricsSurface(std::map<int, int> caps) : caps_(std::move(caps)) {}
    int GetDeviceCaps(int index) const override {
        const auto it = caps_.find(index);
        return it == caps_.end() ? 0 : it->second;
    }
    QPagedPaintDevice* BeginJob(const DOCINFO&) override { return nullptr; }
    bool NewPage() override { return false; }
    bool EndJob() override { return false; }
    void AbortJob() override {}

private:
    std::map<int, int> caps_;
};

// A 300-dpi printer whose printable area starts 75 pixels (250 thousandths)
// into the paper and is width x height pixels.
std::unique_ptr<CDC> PrinterContext(int width, int height) {
    auto dc = std::make_unique<CDC>();
    dc->AttachPrintSurface(std::make_unique<MetricsSurface>(std::map<int, int>{
        {LOGPIXELSX, 300},
        {LOGPIXELSY, 300},
        {HORZRES, width},
        {VERTRES, height},
        {PHYSICALWIDTH, width + 150},
        {PHYSICALHEIGHT, height + 150},
        {PHYSICALOFFSETX, 75},
        {PHYSICALOFFSETY, 75},
    }));
    return dc;
}

struct PlacementCase {
    const char* name;
    int width, height;  // pixels of the image
    double ppi;
    std::array<int, 6> stored;            // the document's placement before the job
    int printableWidth, printableHeight;  // device pixels at 300 dpi
    std::array<int, 6> expected;
};

class ImageViewPrintTest : public DocViewWorld {
protected:
    void Open(int width, int height, double ppi) {
        CloseView();
        doc = MakeDoc(width, height, RGB(10, 20, 30));
        Image().SetResolutionValue(ppi, 0);
        ShowView(100, 100);
    }
    void TearDown() override { CloseView(); }

    std::array<int, 6> Placement() const {
        std::array<int, 6> p{};
        doc->GetPrintPlacement(p.data());
        return p;
    }
    // The preview's prepare step needs no printer; it makes the composite.
    static void Preview(CPrintInfo& info) { info.m_bPreview = TRUE; }
};

TEST_F(ImageViewPrintTest, PlacementFitsThePrintableArea) {
    const std::array<int, 6> fresh{0, 0, -1, -1, 1, 0};
    // Letter at 300 dpi less quarter-inch margins: 8000 x 10500 thousandths
    // from 250, 250; a sheet of 11 x 11 inches printable: 11000 square.
    const PlacementCase cases[] = {
        {"first print at its natural size",
         3000,
         2000,
         300.0,
         fresh,
         3300,
         3300,
         {250, 250, 10000, 6666, 1, 1}},
        {"first print shrunk to the printable width",
         3000,
         2000,
         300.0,
         fresh,
         2400,
         3150,
         {250, 250, 8000, 5333, 1, 1}},
        {"moved left before it is shrunk",
         3000,
         2000,
         300.0,
         {5000, 1000, 4000, 2666, 1, 1},
         2400,
         3150,
         {4250, 1000, 3999, 2666, 1, 1}},
        {"moved left and cut to the printable width",
         3000,
         2000,
         300.0,
         {1000, 1000, 9000, 3000, 0, 1},
         2400,
         3150,
         {250, 1000, 8000, 3000, 0, 1}},
        {"moved down and up into the printable height",
         3000,
         2000,
         300.0,
         {500, 0, 2000, 1000, 0, 1},
         2400,
         3150,
         {500, 250, 2000, 1000, 0, 1}},
        {"moved up from below the printable bottom",
         3000,
         2000,
         300.0,
         {500, 10000, 2000, 2000, 0, 1},
         2400,
         3150,
         {500, 8750, 2000, 2000, 0, 1}},
        {"a placement inside stays as it is",
         3000,
         2000,
         300.0,
         {1000, 1000, 1234, 567, 0, 1},
         2400,
         3150,
         {1000, 1000, 1234, 567, 0, 1}},
        {"keeping proportions refits a stored size",
         3000,
         2000,
         300.0,
         {1000, 1000, 3000, 3000, 1, 1},
         2400,
         3150,
         {1000, 1000, 3000, 2000, 1, 1}},
        // A resolution below 1 pixel per inch counts as 72.
        {"no resolution prints at 72", 720, 360, 0.0, fresh, 3300, 3300, {250, 250, 10000, 5000, 1, 1}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.width, c.height, c.ppi);
        doc->SetPrintPlacement(c.stored.data());
        CPrintInfo info;
        Preview(info);
        ASSERT_TRUE(view->OnPreparePrinting(&info));
        // One page, whatever the dialog asked for.
        EXPECT_EQ(info.GetMinPage(), 1u);
        EXPECT_EQ(info.GetMaxPage(), 1u);
        EXPECT_EQ(info.GetFromPage(), 1u);
        EXPECT_EQ(info.GetToPage(), 1u);
        const auto dc = PrinterContext(c.printableWidth, c.printableHeight);
        view->OnBeginPrinting(dc.get(), &info);
        EXPECT_EQ(Placement(), c.expected);
        view->OnEndPrinting(dc.get(), &info);
        EXPECT_FALSE(Image().GetScratchImage()->IsValid());
    }
}

TEST_F(ImageViewPrintTest, APrinterWithoutResolutionChangesNothing) {
    Open(300, 200, 300.0);
    CPrintInfo info;
    Preview(info);
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    CDC dc;
    dc.AttachPrintSurface(std::make_unique<MetricsSurface>(std::map<int, int>{}));
    view->OnBeginPrinting(&dc, &info);
    view->OnPrint(&dc, &info);
    EXPECT_EQ(Placement(), (std::array<int, 6>{0, 0, -1, -1, 1, 0}));
    view->OnEndPrinting(&dc, &info);
}

TEST_F(ImageViewPrintTest, ASelectedPrintAreaIsAllThatPrints) {
    // Left half dark, right half light; the area is the right half's middle.
    Open(400, 200, 100.0);
    C_Image& layer = *Image().GetActiveLayer()->GetImage();
    for (int y = 0; y < 200; ++y)
        for (int x = 200; x < 400; ++x) {
            BYTE* p = layer.GetPixelAddress(x, y);
            p[0] = p[1] = p[2] = 240;
        }
    auto* area = new C_PrintArea;
    area->name = "right";
    area->corners[0] = {250, 50};
    area->corners[1] = {350, 50};
    area->corners[2] = {350, 150};
    area->corners[3] = {250, 150};
    area->canvasWidth = 400;
    area->canvasHeight = 200;
    ASSERT_TRUE(Image().GetPrintAreas().Add(area));

    struct Row {
        int selected;
        int width, height;
    };
    // An index past the list names no area: the whole image.
    for (const Row& row : {Row{0, 100, 100}, Row{-1, 400, 200}, Row{5, 400, 200}}) {
        SCOPED_TRACE(row.selected);
        Image().SetSelectedPrintArea(row.selected);
        CPrintInfo info;
        Preview(info);
        ASSERT_TRUE(view->OnPreparePrinting(&info));
        const C_Image& composite = *Image().GetScratchImage();
        ASSERT_TRUE(composite.IsValid());
        EXPECT_EQ(composite.GetSizeRecord(), CSize(row.width, row.height));
        if (row.selected == 0) {
            for (auto [x, y] : {std::pair{0, 0}, std::pair{99, 99}, std::pair{50, 50}})
                EXPECT_EQ(At(composite, x, y), RGB(240, 240, 240)) << x << "," << y;
        }
        // The natural size is the area's: 1 x 1 inch at 100 pixels per inch.
        const auto dc = PrinterContext(2400, 3150);
        view->OnBeginPrinting(dc.get(), &info);
        EXPECT_EQ(Placement()[2], row.width * 10);
        EXPECT_EQ(Placement()[3], row.height * 10);
        view->OnEndPrinting(dc.get(), &info);
        int reset[6] = {0, 0, -1, -1, 1, 0};
        doc->SetPrintPlacement(reset);
    }
}

TEST_F(ImageViewPrintTest, TilesOverlapByTenPixels) {
    struct Row {
        int width, height;
        std::vector<RECT> tiles;
    };
    const Row rows[] = {
        {1020, 1, {{0, 0, 510, 1}, {500, 0, 1010, 1}, {1000, 0, 1020, 1}}},
        {510, 510, {{0, 0, 510, 510}, {500, 0, 510, 510}, {0, 500, 510, 510}, {500, 500, 510, 510}}},
        {500, 20, {{0, 0, 500, 20}}},
    };
    for (const Row& row : rows) {
        const std::vector<RECT> tiles = CKZRView::SplitIntoPrintTiles(row.width, row.height);
        ASSERT_EQ(tiles.size(), row.tiles.size()) << row.width;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i].left, row.tiles[i].left);
            EXPECT_EQ(tiles[i].top, row.tiles[i].top);
            EXPECT_EQ(tiles[i].right, row.tiles[i].right);
            EXPECT_EQ(tiles[i].bottom, row.tiles[i].bottom);
        }
    }
}

TEST_F(ImageViewPrintTest, ACompositeThatCannotBeMadeEndsTheJob) {
    Open(300, 200, 300.0);
    // A stale picture left in the scratch image must not reach the paper.
    ASSERT_TRUE(Image().GetScratchImage()->Create(50, 50, true, nullptr, 0));
    // A canvas too large for one image: the flattened copy cannot be made.
    Image().SetCanvasRect(RECT{0, 0, 40000, 40000});
    CPrintInfo info;
    Preview(info);
    EXPECT_FALSE(view->OnPreparePrinting(&info));
    EXPECT_EQ(imageHost.boxes, std::vector<std::string>{"out of memory"});
    EXPECT_FALSE(Image().GetScratchImage()->IsValid());
    // The whole road stops there too: no context is asked for.
    CPrintInfo road;
    Preview(road);
    EXPECT_FALSE(view->RunPrintJob(&road));
    Image().SetCanvasRect(RECT{0, 0, 300, 200});
}

TEST_F(ImageViewPrintTest, PageSetupGoesToTheFrame) {
    struct PageSetupHost : RecordingHost {
        void PageSetupForImage(C_LayeredImage* image) override { images.push_back(image); }
        std::vector<C_LayeredImage*> images;
    } pageHost;
    Open(30, 20, 72.0);
    SetImageViewHost(&pageHost);
    EXPECT_TRUE(view->OnCmdMsg(ID_FILE_PAGE_SETUP, CN_COMMAND, nullptr));
    SetImageViewHost(&host);
    EXPECT_EQ(pageHost.images, std::vector<C_LayeredImage*>{&Image()});
}

}  // namespace
