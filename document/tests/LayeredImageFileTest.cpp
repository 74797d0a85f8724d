// The layer list through the document's archive.

#include "document/tests/DocumentTestSupport.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

namespace {

class LayeredImageFileTest : public DocumentTest {};

TEST_F(LayeredImageFileTest, SerializedLayersRoundTripAndBadSchemaIsRefused) {
    auto image = MakeImage(6, 4, {1, 2, 3});
    C_ImageLayer* top = AddLayer(*image, 2, 3, 3, 2, {9, 8, 7});
    top->SetDisplayDuration(40);
    top->SetUndrawMethod(2);
    top->SetTransparency(1);
    CMemFile memory;
    {
        // The inner scope destroys the storing archive before the file is rewound and handed to
        // the loading one, so nothing it buffered can still be missing or arrive late.
        CArchive out(&memory, CArchive::store);
        image->SerializeLayers(out);
        out.Close();
    }
    // Writing leaves the file position behind the last byte; without the rewind the loading
    // archive would start at the end and find no data.
    memory.SeekToBegin();
    C_LayeredImage back;
    {
        CArchive in(&memory, CArchive::load);
        back.SerializeLayers(in);
    }
    ASSERT_EQ(back.GetLayerCount(), 2);
    EXPECT_EQ(back.GetActiveLayerIndex(), 0);
    C_ImageLayer* layer = back.GetLayer(1);
    EXPECT_EQ(layer->GetOwner(), &back);
    EXPECT_EQ(layer->GetDisplayDuration(), 40);
    EXPECT_EQ(layer->GetUndrawMethod(), 2);
    EXPECT_EQ(layer->GetTransparency(), 1);
    EXPECT_EQ(layer->GetPosition().x, 2);
    EXPECT_EQ(layer->GetPosition().y, 3);
    // The pixel is addressed inside the layer, not on the canvas: (1, 1) here is canvas (3, 4),
    // since the layer sits at (2, 3).
    EXPECT_EQ(PixelAt(*layer->GetImage(), 1, 1), (Bgr{9, 8, 7}));
    EXPECT_EQ(PixelAt(*back.GetLayer(0)->GetImage(), 5, 3), (Bgr{1, 2, 3}));

    const BYTE bad[8] = {1, 2, 0, 0, 0, 0, 0, 0};
    // These bytes go to an image that already holds loaded layers, and the refusal has to come as
    // an archive exception.
    CMemFile badFile(bad, sizeof bad);
    CArchive in(&badFile, CArchive::load);
    try {
        back.SerializeLayers(in);
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
    }
}

}  // namespace
