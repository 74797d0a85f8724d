// CMainFrame: the image views. The frame answers the image documents and
// views through their host, and finds the active one for commands, the zoom
// box and the colour pick.
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <algorithm>

#include "app/ColorBar.h"
#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/ui/FilePreviewDialog.h"
#include "colour/ui/BackgroundImageDlg.h"
#include "colour/ui/HistogramsDlg.h"
#include "colour/ui/SizeChoices.h"
#include "common/ui/NamePromptDlg.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "effects/ui/AdjustmentsPaletteDlg.h"
#include "effects/ui/FiltersPaletteDlg.h"
#include "jobs/CalendarRenderer.h"
#include "jobs/ui/CalendarDlg.h"
#include "jobs/ui/EditorView.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApp.h"
#include "resources/PointerModes.h"
#include "resources/ids/SharedIds.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

// The frame's remembered choices of the size dialogs.
class FrameSizeChoices : public C_SizeChoices {
public:
    // InstallImageViewHost sets this and RemoveImageViewHost clears it. The four overrides below
    // use it without a null test, so the size dialogs may ask only between those two calls.
    CMainFrame* frame = nullptr;

    void GetResizeOptions(bool resize, ResizeOptions& options) override {
        frame->GetResizeOptions(resize, options);
    }
    void SetResizeOptions(bool resize, const ResizeOptions& options) override {
        frame->SetResizeOptions(resize, options);
    }
    void GetNewImageDefaults(NewImageSpec& defaults) override { frame->GetNewImageDefaults(defaults); }
    void SetNewImageDefaults(const NewImageSpec& defaults) override { frame->SetNewImageDefaults(defaults); }
};

// The frame as image documents and views see it.
class FrameImageViewHost : public C_ImageViewHost {
public:
    // Borrowed, not owned. Nearly every override passes straight through this pointer with no null
    // test, which is why it is set before the host is published and cleared only after the host
    // has been withdrawn.
    CMainFrame* frame = nullptr;
    // Held by value so that GetSizeChoices can hand out a reference that lives as long as the
    // host. It carries its own frame pointer, which has to be set and cleared together with the
    // one above.
    FrameSizeChoices sizeChoices;

    int GetViewRulers() override { return frame->GetViewRulers(); }
    int GetCenterDisplay() override { return frame->GetCenterDisplay(); }
    void GetGridSettings(GridSettings& record) override { frame->GetGridSettings(record); }
    void SetZoomFactor(int level) override { frame->SetZoomFactor(level); }
    void UpdateForActiveView() override { frame->UpdateForActiveView(); }
    void NotifyActiveImageView() override { frame->NotifyActiveImageView(); }
    void OnImageViewClosing(CView* view) override { frame->OnImageViewClosing(view); }
    void UpdateStatusForView(CView* view) override { frame->UpdateStatusForView(view); }
    // The editor views ask through this host too.
    bool IsActiveView(const CView* view) override {
        // The first test accepts only the active CKZRView, so the second is what lets an editor
        // view count as active. The null check on view matters there: without it, a null view
        // would equal a null GetActiveEditorView and be reported as active.
        return frame->IsActiveImageView(view) ||
               (view && view == static_cast<const CView*>(frame->GetActiveEditorView()));
    }
    BOOL PromptSaveFileName(std::string& name, UINT titleId) override {
        // The prompt belongs to the application class, so the cast yields null when there is no
        // application object or it is of another class, and the caller then gets FALSE. The flags
        // demand an existing folder but not an existing file, because a name to save under may be
        // new.
        auto* app = dynamic_cast<CQuorvistApp*>(AfxGetApp());
        return app ? app->PromptFileName(name, titleId, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, nullptr)
                   : FALSE;
    }
    int GetCurrentTool() override { return frame->GetCurrentTool(); }
    CMDIFrameWnd* GetMDIFrame() override { return frame; }
    int GetRulerUnit() override { return frame->GetRulerUnit(); }
    int GetBlackAndWhiteRuler() override { return frame->GetBlackAndWhiteRuler(); }
    BOOL IsSelectionMarqueeShown() override { return frame->IsSelectionMarqueeShown(); }
    QBrush GetMarqueeBrush(int family) override { return frame->GetMarqueeBrush(family); }
    CKZRView* GetActiveImageView() override { return frame->GetActiveImageView(); }
    C_SizeChoices& GetSizeChoices() override { return sizeChoices; }
    void NewLayer() override { frame->NewLayer(); }

