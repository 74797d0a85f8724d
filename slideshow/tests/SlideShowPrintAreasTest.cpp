// A native file with print areas in a folder scan and behind list-file lines:
// the scan offers every page, a "*n" line only page n, a plain line page 0.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/layers/PrintArea.h"
#include "document/tests/DocumentTestSupport.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "slideshow/SlideShowEngine.h"

namespace slideshow_print_areas_test {

// Writes one file holding two named areas into a temporary pictures folder, then loads it through
// two separate engines. The first engine scans the folder; the second reads a text list naming the
// same file. Each engine's settings are filled in before Attach, and the resulting list is checked
// by label and page index.
class SlideShowPrintAreasTest : public DocumentTest {
protected:
    // 40 x 30 with the areas "Left" and "Right", saved in the default mode 1.
    std::string SaveWithAreas() {
        auto doc = MakeImage(40, 30, {10, 20, 30});
        for (const char* name : {"Left", "Right"}) {
            auto* area = new C_PrintArea;
            area->name = name;
            // "Left" spans x 2 to 16 and "Right" 22 to 36, so the two stay apart and inside the
            // 40-pixel canvas.
            const int left = name[0] == 'L' ? 2 : 22;
            area->corners[0] = {left, 3};
            area->corners[1] = {left + 14, 3};
            area->corners[2] = {left + 14, 13};
            area->corners[3] = {left, 13};
            area->canvasWidth = 40;
            area->canvasHeight = 30;
            doc->GetPrintAreas().Add(area);
        }
        doc->SetFormatType(FORMAT_KZR);
        const std::string path = (env.Dir("pictures") / "areas.kzr").string();
        // EXPECT, because ASSERT returns without a value and cannot be used in a function
        // returning a string.
        EXPECT_EQ(FMT_OK, doc->SaveAs(path, TRUE));
        return path;
    }
};

TEST_F(SlideShowPrintAreasTest, ScanOffersEveryPageAndListLinesPickOne) {
    const std::string path = SaveWithAreas();
    SlideShowEngine scan;
    scan.GetSettings().UseTextFile = 0;
    scan.GetSettings().FolderName = env.Dir("pictures").string();
    scan.Attach(nullptr, nullptr, nullptr);
    // Page 0 is the whole image, followed by the two areas in the order they were added.
    ASSERT_EQ(scan.GetCount(), 3);
    const char* labels[] = {"All Image", "Left", "Right"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(scan.GetListInUse()->GetInfoAt(i)->label, labels[i]);
        EXPECT_EQ(scan.GetListInUse()->GetInfoAt(i)->pageIndex, i);
    }

    const std::string list = (env.Dir("lists") / "list.txt").string();
    // The temporary stream closes at the end of this statement, so the list is on disk before
    // Attach.
    std::ofstream(list) << "*2 " << path << "\n" << path << "\n*7 " << path << "\n";
    SlideShowEngine lines;
    lines.GetSettings().UseTextFile = 1;
    lines.GetSettings().FileName = list;
    lines.Attach(nullptr, nullptr, nullptr);
    // Three lines give two entries: the pages run from 0 to 2, so "*7" adds none.
    ASSERT_EQ(lines.GetCount(), 2);
    EXPECT_STREQ(lines.GetListInUse()->GetInfoAt(0)->label, "Right");
    EXPECT_EQ(lines.GetListInUse()->GetInfoAt(0)->pageIndex, 2);
    EXPECT_STREQ(lines.GetListInUse()->GetInfoAt(1)->label, "All Image");
    EXPECT_EQ(lines.GetListInUse()->GetInfoAt(1)->pageIndex, 0);
}

}  // namespace slideshow_print_areas_test
