/*
 * Lets a test drive the frame's image commands without the real image view: the test sets public
 * fields to choose the answers, lets the frame act, then reads back what was recorded. The
 * document owns the layered image and the view looks it up through its attached document on each
 * request, so both work on the same object. Orders to the view land as short strings, in call
 * order, in one vector, while plain queries such as the zoom answer from a field and leave no
 * trace. The template function at the end ties both types to a bare child frame.
 */
#pragma once
// Stand-ins for the image document and view: plain documents and views that
// answer the frame's access interfaces and record what the frame asks of
// them, and template 101 made of them.

#include <memory>
#include <string>
#include <vector>

#include "app/QuorvistApp.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "image/Image.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"

class TestImageDoc : public CDocument, public C_ImageDocumentAccess {
public:
    C_LayeredImage* GetDocLayeredImage() override { return &image; }
    // The counter goes up before the refusal check, so refused attempts count as well, while the
    // last values change only for accepted ones. A first call with a null picture leaves
    // fromImageCalls at 1 and lastUnit at -1.
    BOOL SetFromImage(C_Image* picture, double resolution, int unit, C_Image* second) override {
        ++fromImageCalls;
        if (refuseImage || !picture)
            return FALSE;
        lastResolution = resolution;
        lastUnit = unit;
        return image.SetFromImage(*picture, resolution, unit, FALSE, second);
    }
    void SetFormatType(int type) override { formatType = type; }
    // Files open as their plain layers; a file the formats refuse is refused.
    bool OnOpenDocument(const std::string& path) override {
        // The layers load first; on failure the base class never hears of the path, so its own
        // open steps do not run for a refused file.
        if (image.OpenPlain(path) != FMT_OK)
            return false;
        return CDocument::OnOpenDocument(path);
    }

    C_LayeredImage image;
    int fromImageCalls = 0;
    bool refuseImage = false;
    double lastResolution = 0;
    int lastUnit = -1;
    int formatType = 0;
};

class TestImageView : public CView,
                      public C_ImageViewAccess,
                      public C_ImageViewToolAccess,
                      public C_ImageViewModalAccess,
                      public C_ImageViewSessionAccess {
public:
    // Gives null both when no document is attached and when the attached one is of another type,
    // since the cast fails in either case.
    C_LayeredImage* GetViewLayeredImage() override {
        auto* doc = dynamic_cast<TestImageDoc*>(GetDocument());
        return doc ? &doc->image : nullptr;
    }
    int GetZoomLevel() const override { return zoom; }
    void GetStatusValues(POINT& pos, SIZE& sz) const override {
        pos = position;
        sz = size;
    }
    int PickCursor() const override { return pickCursor; }
    void EnableMarquee(int flag) override { calls.push_back(flag ? "marquee on" : "marquee off"); }
    void UpdateCursor() override { calls.push_back("cursor"); }
    void OnToolSettings() override { calls.push_back("tool settings"); }
    // The tool number becomes part of the entry, so tool 308 is logged as "begin modal 308". The
    // entry is made even when beginModal is FALSE and the start is refused.
    BOOL BeginModalOperation(int tool) override {
        calls.push_back("begin modal " + std::to_string(tool));
        return beginModal;
    }
    BOOL FinishModalOperation() override {
        calls.push_back("finish modal");
        return finishModal;
    }
    void ApplyModalOperation() override { calls.push_back("apply modal"); }
    void DiscardModalOperation() override { calls.push_back("discard modal"); }
    void OnModalUndoAll() override { calls.push_back("undo all"); }
    void OnModalRedoAll() override { calls.push_back("redo all"); }
    void RedimensionToCrop() override { calls.push_back("redimension to crop"); }
    void NewPrintAreaFromCrop() override { calls.push_back("print area from crop"); }
    void ShowRulers() override { calls.push_back("rulers"); }
    void RaiseSessionDialog() override { calls.push_back("raise dialog"); }
    void OnLayerNewLayer() override { calls.push_back("new layer"); }
    BOOL InsertLayersFromFile() override { return Record("insert layers"); }
    BOOL CloneActiveLayer() override { return Record("clone layer"); }
    BOOL DeleteActiveLayer() override { return Record("delete layer"); }
    // Unlike HasCropRect, this query is logged, so a test comparing the whole vector must expect
    // its entry too.
    BOOL HasSeveralLayers() override { return Record("several layers"); }
    BOOL LayerFromSelection() override { return Record("layer from selection"); }
    BOOL CanLayerFromSelection() override { return Record("can layer from selection"); }
    void OnLayerNewLayerFromBackground() override { calls.push_back("layer from background"); }
    void OnLayerCopyToBackground() override { calls.push_back("copy to background"); }
    void OnLayerCopyFromBackground() override { calls.push_back("copy from background"); }
    void OnImageBackgroundImage() override { calls.push_back("background image"); }
    BOOL HasCropRect() const override { return cropRect; }
    void ClearCropRect() override { calls.push_back("clear crop"); }
    void ApplySimpleCrop() override { calls.push_back("apply crop"); }
    void OnToolChange(int tool) override { calls.push_back("tool " + std::to_string(tool)); }

    int zoom = 1;
    POINT position{0, 0};
    SIZE size{0, 0};
    int pickCursor = 0;
    BOOL beginModal = TRUE;
    BOOL finishModal = TRUE;
    BOOL cropRect = FALSE;  // what HasCropRect answers
    BOOL answer = TRUE;     // what the BOOL layer commands answer
    // Nothing in this class empties the vector; entries from earlier steps stay until the test
    // clears them.
    std::vector<std::string> calls;

private:
    // One answer serves the commands and the queries that come through here, so setting it to
    // FALSE makes cloning fail and also denies that there are several layers.
    BOOL Record(const char* call) {
        calls.push_back(call);
        return answer;
    }
};

// Template 101 of the application, making stand-in documents and views in
// plain child frames; opens files with the extensions of the image formats.
inline CDocTemplate* KeepTestImageTemplate(CQuorvistApp& app) {
    // The application takes ownership of the template, and the returned pointer is only for the
    // test's use.
    return app.KeepDocTemplate(std::make_unique<CMultiDocTemplate>(
        101, "\nImage\nImage\nImages\n.png\nQuorvist.Image\nImage",
        [] { return std::make_unique<TestImageDoc>(); }, [] { return new CMDIChildWnd; },
        [] { return new TestImageView; }));
}