    // Paint tools.
    void GetPaintStrokeSettings(PaintStrokeSettings& settings, bool foreground) override {
        frame->GetPaintStrokeSettings(settings, foreground);
    }
    int GetCurrentBlendMode() override { return frame->GetCurrentBlendMode(); }
    int GetWetEdges() override { return frame->GetWetEdges(); }
    int GetToolOpacityByte(int value) override { return frame->GetToolOpacityByte(value); }
    int GetEraserMode() override { return frame->GetEraserMode(); }
    PixelBuffer* GetScratchImage(const C_Image& image, PixelBuffer*& second) override {
        return frame->GetScratchImage(image, second);
    }
    C_Image* GetTextureImage(bool foreground) override { return frame->GetTextureImage(foreground); }
    C_Image* GetPatternImage(bool foreground, C_Image** mask) override {
        return frame->GetPatternImage(foreground, mask);
    }
    void GetGlobalFillStyle(C_FillStyle& style, bool foreground) override {
        frame->GetGlobalFillStyle(style, foreground);
    }
    void GetCurrentGradient(bool foreground, C_GradientStops** colorStops,
                            C_GradientStops** opacityStops) override {
        frame->GetCurrentGradient(foreground, colorStops, opacityStops);
    }
    int GetTolerance() override { return frame->GetTolerance(); }
    C_BrushDefinition* GetCurrentBrush() override { return frame->GetCurrentBrush(); }
    void ResetBrushForStroke() override { frame->ResetBrushForStroke(); }
    BOOL GetCurrentBrushSpacing(int& distance) override { return frame->GetCurrentBrushSpacing(distance); }
    C_Image* NextCurrentBrushDab(int& size, C_Image** picture) override {
        return frame->NextCurrentBrushDab(size, picture);
    }
    C_Image* GetBrushCursorImage(int& side, BOOL stroke) override {
        return frame->GetBrushCursorImage(side, stroke);
    }
    BOOL ShowsBrushWhilePainting() override { return frame->ShowsBrushWhilePainting(); }
    BOOL UsesBrushPointer() override { return frame->UsesBrushPointer(); }
    // Asked of the class and not of the frame object: the answer depends on the mode alone, so the
    // frame pointer plays no part here. ClipboardHasImage is called the same way.
    BOOL PointerModeShowsBrush(int mode) override { return CMainFrame::PointerModeShowsBrush(mode); }
    int GetPaintIntensity() override { return frame->GetPaintIntensity(); }
    int GetDabOpacity() override { return frame->GetDabOpacity(); }
    BOOL GetCloneSource(ViewCloneSource& source) override {
        // The frame keeps its clone source in its own record type, so the fields are translated
        // one by one: x and y become the point, and stationary becomes fixed. When the frame has
        // no source the method returns FALSE before it writes anything, and the caller's source
        // keeps its old contents.
        CloneSourceRecord record;
        if (!frame->GetCloneSource(record))
            return FALSE;
        source.window = record.window;
        source.image = record.image;
        source.point = {record.x, record.y};
        source.aligned = record.aligned;
        source.fixed = record.stationary;
        return TRUE;
    }
    void SetCloneSource(const ViewCloneSource& source) override {
        CloneSourceRecord record;
        // Only the window, the image and the point are taken from the view's source; the rest of
        // the record is whatever MakeCloneSource puts there. The record must be built completely
        // before SetCloneSource hands it to the frame.
        frame->MakeCloneSource(record, source.window, source.image, source.point.x, source.point.y, 0);
        frame->SetCloneSource(record);
    }
    int GetLineWidth() override { return frame->GetLineWidth(); }
    int IsShapeFilled() override { return frame->IsShapeFilled(); }
    int GetCreateAsObject() override { return frame->GetCreateAsObject(); }
    int GetShapeAntiAlias() override { return frame->GetShapeAntiAlias(); }
    int GetLineAntiAlias() override { return frame->GetLineAntiAlias(); }
    COLORREF GetDrawingColor(bool foreground) override {
        // GetCurrentColors delivers both colours at once, foreground first, so both are fetched
        // and one is returned. With foreground false the result is colors[1].
        COLORREF colors[2] = {0, 0};
        frame->GetCurrentColors(colors[0], colors[1]);
        return foreground ? colors[0] : colors[1];
    }

