#pragma once
// What the main frame and the application ask of an image document and its
// views. The image document and the image view implement these; the frame
// finds them behind its documents and views with dynamic_cast, so it never
// needs their classes. User-interface thread only.

#include "platform/Win32Types.h"

class C_Image;
class C_LayeredImage;

// An image document as the frame sees it.
class C_ImageDocumentAccess {
public:
    virtual ~C_ImageDocumentAccess() = default;
    // The document's layered image; never null while the document lives.
    virtual C_LayeredImage* GetDocLayeredImage() = 0;
    // The image becomes layer 0 (the second image, when given, its alpha),
    // with the resolution and its unit; FALSE when it cannot be taken.
    virtual BOOL SetFromImage(C_Image* image, double resolution, int unit, C_Image* second) = 0;
    // The format type a save dialog chose for the document.
    virtual void SetFormatType(int type) = 0;
};

// An image view as the frame sees it. The other groups of the view's
// answers are separate interfaces because they come with the view's mouse
// tools, its modal edits and its preview sessions.
class C_ImageViewAccess {
public:
    virtual ~C_ImageViewAccess() = default;
    // The layered image the view shows; never null while the view lives.
    virtual C_LayeredImage* GetViewLayeredImage() = 0;
    // The zoom level (1 is 100 %; 3 is 3:1; 0 is 1:2, -2 is 1:4).
    virtual int GetZoomLevel() const = 0;
    // The position pane's point (the image point under the cursor, or the
    // corner of the tracking rectangle) and the size pane's size (the canvas,
    // or the tracking rectangle's width and height).
    virtual void GetStatusValues(POINT& position, SIZE& size) const = 0;
    virtual void EnableMarquee(int flag) = 0;
    virtual void UpdateCursor() = 0;
    // Rebuilds the rulers (after a unit change).
    virtual void ShowRulers() = 0;
};

// The view's mouse tools and the layer commands the Layer Palette reaches
// through the frame.
class C_ImageViewToolAccess {
public:
    virtual ~C_ImageViewToolAccess() = default;
    // The cursor the view shows at the pointer (15: colour pick).
    virtual int PickCursor() const = 0;
    virtual void OnLayerNewLayer() = 0;
    virtual BOOL InsertLayersFromFile() = 0;
    virtual BOOL CloneActiveLayer() = 0;
    virtual BOOL DeleteActiveLayer() = 0;
    virtual BOOL HasSeveralLayers() = 0;
    virtual BOOL LayerFromSelection() = 0;
    virtual BOOL CanLayerFromSelection() = 0;
    virtual void OnLayerNewLayerFromBackground() = 0;
    virtual void OnLayerCopyToBackground() = 0;
    virtual void OnLayerCopyFromBackground() = 0;
    virtual void OnImageBackgroundImage() = 0;
    // The Simple Crop tool's rectangle: whether one is set, dropping it
    // (repainting), and cropping the image to it (repainting).
    virtual BOOL HasCropRect() const = 0;
    virtual void ClearCropRect() = 0;
    virtual void ApplySimpleCrop() = 0;
    // The frame made the tool current: any tool but Simple Crop drops the
    // crop rectangle.
    virtual void OnToolChange(int tool) = 0;
};

// The view's modal edits (Free Transform, Advanced Crop, Free Deform).
class C_ImageViewModalAccess {
public:
    virtual ~C_ImageViewModalAccess() = default;
    // The settings of the running modal edit (the tool's "Settings" button).
    virtual void OnToolSettings() = 0;
    // Starts the edit of tool 302, 303 or 670 on the view's document; FALSE
    // when it cannot start (the tool then does not become current).
    virtual BOOL BeginModalOperation(int tool) = 0;
    // Ends the running modal edit (asking apply, discard or cancel when the
    // frame's option says so); FALSE when the user cancelled or a preview
    // dialog is open.
    virtual BOOL FinishModalOperation() = 0;
    // "Apply changes" (503) and "Cancel" (518) of the tool options.
    virtual void ApplyModalOperation() = 0;
    virtual void DiscardModalOperation() = 0;
    // "Undo all saved changes" (960) and "Redo all saved changes" (874).
    virtual void OnModalUndoAll() = 0;
    virtual void OnModalRedoAll() = 0;
    // "Redimension" (2608) and "New print area" (2609) of the crop tools.
    virtual void RedimensionToCrop() = 0;
    virtual void NewPrintAreaFromCrop() = 0;
};

// The view's modeless preview sessions (effect and adjustment dialogs).
class C_ImageViewSessionAccess {
public:
    virtual ~C_ImageViewSessionAccess() = default;
    // Brings the view's modeless tool dialog to the front.
    virtual void RaiseSessionDialog() = 0;
};

// The image document an open or save is working for (observed; null: none).
// The document sets itself around its open and save and clears itself when
// it goes; the file dialog gives it the chosen format type.
C_ImageDocumentAccess* GetCurrentImageDoc();
void SetCurrentImageDoc(C_ImageDocumentAccess* document);
