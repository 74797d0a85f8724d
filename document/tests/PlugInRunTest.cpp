// A filter plug-in run on a real layered image: what it writes into the
// layer through its transparency, and the undo step it leaves, undone and
// redone byte for byte; a cancelled run leaves no step.

#include <gtest/gtest.h>

#include "document/UndoManager.h"
#include "document/tests/DocumentTestSupport.h"
#include "effects/plugins/tests/PlugInRunSupport.h"

namespace plugin_run_document_test {

using plugin_run_support::Bytes;
using plugin_run_support::EscapeAfter;
using plugin_run_support::HostScope;
using plugin_run_support::RecordingHost;
using plugin_run_support::TestPlugIn;

// Runs a plug-in filter over layer 0 of a 16 x 12 image and compares the layer's bytes with a copy
// taken beforehand. SetUp gives the pixels a pattern that varies with position and splits the
// alpha into opaque, half covered and transparent columns, so one run exercises the three
// outcomes. The host has the image as its active one and records message boxes, which both tests
// expect to be absent.
class PlugInRunDocumentTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        image = MakeImage(16, 12, {10, 20, 30});
        image->AttachDocument(&doc);
        C_ImageLayer* layer = image->GetLayer(0);
        layer->GetProps()->m_name = "Backdrop";
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                BYTE* p = layer->GetImage()->GetPixelAddress(x, y);
                // The three formulas stay within a byte over the whole image: they peak at 146,
                // 218 and 200, and the last never drops below 174, so the casts lose nothing.
                p[0] = BYTE(x * 9 + y);
                p[1] = BYTE(x * 5 + y * 13);
                p[2] = BYTE(200 - x - y);
                // Columns 12 and beyond transparent, column 11 half covered.
                *layer->GetAlphaImage()->GetPixelAddress(x, y) = x < 11 ? 255 : (x == 11 ? 128 : 0);
            }
        host.active = image.get();
    }
    void TearDown() override {
        // Left to the destructor, the image would outlive host and scope, which are declared after
        // it and so destroyed first, and also the base class's TearDown.
        image.reset();
        DocumentTest::TearDown();
    }
    C_Image& Layer() { return *image->GetLayer(0)->GetImage(); }

    FakeDocument doc;
    std::unique_ptr<C_LayeredImage> image;
    RecordingHost host;
    HostScope scope{&host};
};

TEST_F(PlugInRunDocumentTest, AnAppliedRunIsOneUndoStepUndoneAndRedoneByteForByte) {
    const std::string before = Bytes(Layer());
    const std::string alphaBefore = Bytes(*image->GetLayer(0)->GetAlphaImage());
    TestPlugIn invert("qv_run_plugin_invert");
    invert.probe->tileRows = 5;

    ASSERT_TRUE(invert.plugIn.Run(image.get()));

    const std::string after = Bytes(Layer());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Bytes packs three bytes per pixel without row padding, so pixel (11, 0) starts at
            // byte 33.
            const BYTE* was = reinterpret_cast<const BYTE*>(before.data()) + (y * 16 + x) * 3;
            const BYTE* now = Layer().GetPixelAddress(x, y);
            for (int c = 0; c < 3; ++c) {
                if (x < 11)
                    EXPECT_EQ(now[c], 255 - was[c]);
                else if (x > 11)
                    EXPECT_EQ(now[c], was[c]);
            }
        }
    // Column 11 is left out of the loop because half coverage gives a blend, neither the old value
    // nor its inverse; here its pixel in row 0 only has to differ.
    EXPECT_NE(after.substr(11 * 3, 3), before.substr(11 * 3, 3));
    EXPECT_EQ(Bytes(*image->GetLayer(0)->GetAlphaImage()), alphaBefore);
    C_HistoryList history;
    image->GetUndoManager().FillHistoryList(history);
    ASSERT_EQ(history.items.size(), 2u);
    EXPECT_EQ(history.items.front().label, "Plug-in (qv_run_plugin_invert) on Image");
    EXPECT_TRUE(host.boxes.empty());

    image->Undo();
    EXPECT_EQ(Bytes(Layer()), before);
    image->Redo();
    EXPECT_EQ(Bytes(Layer()), after);
    // The second undo shows that the redone step can still be taken back.
    image->Undo();
    EXPECT_EQ(Bytes(Layer()), before);
}

TEST_F(PlugInRunDocumentTest, ACancelledRunLeavesTheLayerAndTheHistory) {
    const std::string before = Bytes(Layer());
    const int steps = image->GetUndoManager().GetCount();
    TestPlugIn slow("qv_run_plugin_slow");
    slow.probe->abortPolls = 100;
    // A named local, so that it is still alive while Run executes.
    EscapeAfter escape(2);

    EXPECT_FALSE(slow.plugIn.Run(image.get()));

    EXPECT_EQ(Bytes(Layer()), before);
    EXPECT_EQ(image->GetUndoManager().GetCount(), steps);
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace plugin_run_document_test