    // Mouse tools, selections and the clipboard.
    void GetToolAndKeyState(int& tool, BOOL& transform, int& ctrl, int& shift, int& alt) override {
        frame->GetToolAndKeyState(tool, transform, ctrl, shift, alt);
    }
    int GetAlwaysSelectable() override { return frame->GetAlwaysSelectable(); }
    int GetSelectionShapeCommand() override { return frame->GetSelectionShapeCommand(); }
    int GetShapeCommand() override { return frame->GetShapeCommand(); }
    int GetColorReplacer() override { return frame->GetColorReplacer(); }
    int GetMatchModeCommand() override { return frame->GetMatchModeCommand(); }
    int GetMergedMatching() override { return frame->GetMergedMatching(); }
    int GetUnrestrictedFill() override { return frame->GetUnrestrictedFill(); }
    int GetFeather() override { return frame->GetFeather(); }
    int GetAntiAlias() override { return frame->GetAntiAlias(); }
    int GetLinesConnected() override { return frame->GetLinesConnected(); }
    int GetPathRubberBand() override { return frame->GetPathRubberBand(); }
    const C_SelectionShape* GetCurrentSelectionShape() override { return frame->GetCurrentSelectionShape(); }
    int DrawSelectionShape(POINT** points, BYTE** types, int x1, int y1, int x2, int y2,
                           RECT* bounds) override {
        // With no current selection shape the base class does the drawing, and the frame's version
        // runs only when there is a shape to draw.
        if (!frame->GetCurrentSelectionShape())
            return C_ImageViewHost::DrawSelectionShape(points, types, x1, y1, x2, y2, bounds);
        return frame->DrawSelectionShape(points, types, x1, y1, x2, y2, bounds);
    }
    BOOL RenderSelectionShape(C_Image* mask, RECT* bounds, int x1, int y1, int x2, int y2,
                              BOOL* failed) override {
        // The same test as in DrawSelectionShape, so that the outline and the rendered mask of one
        // selection come from the same side. Change the two together, or a selection could be
        // outlined by one rule and filled by another.
        if (!frame->GetCurrentSelectionShape())
            return C_ImageViewHost::RenderSelectionShape(mask, bounds, x1, y1, x2, y2, failed);
        return frame->RenderSelectionShape(mask, bounds, x1, y1, x2, y2, failed);
    }
    BOOL SetToolCursor(UINT hitTest, int code, CView* view) override {
        return frame->SetToolCursor(hitTest, code, view);
    }
    QWidget* GetSessionDialog(UINT command) override { return frame->GetSessionDialog(command); }
    // Button down and button up bracket a colour pick. The same view is passed for both arguments
    // in each call, so the begin and the end name the same pair.
    void OnViewButtonDown(CView* view) override { frame->BeginColorPick(view, view); }
    void OnViewButtonUp(CView* view) override { frame->EndColorPick(view, view); }
    void SetViewRulers(int shown) override { frame->SetViewRulers(shown); }
    void SetGridSettings(const GridSettings& record) override { frame->SetGridSettings(record); }
    int PasteImageFromClipboard(C_Image& image, C_Image& mask, int& unreadable, C_Image* alpha) override {
        return frame->PasteImageFromClipboard(image, mask, unreadable, alpha);
    }
    int ReadClipboardImage(C_Image& image, int& flag) override {
        return frame->ReadClipboardImage(image, flag);
    }
    BOOL ClipboardHasImage() override { return CMainFrame::ClipboardHasImage(); }
    void ClearObjectClipboard() override { frame->ClearObjectClipboard(); }
    void NewSelectionDocument(C_Image* image) override { frame->NewSelectionDocument(image); }
    BOOL NewImageDocument(C_Image* image, UINT titleId, int& counter) override {
        return frame->NewImageDocument(image, titleId, counter);
    }
    C_Image* SelectOpenImage(int& value) override { return frame->SelectOpenImage(value); }
    UINT GetSelectionMaskClipFormat() override { return frame->GetSelectionMaskClipFormat(); }
    UINT GetAlphaMaskClipFormat() override { return frame->GetAlphaMaskClipFormat(); }
    int GetToolTolerance(int tool) override { return frame->GetToolTolerance(tool); }
    int GetToolMatchMode(int tool) override { return frame->GetToolMatchMode(tool); }
    BOOL PromptOpenFileName(std::string& name, UINT titleId) override {
        auto* app = dynamic_cast<CQuorvistApp*>(AfxGetApp());
        // Unlike PromptSaveFileName, this one demands that the file itself exists, and it passes
        // TRUE where the save prompt passes FALSE.
        return app ? app->PromptFileName(name, titleId, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, TRUE, nullptr)
                   : FALSE;
    }
    void SetReplacerSampleFlag(int flag) override { frame->SetReplacerSampleFlag(flag); }
    C_Image* GetFillImageReference(CView* window, C_Image* image) override {
        CMainFrame::C_ImageRef ref;
        // The first call settles the reference: if none is pending, one is made from the caller's
        // window and image and stored. While it stays pending, later calls get that same image
        // whatever they pass in. For example, a call with image A followed by one with image B
        // returns A both times.
        if (!frame->GetPendingImageRef(ref)) {
            CMainFrame::MakeImageRef(ref, window, image);
            frame->SetPendingImageRef(ref);
        }
        return ref.image;
    }
    void SelectTool(int tool) override { frame->SelectTool(tool); }
    int GetConfirmApply() override { return frame->GetConfirmApply(); }
    int IsDraftMode() override { return frame->IsDraftMode(); }
    int IsPathVisible() override { return frame->IsPathVisible(); }
    // The Path tool.
    int GetPathTool() override { return frame->GetPathTool(); }
    double GetFreePathTolerance() override { return frame->GetFreePathTolerance(); }
    int GetMagneticRadiusWithPressure() override { return frame->GetMagneticRadiusWithPressure(); }
    int GetMagneticContrastWithPressure() override { return frame->GetMagneticContrastWithPressure(); }
    int GetMagneticCentered() override { return frame->GetMagneticCentered(); }
    double GetMagneticIsolationThreshold() override { return frame->GetMagneticIsolationThreshold(); }
    int GetMagneticPreview() override { return frame->GetMagneticPreview(); }
    void DecreaseMagneticRadius() override { frame->DecreaseMagneticRadius(); }
    void IncreaseMagneticRadius() override { frame->IncreaseMagneticRadius(); }
    void DecreaseMagneticContrast() override { frame->DecreaseMagneticContrast(); }
    void IncreaseMagneticContrast() override { frame->IncreaseMagneticContrast(); }
    void DecreaseFreePathTolerance() override { frame->DecreaseFreePathTolerance(); }
    void IncreaseFreePathTolerance() override { frame->IncreaseFreePathTolerance(); }
    void EndModalSession() override {
        // Only an edit the frame started returns to the tool before it.
        if (frame->GetModalEditView())
            frame->EndModalSession();
    }
    void SetDialogOwnerView(CView* view) override { frame->SetDialogOwnerView(view); }
    C_PaletteTransparencyDlg* GetPaletteTransparencyDialog() override {
        return frame->GetPaletteTransparencyDlg();
    }
    void NewPatternDocument(C_Image* image) override { frame->NewPatternDocument(image); }
    C_AdjustmentsPaletteDlg* GetAdjustmentsPaletteDlg() override { return frame->GetAdjustmentsPaletteDlg(); }
    C_FiltersPaletteDlg* GetFiltersPaletteDlg() override { return frame->GetFiltersPaletteDlg(); }
    C_CurvesDlg* GetCurvesDialog() override { return frame->GetCurvesDialog(); }
    C_UserAdjustmentsDlg* GetUserAdjustmentsDlg() override { return frame->GetUserAdjustmentsDlg(); }
    C_UserFiltersDlg* GetUserFiltersDlg() override { return frame->GetUserFiltersDlg(); }
    void GetButtonizeOptions(ButtonizeSettings& options) override { frame->GetButtonizeOptions(options); }
    void SetButtonizeOptions(const ButtonizeSettings& options) override {
        frame->SetButtonizeOptions(options);
    }
    void EditButtonizeDefaults() override { frame->EditButtonizeDefaults(); }
    const C_GradientModel* GetGradientRecords(int& count) override {
        // The frame also reports an index, which this interface has no use for. The count must
        // travel with the returned pointer, since it is the only bound the caller has on the
        // records.
        int index = 0;
        return frame->GetGradients(true, count, index);
    }
    void NewPhotoPackageDocument(C_Image* image, double resolution) override {
        frame->NewPhotoPackageDocument(image, resolution);
    }
    // The dialog edits the renderer's record; the renderer goes first.
    int RunCalendar(C_Image& color, C_Image& mask) override {
        C_CalendarDlg dialog;
        CalendarRenderer renderer;
        // The dialog is given the address of the renderer's own settings, so what the user enters
        // is already in place when RenderCalendar runs and nothing has to be copied back. This has
        // to happen before DoModal.
        dialog.SetTarget(&renderer.GetSettings());
        if (dialog.DoModal() != IDOK)
            return 0;
        return RenderCalendar(renderer, color, mask) ? 1 : -1;
    }
    // Painting, stroking and filling the path.
    void BeginTemporaryTool(int tool) override { frame->BeginTemporaryTool(tool); }
    void EndTemporaryTool() override { frame->EndTemporaryTool(); }
    int GetBlendModeForTool(int tool) override { return frame->GetBlendModeForTool(tool); }
    C_ImageLibrary* GetPatternLibrary() override { return frame->GetPatternLibrary(); }
    C_ImageLibrary* GetTextureLibrary() override { return frame->GetTextureLibrary(); }
    void SetGlobalPatternIndex(bool foreground, int index) override {
        frame->SetGlobalPatternIndex(foreground, index);
    }
    void SetGlobalTextureIndex(bool foreground, int index) override {
        frame->SetGlobalTextureIndex(foreground, index);
    }
    // Paths from selections.
    BOOL GetPathTolerance(double& tolerance) override { return frame->GetPathTolerance(tolerance); }
    // Text shapes added to the path show it.
    void SetPathVisible(int visible) override { frame->SetPathVisible(visible); }
    // The text tool.
    void GetTextToolText(std::string& text) override { frame->GetTextToolText(text); }
    void GetTextSettings(TextToolSettings& settings) override { frame->GetTextSettings(settings); }
    // File > Page Setup of an image window.
    void PageSetupForImage(C_LayeredImage* image) override {
        if (CQuorvistApp* app = GetApp())
            app->PageSetupForImage(image);
    }
};

// One object for the whole program, so it serves one frame at a time. Its frame pointers are null
// until InstallImageViewHost runs, and a later install by another frame redirects it to that
// frame.
FrameImageViewHost g_imageViewHost;

}  // namespace

void CMainFrame::InstallImageViewHost() {
    // Both frame pointers are filled in before SetImageViewHost publishes the host, because a view
    // could call it from then on and the overrides do not test for null.
    g_imageViewHost.frame = this;
    g_imageViewHost.sizeChoices.frame = this;
    SetImageViewHost(&g_imageViewHost);
    // This is the receiving end of PostSetDocumentPathName: the message posted there comes back
    // through this handler to OnDocumentLoaded. The handler captures the frame itself.
    SetMessageHandler(this, UM_DOCUMENT_LOADED,
                      [this](WPARAM wParam, LPARAM lParam) { return OnDocumentLoaded(wParam, lParam); });
}

void CMainFrame::RemoveImageViewHost() {
    // Only the frame that the host currently serves may take it down. If another frame has
    // installed itself since, this call leaves that connection alone.
    if (g_imageViewHost.frame != this)
        return;
    // The reverse of the install order: the host is withdrawn first and its pointers are cleared
    // afterwards, so nobody can reach it through SetImageViewHost's pointer while its frame is
    // null.
    SetImageViewHost(nullptr);
    g_imageViewHost.frame = nullptr;
    g_imageViewHost.sizeChoices.frame = nullptr;
}

// Treats the posted value as a mere address until it has been found among the open documents of
// some template; only then is it used as an object. If the document has closed, nothing matches
// and the message is dropped. The result is 0 in every case, so it tells the sender nothing.
LRESULT CMainFrame::OnDocumentLoaded(WPARAM, LPARAM document) {
    // The document may have closed since it posted; only a living one is named.
    auto* loaded = reinterpret_cast<CKZRDoc*>(document);
    if (CWinApp* app = AfxGetApp()) {
        for (const auto& docTemplate : app->GetDocManager().GetTemplates()) {
            for (CDocument* open : docTemplate->GetDocuments()) {
                // Only addresses are compared here, which is valid even if the posted document is
                // gone. Calling anything on loaded before this match would risk using a destroyed
                // object.
                if (open == loaded) {
                    loaded->UpdatePathName();
                    return 0;
                }
            }
        }
    }
    return 0;
}

// Puts off the naming of a loaded document: the message is handled later, from the event loop, and
// OnDocumentLoaded then calls UpdatePathName. Because the document may close in between, the
// handler has to look it up again and cannot simply trust the pointer.
void CMainFrame::PostSetDocumentPathName(C_LayeredImage& image) {
    auto* document = dynamic_cast<CKZRDoc*>(image.GetDocument());
    // The cast fails both for an image without a document and for one whose document is of another
    // class. Those cases keep the base class behaviour, and no message is posted.
    if (!document) {
        C_LayeredImageHost::PostSetDocumentPathName(image);
        return;
    }
    // The value posted must be a CKZRDoc pointer, since OnDocumentLoaded casts it back to exactly
    // that type. Posting a base class pointer through the integer could give a different address
    // if the class has several bases.
    PostMessage(this, UM_DOCUMENT_LOADED, 0, reinterpret_cast<LPARAM>(document));
}

// The name serves as both input and output: it goes into the dialog as the starting text and is
// read back only after OK. Empty text is allowed, so a true result does not promise a name that is
// not empty; characters unfit for file names are rejected.
bool CMainFrame::PromptItemName(UINT titleId, std::string& name, int maxLength) {
    C_NamePromptDlg dialog(this);
    dialog.Setup(static_cast<int>(titleId), name, maxLength);
    dialog.SetRejectFileChars(true);
    dialog.SetRequireText(false);
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.GetName(name);
    return true;
}

// Runs the background image dialog and hands over its result. The outputs are written only when
// the method returns true, so callers must not read resultData or resultLength after false.
bool CMainFrame::ChooseBackgroundImage(const std::string& fileName, const C_Image& image, const BYTE* data,
                                       int length, C_Image& result, BYTE*& resultData, int& resultLength) {
    C_BackgroundImageDlg dialog(
        [](bool open, UINT titleId, std::string& path) {
            auto* app = dynamic_cast<CQuorvistApp*>(AfxGetApp());
            return app != nullptr &&
                   app->PromptFileNameForOpenOrSave(open ? TRUE : FALSE, titleId, path) != FALSE;
        },
        this);
    dialog.Setup(fileName, &image, data, length);
    // Closing with OK but without a change is treated like cancelling, so the caller keeps its
    // present image and data instead of replacing them with an identical set.
    if (dialog.DoModal() != IDOK || dialog.IsChanged() == 0)
        return false;
    // One call delivers all three parts: the image and the length through the arguments, the data
    // as the return value.
    resultData = dialog.TakeResult(result, resultLength);
    return true;
}

void CMainFrame::ShowObjectPopupMenu() {
    // The menu opens at the pointer's screen position, and exec does not return until it is
    // closed. Events go on being handled meanwhile, so state read before this call may have
    // changed after it.
    if (QMenu* menu = GetImageObjectsMenu())
        menu->exec(QCursor::pos());
}

void CMainFrame::OpenObjectProperties() {
    RouteCommand(ID_OBJECT_PROPERTIES);
}

// Null both when no view is active and when the active view is of another class, such as an editor
// view. The methods below that build on this one test for null for that reason.
CKZRView* CMainFrame::GetActiveImageView() const {
    return dynamic_cast<CKZRView*>(GetActiveView());
}

// Finds the widget under a screen point and climbs through its parents to the nearest MDI child
// window. A point on the canvas or on a scroll bar inside the window therefore finds the same
// child. A point outside the program's windows gives no widget, the loop does not run, and the
// result is null.
CMDIChildWnd* CMainFrame::ImageWindowAt(POINT screenPoint) {
    CMDIChildWnd* child = nullptr;
    for (QWidget* w = QApplication::widgetAt(QPoint(screenPoint.x, screenPoint.y)); w && !child;
         w = w->parentWidget())
        child = dynamic_cast<CMDIChildWnd*>(w);
    // Finding a child window is not enough: its active view must also offer image access. A window
    // that shows something else is reported as null, as if nothing were there.
    return child && ImageViewAccessOf(child->GetActiveView()) ? child : nullptr;
}

// Looks under the pointer and not at the active window, so the image found may belong to an
// inactive window. It also accepts any view that offers image access, while GetActiveLayeredImage
// accepts only a CKZRView.
C_LayeredImage* CMainFrame::GetLayeredImageAt(POINT screenPoint) const {
    CMDIChildWnd* child = ImageWindowAt(screenPoint);
    C_ImageViewAccess* view = child ? ImageViewAccessOf(child->GetActiveView()) : nullptr;
    return view ? view->GetViewLayeredImage() : nullptr;
}

BOOL CMainFrame::ShowsBrushWhilePainting() const {
    return UsesBrushPointerWhilePainting();
}

BOOL CMainFrame::PointerModeShowsBrush(int mode) {
    // The rows whose pointer the brush image stands in for.
    return IsPaintingCursor(mode);
}

// Null has two meanings here that callers cannot tell apart: the active view is not an image view,
// or it is one that has no image.
C_LayeredImage* CMainFrame::GetActiveLayeredImage() const {
    CKZRView* view = GetActiveImageView();
    return view ? view->GetLayeredImage() : nullptr;
}

// Goes from active view to image to active layer to pixels, and gives null as soon as one step
// comes up empty.
C_Image* CMainFrame::GetActivePaintImage() const {
    // A preview session's work image takes the place of the layer's when they join.
    C_LayeredImage* image = GetActiveLayeredImage();
    C_ImageLayer* layer = image ? image->GetActiveLayer() : nullptr;
    return layer ? layer->GetImage() : nullptr;
}

// Samples the colour under the mouse for the colour bar while the dropper pointer is in use. It
// reads the pointer's present position and not one passed in, so a late call reports where the
// mouse is by then.
void CMainFrame::TrackColorUnderCursor(CView* view) {
    auto* imageView = dynamic_cast<CKZRView*>(view);
    // The dropper test comes last because it needs tools to be non-null. The comparison with the
    // active view keeps a view in the background from changing the colour while the mouse passes
    // over it.
    C_ImageViewToolAccess* tools = ImageViewToolsOf(view);
    if (!imageView || !m_pColorBar || !tools || view != GetActiveView() ||
        tools->PickCursor() != kPointerDropper)
        return;
    // The active layer's image is used only for its size, which bounds the point below; the colour
    // itself comes from PickColorAt.
    C_Image* image =
        imageView->GetLayeredImage() ? imageView->GetLayeredImage()->GetActiveLayer()->GetImage() : nullptr;
    if (!image)
        return;
    // The position passes through two conversions, from screen to view coordinates and then, in
    // ClientToImage, to image pixels. The clamping must follow both, since its limits are in image
    // pixels.
    const QPoint at = imageView->mapFromGlobal(QCursor::pos());
    POINT point{at.x(), at.y()};
    imageView->ClientToImage(point, FALSE);
    int width = 0, height = 0;
    image->GetSize(width, height);
    // Keeps the point on the image when the mouse is beside it. In an image 640 wide, x = -12
    // becomes 0 and x = 700 becomes 639. The inner max covers a width of 0, where the upper limit
    // would be -1: std::clamp requires that the upper limit is not below the lower one. LONG is
    // named because the arguments mix LONG and int.
    point.x = std::clamp<LONG>(point.x, 0, std::max(0, width - 1));
    point.y = std::clamp<LONG>(point.y, 0, std::max(0, height - 1));
    // PickColorAt works on a local copy of the index. The value it leaves there is stored in the
    // colour bar before the colour is shown and applied, so the bar's index and colour belong to
    // the same pick.
    int index = m_pColorBar->hoveredIndex;
    const COLORREF color = imageView->PickColorAt(point, index);
    m_pColorBar->hoveredIndex = index;
    ShowPickedColor(color);
    ApplyColorPick();
}

QWidget* CMainFrame::GetSessionDialog(UINT command) const {
    // The histograms dialog is the only one known by command here; any other command gives null,
    // and so does this one while the dialog does not exist. The pointer is borrowed from the
    // frame's smart pointer and must not be deleted.
    return command == ID_COLOR_HISTOGRAMS ? m_pHistogramsDlg.get() : nullptr;
}

// The test of view comes first because a null view would otherwise equal a null active view. The
// cast then excludes active views that are not image views.
bool CMainFrame::IsActiveImageView(const CView* view) const {
    return view && view == GetActiveView() && dynamic_cast<const CKZRView*>(view);
}

void CMainFrame::InvalidateActiveImage() {
    // In Qt, update only schedules a repaint for the next pass of the event loop, so calling this
    // several times in a row usually costs one repaint. Nothing has been redrawn yet when it
    // returns.
    if (CKZRView* view = GetActiveImageView())
        view->update();
}

BOOL CMainFrame::FinishActiveModalOperation() {
    CKZRView* view = GetActiveImageView();
    // Without an active image view there is no operation to finish, so the answer is TRUE and the
    // caller may go on. FALSE can come only from the view itself.
    return view ? view->FinishModalOperation() : TRUE;
}
