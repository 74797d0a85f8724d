#pragma once
// C_LayeredImage: the model behind every image window. A stack of layers on
// a canvas with a flattened composite, the selection, the running paint
// stroke, the undo history, the modal tool states, the current path, the
// print areas, the background image and the file and format it came from.
//
// One instance is owned by each image document; further instances live
// without a document wherever a file is read into pixels (previews, catalog
// workers, conversion): those notify no views, set no modified flag and
// record no undo steps. All operations of one instance run on one thread.
// The format objects reach it only through C_LayeredImageAccess, which it
// implements (print areas, background image and data, Exif information); a
// filter plug-in run through C_PlugInImageAccess.
//
// Sources by concern: the LayeredImage*.cpp files, each named for the
// operations it holds (canvas, layers, selection, modal tools, compose,
// playback, open, save, undo ...), LayerBlend.cpp (the per-pixel layer
// blend), PaintSession.cpp and the undo record kinds in UndoRecords*.cpp.
// Members whose bodies come with later operations (the vector object
// commands) are declared with their concern below; nothing calls them yet.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/exif/ExifInfo.h"
#include "common/PtrArray.h"
#include "document/DocumentLinks.h"
#include "document/ImageLayer.h"
#include "document/SelectionState.h"
#include "document/UndoKind.h"
#include "document/UndoManager.h"
#include "document/layers/LayerProps.h"
#include "document/layers/PrintArea.h"
#include "effects/plugins/PlugInImageAccess.h"
#include "formats/FormatResults.h"
#include "formats/LayeredImageAccess.h"
#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "objects/ShapeObject.h"
#include "platform/File.h"
#include "platform/Pages.h"
#include "platform/Win32Types.h"

class C_ColorQuantizer;
class C_ImageFormat;
class C_LayeredImage;
class C_PaintSession;
class CDC;
class CKZRView;
class CWnd;
struct ImageSizeInfo;
struct ResizeResult;
struct TextToolSettings;

// What a running modal tool edits: pixels (a layer, its mask or the
// selection) or the current path.
enum ModalToolMode : std::int32_t {
    kToolModePixels = 0,
    kToolModePath = 1,
};

// The running paint stroke's view of compositing: which layer it paints
// (-1 the floating selection) and how it shows itself in a tile before it
// is committed. Installed by the paint session while a stroke runs.
class C_StrokePreview {
public:
    virtual ~C_StrokePreview() = default;
    virtual int GetTargetLayer() const = 0;
    // Paints the stroke into the tile buffers: pixels (24-bit), alpha and
    // mask (8-bit), which hold the canvas area starting at origin at 1 / step.
    virtual void PreviewStrokeInTile(C_Image& pixels, C_Image& alpha, C_Image* mask, POINT origin,
                                     int step) = 0;
};

constexpr std::int32_t kNothingPending = 3000000;
constexpr int kBandRows = 200;
constexpr int kTileWidth = 992;
constexpr int kTileHeight = 736;

class C_LayeredImage : public C_LayeredImageAccess, public C_PlugInImageAccess {
    friend class C_ImageLayer;

public:
    C_LayeredImage();
    ~C_LayeredImage();
    C_LayeredImage(const C_LayeredImage&) = delete;
    C_LayeredImage& operator=(const C_LayeredImage&) = delete;

    // Lifetime and document binding.

    // Stores the document, empties the pending undo label and attaches the
    // undo manager with the host's level limit. Called once by the document.
    void AttachDocument(C_LayeredImageDocument* document);
    C_LayeredImageDocument* GetDocument() const { return m_pDocument; }
    void NotifyViews(int flag, int hint, void* sender);
    void NotifyViewsRect(const RECT* rect);
    int UpdateFrameTitles();
    // A new document's content: layer 0 takes the image (SetImage); the
    // canvas is fitted and the composite made when there is none yet.
    BOOL SetFromImage(C_Image& image, double resolution, int unit, BOOL transparent,
                      const C_Image* alphaSource);
    void SetDocumentPathName();

    // Document settings.
    double GetResolution(double& resolution, int& unit) const;
    void SetResolutionValue(double resolution, int unit) {
        m_resolution = resolution;
        m_resolutionUnit = unit;
    }
    double GetResolutionPerInch() const override;
    double GetResolutionPerCm() const;
    int GetLoopCount() const { return m_loopCount; }
    void SetLoopCount(int loopCount) { m_loopCount = loopCount; }
    int GetDocumentInfo(BYTE* destination) const;
    BOOL HasSeveralLayers() const { return m_layers.GetCount() >= 2; }
    int GetFrameDelay() const;
    C_ImageFormat* GetFormat() const { return m_pFormat.get(); }
    // Installs a format object (opening and saving); the image ends its
    // writing and frees it when it is released or replaced.
    void SetFormat(std::unique_ptr<C_ImageFormat> format);
    void ReleaseFormat();

    // Layers (the list; index 0 is the bottom layer).
    int GetLayerCount() const { return m_layers.GetCount(); }
    C_ImageLayer* GetLayer(int index) const { return m_layers.GetAt(index); }
    C_PtrArray<C_ImageLayer>& GetLayerList() { return m_layers; }
    int GetActiveLayerIndex() const override { return m_activeLayer; }
    C_ImageLayer* GetActiveLayer() const { return m_layers.GetAt(m_activeLayer); }
    // Without notification (layer operations notify themselves).
    void SetActiveLayerIndex(int index) { m_activeLayer = index; }
    C_LayerProps* GetLayerProps(int index) const;
    C_LayerProps* GetFloatingProps() const { return m_pFloatingProps.get(); }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }

    // Modal tool states.
    int GetActiveToolCommand() const { return m_modalCommand; }
    C_ModalToolState* GetFreeTransformTool() const { return m_pFreeTransform.get(); }
    C_ModalToolState* GetFreeDeformTool() const { return m_pFreeDeform.get(); }
    C_ModalToolState* GetAdvancedCropTool() const { return m_pAdvancedCrop.get(); }
    C_ModalToolState* StartFreeTransform();
    C_ModalToolState* StartAdvancedCrop();
    C_ModalToolState* StartFreeDeform();
    void EndModalTool();
    void EndFreeTransform();
    void EndAdvancedCrop();
    void EndFreeDeform();
    int GetModalSubState() const { return m_modalSubState; }
    int GetModalOperation() const { return m_modalOperation; }

    // Current path.
    BOOL CreatePath();
    C_CompoundPath* GetPath();
    void DeletePath();

    // Layers-as-animation playback (timer 1 of the playback window).
    BOOL PlayAnimation(void* token, C_TimerWindow* window);
    BOOL OnAnimationTimer(int timerId);
    void StopAnimationFor(C_TimerWindow* window);
    void* GetAnimationPlayback() const { return m_pPlaybackToken; }
    const C_Image& GetPlaybackFrame() const { return m_playbackFrame; }

    // Compositing and pending redraw (canvas coordinates, right and bottom
    // exclusive).
    void Render(C_Image& target, C_Image* alphaTarget, const RECT& rect, int step, BOOL showMask,
                BOOL floating, BOOL objects);
    BOOL ComposeView(C_Image& target, BOOL create, C_Image* alphaTarget, int step, BOOL showMask,
                     BOOL floating, BOOL objects);
    void RebuildComposite();
    void RenderLayerAlone(int index, int step, C_Image& target, BOOL maskFlag, BOOL objects);
    void RenderLayerThumbnail(int index, int size, int& width, int& height, C_Image& target, BOOL maskFlag,
                              BOOL objects);
    void RenderLayerFullSize(int index, C_Image& target, BOOL objects);
    void AddPendingRedraw(int left, int top, int right, int bottom);
    void InvalidateRectNotify(int left, int top, int right, int bottom, BOOL notify);
    // A rectangle relative to the selection.
    void InvalidateRect(const RECT& rect) override;
    void InvalidateLayer(int index, const RECT* rect) override;
    void InvalidateLayerAt(int index) { InvalidateLayer(index, nullptr); }
    void InvalidateActiveLayer(const RECT* rect) { InvalidateLayer(m_activeLayer, rect); }
    void InvalidateAll();
    void RedrawSelection(BOOL refreshOutline);
    BOOL HasPendingRedraw() const { return m_pendingTop != kNothingPending; }
    void GetPendingRect(RECT& rect) const;
    void FlushPendingRedraw(BOOL skipWhileViewsBusy);
    void CopyCompositeToView(C_Image& destination, const RECT& rect, int step);
    void ShowAllLayers();
    void ShowOnlyLayer(int index);
    COLORREF GetBackgroundColor() const override { return m_backgroundColor; }
    void SetBackgroundColor(COLORREF color);
    void SetMaskOverlay(COLORREF color, int strength) {
        m_maskOverlayColor = color;
        m_maskOverlayStrength = strength;
    }
    void GetMaskOverlay(COLORREF& color, int& strength) const {
        color = m_maskOverlayColor;
        strength = m_maskOverlayStrength;
    }
    RECT GetCanvasRect() const { return m_canvas; }
    POINT GetCanvasSize() const { return {m_canvas.right - m_canvas.left, m_canvas.bottom - m_canvas.top}; }
    void GetCanvasDimensions(int& width, int& height) const;
    BOOL SetCanvasRect(const RECT& rect);
    RECT NormalizeLayerOrigin(RECT* out);
    BOOL ExtendLayersToCanvas();
    void FillWithBackground(C_Image& image, const RECT& rect) const;
    C_Image* GetScratchImage() { return &m_scratch; }
    // Palette hooks of the view's drawing; no palette is ever selected.
    void* GetDrawPalette(void* dc, BOOL flag) const;
    void* GetBufferPalette(void* dc, BOOL flag) const;
    BOOL EnsurePlaybackImages();
    C_Image& GetComposite() { return m_composite; }
    C_Image& GetCompositeAlpha() { return m_compositeAlpha; }
    // The document's background image (canvas operations set it).
    C_Image& GetBackgroundImage() override { return m_backgroundImage; }
    static std::string GetBlendModeName(int mode);
    // Installed by the paint session while a stroke runs; null otherwise.
    void SetStrokePreview(C_StrokePreview* preview) { m_pStrokePreview = preview; }

    // Selection state (selection mask, floating pixels; paint strokes and
    // selection operations read and write these).
    int GetSelectionState() const override { return m_selectionState; }
    // Stores the state and tells the main frame's active view.
    void SetSelectionState(int state);
    POINT GetSelectionOffset() const { return m_selectionOffset; }
    // A floating selection (states 2, 3) is redrawn where it was and where it goes.
    void SetSelectionOffset(POINT offset);
    C_Image& GetSelectionMask() override { return m_selectionMask; }
    C_Image& GetSavedSelection() override { return m_floatingPixels; }

    // Print areas.
    C_PtrArray<C_PrintArea>& GetPrintAreas() override { return m_printAreas; }
    int GetSelectedPrintArea() const override { return m_selectedPrintArea; }
    void SetSelectedPrintArea(int index) override { m_selectedPrintArea = index; }
    void FreePrintAreas() override;

    // Undo.
    C_UndoManager& GetUndoManager() { return m_undo; }
    const std::string& GetUndoLabel() const { return m_undoLabel; }
    int GetUndoValue() const { return m_undoValue; }
    void SetUndoLabelText(const std::string& text, int value) override {
        m_undoLabel = text;
        m_undoValue = value;
    }
    // The owner side of the undo manager: the record's kind handler makes the
    // reverse record and applies the record (RegisterUndoKind).
    C_UndoSnapshot* MakeReverseUndoRecord(C_UndoSnapshot& record);
    BOOL ApplyUndoRecord(C_UndoSnapshot& record);
    void AfterUndoRedo();

    // Canvas operations: built with the canvas operations.
    BOOL StoreDocumentUndo(C_UndoSnapshot& record);
    BOOL RestoreDocumentUndo(C_UndoSnapshot& record);
    void GetImageInfo(ImageSizeInfo& info) const;
    void Resize(const ResizeResult& parameters);
    void RedimensionTo(int width, int height);
    void Redimension();
    BOOL RedimensionToRect(const RECT& rect, int labelId);
    BOOL RedimensionToQuad(const POINT corners[4], int labelId);
    BOOL RedimensionToCropRect();
    BOOL RedimensionToPrintArea(const C_PrintArea& area);
    BOOL CropToRect(const RECT& rect, int labelId, BOOL force);
    void ApplySimpleCrop();
    void CropToSelection();
    BOOL ApplyAdvancedCrop();
    void CropToPrintArea(const C_PrintArea& area);
    void RotateByAngle(double degrees, BOOL allLayers);
    // Image > Print Areas: the host's Manage Print Areas dialog edits the
    // list in place; after OK a chosen Crop To or Redimension To is applied
    // to the selected area, else a changed list becomes one undo step
    // holding the list as it was.
    void EditPrintAreas();
    void AddPrintAreaFromRect(int left, int top, int right, int bottom);
    void AddPrintAreaFromCropTool();
    C_PtrArray<C_PrintArea>& GetPrintAreaList(int* selected);
    void SelectPrintArea(int index);
    void ClearPrintAreas();
    void CopyPrintAreaList(C_PtrArray<C_PrintArea>& target) const;
    BOOL HasCropRect() const;
    void SetHasCropRect(BOOL set);
    RECT& GetCropRect();
    BOOL HasBackgroundImage() const;
    void FreeBackgroundImage();
    void SetBackgroundImage();
    void CopyToBackground();
    void CopyFromBackground();
    void NewLayerFromBackground();
    void MergeAllVisible();
    BOOL CommitHistogramAdjustment(C_Image& image, const LevelPair* input, const double* mid,
                                   const LevelPair* output);
    BOOL CommitCurvesAdjustment(C_Image& image, const BYTE (*tables)[256], const std::int32_t* counts,
                                const CurvePoint (*points)[kMaxCurvePoints]);
    BOOL CanPaintingToObject() const;
    void PaintingToObject();
    BOOL CanObjectToPainting() const;
    void ObjectToPainting();

private:
    // Canvas operation helpers (LayeredImageCanvas*.cpp).
    using CanvasLayerRebuild = std::function<BOOL(C_ImageLayer& layer, C_UndoLayerState& stored)>;
    // Moves the document into a kind-24 record, makes a width x height
    // canvas with a new composite and lets rebuild refill each layer from
    // its stored state. Pushes the record with the label when every layer
    // succeeded; otherwise the document comes back as it was and the memory
    // message is shown (FALSE).
    BOOL ChangeWholeDocument(int labelId, int width, int height, const CanvasLayerRebuild& rebuild);
    // The rotated crop of the Advanced Crop tool and of a print area: every
    // layer rotated by angle and mirrored by the signs about the canvas point
    // origin into a width x height canvas (label 2103).
    BOOL RotatedCropToOrigin(POINT origin, double angle, int xSign, int ySign, int width, int height);
    // The active layer takes the new images, position and mask offset and
    // grows to the canvas; the old ones go into a kind-2 record. FALSE, with
    // the old state back and the memory message shown, when that fails.
    BOOL ReplaceActiveLayerImages(int labelId, C_Image& image, C_Image& alpha, C_Image& mask, POINT position,
                                  POINT maskOffset);
    // The floating selection takes new pixels and mask, its offset moved by
    // delta, after a kind-11 record of the old ones.
    void ReplaceFloatingSelection(int labelId, C_Image& pixels, C_Image& mask, POINT delta);

public:
    // Layer list and active layer: built with the layer and mask operations.
    BOOL HasLayers() const;
    C_ObjectArray* GetLayerObjectList(int index) const;
    void SetActiveLayer(int index, BOOL notify);
    C_ImageLayer* SelectFirstLayer(BOOL notify);
    C_ImageLayer* SelectLastLayer(BOOL notify);
    C_ImageLayer* SelectNextLayer(BOOL notify);
    C_ImageLayer* SelectPreviousLayer(BOOL notify);
    void SelectNextFrame(BOOL notify);
    void SelectPreviousFrame(BOOL notify);
    void AdjustActiveLayer(int index, int delta);
    void FreeAllLayers();
    int GetLayerLinkGroup(int index) const;
    void SetLayerLinkGroup(int index, int group);
    BOOL IsLayerMaskLinked(int index) const;
    BOOL AreLayersLinked(int a, int b) const;

    // Active layer access: built with the layer and mask operations.
    C_Image* GetActiveLayerImage() const override;
    C_Image* GetActiveLayerAlpha() const override;
    C_Image* GetActiveLayerMask() const;
    C_Image* GetActiveLayerEnabledMask() const override;
    C_Image* FindActiveLayerEnabledMask() const;
    BOOL HasActiveLayerMask() const;
    BOOL HasActiveLayerPixels() const;
    C_LayerProps* GetActiveLayerProps() const;
    C_ObjectArray* GetActiveLayerObjects() const;
    std::string GetActiveLayerName() const override;
    POINT GetLayerPosition(int index) const;
    POINT GetActiveLayerPosition() const override;
    POINT GetActiveLayerMaskOffset() const override;
    void SetActiveLayerPosition(int x, int y);
    void SetActiveLayerMaskOffset(POINT offset);
    BOOL IsActiveLayerMaskLinked() const;
    BOOL IsActiveLayerMaskEnabled() const;
    int GetActiveLayerFlags() const;
    void SetActiveLayerFlagBits(int bits, BOOL on);
    int GetActiveLayerDisplayDuration() const;
    void SetActiveLayerDisplayDuration(int duration);
    int GetActiveLayerUndrawMethod() const;
    void SetActiveLayerUndrawMethod(int method);
    int GetActiveLayerTransparency() const;
    void SetActiveLayerTransparency(int value);
    BOOL IsMaskVisible() const;
    void ToggleMaskVisible();
    BOOL IsPaintOnMask() const;
    void TogglePaintOnMask();

    // Tool working state: built with the layer and mask operations.
    std::vector<POINT>& GetLassoPoints();
    C_CompoundPath* GetToolPathCopy() const;
    void SetToolPathCopy(C_CompoundPath* path);
    ModalToolMode GetToolMode() const;
    void SetToolMode(ModalToolMode mode);
    int GetPendingPathLabel() const;
    void SetPendingPathLabel(int label);
    int GetPathTransformTarget() const;
    void SetPathTransformTarget(int target);
    int GetLastHandleHit() const;
    void SetLastHandleHit(int code);
    void SetModalToolSubState(int state);
    C_Image& GetWorkImageA();
    C_Image& GetWorkImageB();
    void FreeWorkImages();
    POINT GetWorkOffset() const;
    void SetWorkOffset(POINT offset);
    RECT& GetWorkRect();
    RECT GetToolRect() const;
    void SetToolRect(const RECT& rect);

    // Layer commands: built with the layer and mask operations.
    BOOL NewLayer(const std::string& name, COLORREF color, BOOL transparent);
    void CloneActiveLayer();
    BOOL DeleteLayer(int index);
    BOOL DeleteActiveLayer();
    void RemoveLayerAt(int index, BOOL adjust);
    void InsertLayerAt(int index, C_ImageLayer* layer, BOOL adjust);
    void MoveLayerTo(int from, int to);
    void MoveLayer(int from, int to);
    void InsertLayersFrom(C_LayeredImage& other);
    BOOL DropLayerFrom(C_LayeredImage& other);
    void MoveLayerWithLinked(int index, int x, int y, BOOL final, int startX, int startY);
    BOOL MoveLayerAndGrow(int index, int x, int y);
    void MoveMaskOnly(int index, int x, int y, BOOL final, int startX, int startY);
    BOOL CommitLayerTransform(POINT oldPosition, C_Image& oldImage, C_Image& oldAlpha);
    BOOL CommitMaskTransform(POINT oldMaskOffset, C_Image& oldMask);
    BOOL ReduceLayersToCommonPalette();

    // Mask commands: built with the layer and mask operations.
    void InvertMask();
    void MaskToSelection();
    void ToggleMaskLinked();
    void RemoveMask(BOOL apply);
    void ToggleMaskActive();
    void NewMaskFromSelection();
    void NewMask(BOOL showAll);
    void NewMaskFromGrayValues();
    void SetNewMask(int labelId, C_Image& mask);
    void SetNewMask(const std::string& label, C_Image& mask);
    // The re-fitted mask ToggleMaskLinked would install for the active
    // layer: an 8-bit grey image of the layer's size holding the mask's
    // pixels over the layer, made when the mask is unlinked, has pixels and
    // its bounds differ from the layer's. 1 made, 0 none needed, -1 out of
    // memory (undo of the mask link uses it too).
    int PrepareRefittedMask(C_Image& refitted) const;

private:
    // The mask steps' shared end: the pending label is set; pushes the
    // current mask and installs the new one over the active layer.
    void InstallNewMask(C_Image& mask);
    // Whether count layers can go directly above the active layer (room is
    // reserved): asked before their undo step is recorded.
    BOOL HasRoomAboveActive(int count);
    // Puts a layer of this image directly above the active layer (it is
    // recorded for undo first); false when the list could not take it.
    BOOL InsertAboveActive(C_ImageLayer* layer);
    // Makes the layer above the active one active, layer 0 at the top.
    void ActivateLayerAbove(BOOL notify);

public:
    // Object transform and object dragging (points in canvas coordinates):
    // built with the modal tool operations.
    void SetModalOperation(int value);
    BOOL BeginModalOperation(int toolCommand);
    BOOL TrackModalOperation(BOOL quality, BOOL& result, BOOL& rendered, BOOL noRedraw);
    BOOL ApplyModalOperation();
    BOOL DiscardModalOperation();
    void BeginModalDrag(POINT point, CKZRView* view);
    void EndModalDrag(POINT point, CKZRView* view);
    // The mouse on objects (LayeredImageObjects.cpp). The hit test says
    // whether a press at the point would start something (cursor: its
    // pointer mode); a press starts it (TRUE: the view follows the drag by
    // asking GetObjectBounds), moves feed it, the release ends it. Objects
    // of hidden layers and layers of opacity 0 are never hit or selected;
    // the host's Select Across Layers option gives the layers in scope.
    BOOL ObjectHitTest(C_ObjectView* view, int x, int y, BOOL add, BOOL extra, BOOL toggle,
                       BOOL allowRubberBand, int& cursor);
    BOOL OnObjectMouseDown(C_ObjectView* view, int x, int y, BOOL left, BOOL doubleClick, BOOL add,
                           BOOL extra, BOOL toggle, BOOL allowRubberBand);
    void OnObjectMouseMove(C_ObjectView* view, int x, int y);
    void EndObjectDrag(C_ObjectView* view, int x, int y);
    // Moving the selection or drawing the rubber band.
    BOOL IsResizingObjects() const;
    // Whether an object drag runs; cursor: its pointer mode.
    BOOL GetObjectBounds(int& cursor) const;
    // Left, top, width, height.
    void GetObjectDragRect(RECT& rect) const;
    // The selection frame, the rubber band and the node-edited outline; dc
    // has the canvas origin applied (client pixels).
    void DrawObjectOverlay(C_ObjectView* view, CDC* dc, int left, int top, int right, int bottom);
    void InvalidateSelectedObjects();
    void RedrawSelectedObjects();
    // The object selection: a group made on first use by the group factory
    // (null without one); its children observe objects of the layers.
    C_VectorObject* GetObjectSelection();

private:
    // Puts the selection copy's objects back in the selection and the layers
    // and deletes the copy (then holding the transformed objects).
    void RestoreSelectionFromCopy();
    // Each selected object records its layer and its index there.
    void RecordSelectedObjectPlaces();
    // The topmost object at the point in the layers in scope, or null.
    C_VectorObject* FindObjectAt(int x, int y) const;
    void StartObjectMove();
    void FinishObjectMove();
    // The rubber band's area (widened by 32 right and bottom) to the views.
    void RedrawRubberBand();
    void SelectObjectsInBand();

public:
    // Object selection and node editing: built with the object operations.
    void ToggleNodeEdit();
    BOOL FinishObjectEdit();
    BOOL IsNodeEditing(BOOL& editing);
    void SelectLayerObject(int layerIndex, int objectIndex);
    void ClearObjectSelection();
    BOOL CanSelectAllObjects();
    void DoSelectAllObjects();
    BOOL CanSelectNoObjects();
    void DoSelectNoObjects();
    BOOL CanInvertObjectSelection();
    void DoInvertObjectSelection();

    // Object layout: built with the object operations.
    void AlignObjects(int kind);
    BOOL CanAlignLeft();
    BOOL CanAlignRight();
    BOOL CanAlignTop();
    BOOL CanAlignBottom();
    BOOL CanAlignHorizontalCenter();
    BOOL CanAlignVerticalCenter();
    void DoAlignLeft();
    void DoAlignRight();
    void DoAlignTop();
    void DoAlignBottom();
    void DoAlignHorizontalCenter();
    void DoAlignVerticalCenter();
    void PositionObjectsInImage(int kind);
    BOOL CanPositionInImageLeftEdge();
    BOOL CanPositionInImageRightEdge();
    BOOL CanPositionInImageTopEdge();
    BOOL CanPositionInImageBottomEdge();
    BOOL CanPositionInImageLeftTopCorner();
    BOOL CanPositionInImageRightTopCorner();
    BOOL CanPositionInImageLeftBottomCorner();
    BOOL CanPositionInImageRightBottomCorner();
    BOOL CanPositionInImageVerticalCenter();
    BOOL CanPositionInImageHorizontalCenter();
    BOOL CanPositionInImageCenter();
    void DoPositionInImageLeftEdge();
    void DoPositionInImageRightEdge();
    void DoPositionInImageTopEdge();
    void DoPositionInImageBottomEdge();
    void DoPositionInImageLeftTopCorner();
    void DoPositionInImageRightTopCorner();
    void DoPositionInImageLeftBottomCorner();
    void DoPositionInImageRightBottomCorner();
    void DoPositionInImageVerticalCenter();
    void DoPositionInImageHorizontalCenter();
    void DoPositionInImageCenter();
    void SpaceObjectsEvenly(int kind);
    BOOL CanSpaceEvenlyAcross();
    BOOL CanSpaceEvenlyDown();
    BOOL CanSpaceEvenlyDiagonal();
    void DoSpaceEvenlyAcross();
    void DoSpaceEvenlyDown();
    void DoSpaceEvenlyDiagonal();
    void TileObjects(int kind);
    BOOL CanTileLeftEdge();
    BOOL CanTileRightEdge();
    BOOL CanTileTopEdge();
    BOOL CanTileBottomEdge();
    void DoTileLeftEdge();
    void DoTileRightEdge();
    void DoTileTopEdge();
    void DoTileBottomEdge();
    void MakeObjectsSameSize(int kind);
    BOOL CanMakeSameSizeWidth();
    BOOL CanMakeSameSizeHeight();
    BOOL CanMakeSameSizeBoth();
    void DoMakeSameSizeWidth();
    void DoMakeSameSizeHeight();
    void DoMakeSameSizeBoth();

    // Object editing and properties: built with the object operations.
    BOOL CanObjectProperties();
    void DoObjectProperties();
    BOOL CanInvertContour();
    void DoInvertContour();
    BOOL CanRemoveTransformation();
    void DoRemoveTransformation();
    BOOL CanRestoreAspectRatio();
    void DoRestoreAspectRatio();
    void CopyObjectPropertiesOfKind(int kind);
    BOOL CanCopyPropertiesGeneral();
    BOOL CanCopyPropertiesOutline();
    BOOL CanCopyPropertiesInterior();
    BOOL CanCopyPropertiesButtonizeAll();
    BOOL CanCopyPropertiesButtonizeNonSize();
    BOOL CanCopyPropertiesButtonizeSize();
    BOOL CanCopyPropertiesShadow();
    BOOL CanCopyPropertiesAdjustments();
    BOOL CanCopyPropertiesText();
    void CopyObjectProperties();
    void DoCopyPropertiesOutline();
    void DoCopyPropertiesInterior();
    void DoCopyPropertiesButtonizeAll();
    void DoCopyPropertiesButtonizeNonSize();
    void DoCopyPropertiesButtonizeSize();
    void DoCopyPropertiesShadow();
    void DoCopyPropertiesAdjustments();
    void DoCopyPropertiesText();
    BOOL CanStraightenObjects();
    void StraightenObjects();

    // Object order, grouping and lifetime: built with the object operations.
    void MoveObjectInOrder(int kind);
    BOOL CanBringObjectsToTop();
    BOOL CanMoveObjectsUp();
    BOOL CanMoveObjectsDown();
    BOOL CanSendObjectsToBottom();
    void DoBringObjectsToTop();
    void DoMoveObjectsUp();
    void DoMoveObjectsDown();
    void DoSendObjectsToBottom();
    BOOL CanInvertObjectOrder();
    void DoInvertObjectOrder();
    BOOL CanGroupObjects();
    void DoGroupObjects();
    BOOL CanUngroupObjects();
    void DoUngroupObjects();
    BOOL CanDuplicateObjects();
    void DoDuplicateObjects();
    BOOL CanClearObjects();
    void ClearSelectedObjects();

private:
    // Shared steps of the object commands (LayeredImageObjectCommands.cpp).
    // Whether the active layer's object list can take n more objects; the
    // room is reserved when it can.
    BOOL HasObjectRoom(int n);
    // The Layer Palette's objects page shows the active layer's objects again.
    void RefreshObjectsPage();
    // An enable query's end: when enabled, a running node edit is finished.
    BOOL EnabledEndingNodeEdit(BOOL enabled);
    // The layers whose objects the commands select and order, bottom up:
    // every layer with Select Across Layers on, else the active one.
    std::vector<int> ObjectLayersInScope() const;
    // Records the selected objects' places and makes the selection copy: a
    // deep clone of the selection. FALSE when nothing is selected or memory
    // runs out (no copy kept).
    BOOL TakeSelectionCopy();
    // The position pattern: places recorded, the label set, kind 30 pushed
    // with the current positions, then the layout on the selection between
    // two redraws. A failed push changes nothing and shows the memory
    // message (FALSE).
    BOOL RunPositionPattern(int labelId, const std::function<void(C_VectorObject& selection)>& layout);
    // The shape pattern: the selection copy taken, a redraw, the change; on
    // success the label set and kind 32 pushed with the copy. A failed change
    // or push restores the selection from the copy and shows the memory
    // message (FALSE).
    BOOL RunShapePattern(int labelId, const std::function<BOOL(C_VectorObject& selection)>& change);

public:
    // Objects with the clipboard, clip-art files, the path and the
    // selection; new objects from the drawing tools: built with the object
    // operations.
    BOOL CopyObjectsToClipboard();
    BOOL CanPasteAsNewObject();
    void DoPasteAsNewObject();
    BOOL CanOpenClipArt();
    void DoOpenClipArt();
    BOOL CanSaveClipArt();
    void DoSaveClipArt();
    BOOL CanMergeObjectsToPath();
    void MergeObjectsToPath();
    BOOL CanNewObjectFromPath();
    void NewObjectFromPath();
    BOOL CanNewObjectFromSelection();
    void NewObjectFromSelection();
    BOOL CanSelectionFromObject();
    void SelectionFromObject();
    BOOL CanConvertTextToCurvesAsAWhole();
    void DoConvertTextToCurvesAsAWhole();
    BOOL CanConvertTextToCharacters();
    void DoConvertTextToCurvesIndividualCharacters();
    BOOL CanFitTextToCurve();
    void DoFitTextToCurve();
    // The drawing tools' objects (canvas coordinates). leftButton: the
    // left button drew it (the outline takes the foreground side); shapeKind
    // kShapeTool... of objects/ShapeObject.h. color: the text's colour, the
    // foreground or the background drawing colour.
    void NewLineObject(POINT start, POINT end, int lineWidth, BOOL antiAlias, BOOL leftButton = TRUE);
    void NewShapeObject(const RECT& rect, int lineWidth, BOOL filled, BOOL antiAlias,
                        int shapeKind = kShapeToolRectangle, BOOL leftButton = TRUE);
    void NewTextObject(const std::string& text, const TextToolSettings& settings, COLORREF color,
                       BOOL antiAlias, POINT offset);

private:
    // ---- Object creation (LayeredImageObject*.cpp) ----
    // The add pattern: room for one in the active layer, the undo label, an
    // objects-added record, the object appended to the active layer, drawn
    // and selected (the node-edited object stays selected while node editing
    // runs), the objects page refreshed. Any failure discards the object and
    // shows the memory message; FALSE then.
    BOOL AddNewObject(std::unique_ptr<C_VectorObject> object, int labelId);
    // The selection becomes exactly the objects (after a redraw of the old one).
    void SelectOnly(const std::vector<C_VectorObject*>& objects);

public:
    // Paint session: built with the paint strokes.
    C_PaintSession* BeginPaintStroke(CWnd* view, int paintMode, BYTE opacity, BOOL wetEdges, BOOL fullOpacity,
                                     void* eraserMode);
    void PaintStrokeRect(const RECT& rect);
    void EndPaintSession();
    C_PaintSession* GetPaintSession();
    C_Image* GetPaintTarget();
    POINT TransformPaintPoint(POINT point) const;
    BOOL IsLayerPaintOnMask(int index) const;
    BOOL IsActiveLayerPaintOnMask() const;
    BOOL IsPaintingOnLayerPixels();

    // Selection reads of a layer: built with the selection state.
    RECT GetSelectionBounds() const;
    C_Image* GetSelectionDisplayImage();
    void UpdateSelectionOutline();
    BOOL GetSelectedLayerPart(int index, RECT* rect, BOOL message);
    BOOL GetActiveLayerBounds(RECT* rect, BOOL message);
    // 0 done, 1 nothing selected, 2 out of memory.
    int MakeLayerSelectionMask(int index, C_Image& mask, BOOL withProtectingMask, BOOL message,
                               BOOL ignoreAlpha);
    int PasteIntoActiveLayer(C_Image& mask, BOOL withProtectingMask, BOOL message, BOOL ignoreAlpha) override;
    BOOL GetLayerEffectiveAlpha(int index, C_Image& alpha);
    BOOL ApplyEffectToActiveLayer(C_Image& alpha);
    // 0 done, 1 nothing selected, 2 out of memory.
    int ExtractSelectedLayerPixels(int index, C_Image& pixels, C_Image& mask, RECT* placement, RECT* size,
                                   BOOL message, BOOL withProtectingMask);
    int PasteObjectsIntoActiveLayer(C_Image& pixels, C_Image& mask, RECT* placement, RECT* size, BOOL message,
                                    BOOL withProtectingMask);
    void LayerFromSelection();
    BOOL PasteAsNewLayer(int labelId, C_Image& image, C_Image* alpha, C_Image* mask);
    int HitTestLayer(int x, int y, BOOL keepActive);

    // Undo steps (label, records, history commands): built with the undo
    // records.
    void InitUndo();
    void SetUndoLabel(int stringId, int value);
    std::unique_ptr<C_UndoSnapshot> MakeUndoRecord(UndoKind kind, BOOL carryPrintAreas);
    BOOL PushUndoPaintStroke(const RECT& rect, RECT* second);
    BOOL CanUndo();
    BOOL CanRedo();
    void Undo();
    void Redo();
    void ClearUndo();
    void SetUndoLevels();
    void SetModified(BOOL modified);

private:
    // Each family of record kinds registers its handlers (UndoRecords*.cpp);
    // RegisterUndoKinds runs them once, from the constructor, before any
    // record can be applied. Members so that the handlers reach the state
    // they move between document and record.
    static void RegisterUndoKinds();
    static void RegisterLayerPixelKinds();
    static void RegisterSelectionKinds();
    static void RegisterLayerListKinds();
    static void RegisterObjectKinds();
    static void RegisterDocumentKinds();

public:
    // The push of each undo record kind (1 pushed, 0 nothing pushed): built
    // with the undo records.
    BOOL PushUndoPath(C_CompoundPath* path);
    BOOL PushUndoLayerImage(C_Image* image, int layer);
    BOOL PushUndoLayerFull(C_Image* image, C_Image* alpha, C_Image* mask, const POINT* position,
                           const POINT* maskOffset);
    BOOL PushUndoLinkedPositions(const std::int32_t* layers, int count, POINT delta);
    BOOL PushUndoSelectionOffset();
    BOOL PushUndoFlip(int subKind);
    BOOL PushUndoLayerRect(const RECT& rect, C_Image* image) override;
    BOOL PushUndoSelectionMaskRect(const RECT& rect, C_Image* image);
    BOOL PushUndoSavedSelectionRect(const RECT& rect, C_Image* image) override;
    BOOL PushUndoFloatingPixels(C_Image* image);
    BOOL PushUndoSelection(C_Image* pixels, C_Image* mask);
    BOOL PushUndoLayerPalette(C_Image* image);
    BOOL PushUndoLayerPaintRect(const RECT& rect, C_Image* image, C_Image* alpha, C_Image* mask);
    BOOL PushUndoLayerOrder(int from, int to);
    BOOL PushUndoLayerDeleted(int index);
    BOOL PushUndoLayersInserted(int first, int count);
    BOOL PushUndoMaskLinked(C_Image* mask);
    BOOL PushUndoMaskImage(C_Image* mask, const POINT* offset);
    BOOL PushUndoMaskInverted();
    BOOL PushUndoMaskEnabled();
    BOOL PushUndoLayerAlpha(C_Image* alpha);
    BOOL PushUndoMaskRect(const RECT& rect, C_Image* mask);
    BOOL PushUndoLayerPosition(int layer, int dx, int dy);
    BOOL PushUndoLayerAlphaRect(const RECT& rect, C_Image* alpha);
    BOOL PushUndoLayersMerged(const std::int32_t* indices, int count, C_ImageLayer* merged);
    BOOL PushUndoLayerTransparency(const int* value, const int* index);
    BOOL PushUndoObjectsAdded();
    BOOL PushUndoObjectsGrouped(C_VectorObject* group);
    BOOL PushUndoObjectsUngrouped(C_VectorObject* group);
    BOOL PushUndoObjectPositions(C_VectorObject* objects, const POINT* previousPosition);
    BOOL PushUndoObjectsDuplicated(C_VectorObject* objects);
    BOOL PushUndoObjectsDeleted(C_VectorObject* objects);
    BOOL PushUndoObjectShapes(C_VectorObject* snapshot);
    BOOL PushUndoObjectOrderA(BOOL allLayers, int layer);
    // The record takes the index list.
    BOOL PushUndoObjectOrderB(int layer, std::int32_t* indices, int count);
    BOOL PushUndoObjectZOrder(int layer, int indexBefore, int indexAfter);
    BOOL PushUndoObjectsConverted(C_VectorObject* oldObject);
    BOOL PushUndoObjectsReplaced(C_VectorObject* oldObject, C_VectorObject* newObjects, BOOL keep);
    BOOL PushUndoBackgroundImage();
    BOOL PushUndoPrintAreas(C_PtrArray<C_PrintArea>& list, int selected);

    // Native file I/O: the JPEG bytes the background image was read from
    // (null when none are kept) and the document block of the last open.
    const BYTE* GetBackgroundData(int& length) const override {
        length = m_backgroundDataLength;
        return m_pBackgroundData;
    }
    // Takes over a page-allocated block (FreePages), freeing the old one.
    void SetBackgroundData(BYTE* data, int length) override {
        FreePages(m_pBackgroundData);
        m_pBackgroundData = data;
        m_backgroundDataLength = data != nullptr ? length : 0;
    }
    // The layer list through the document's archive (LayeredImageFile.cpp):
    // u32 512, the count, per layer its frame attributes and pixels. A load
    // whose first value is not 512 raises CArchiveException::badSchema.
    void SerializeLayers(CArchive& archive);
    void SetDocumentBlockPresent(int present) { m_documentBlockPresent = present; }
    int IsDocumentBlockPresent() const { return m_documentBlockPresent; }
    BYTE* GetDocumentBlock() { return m_documentBlock; }
    C_ExifInfo& GetExifInfo() override { return m_exif; }

    // Opening, inserting and saving (LayeredImageOpen.cpp,
    // LayeredImageSave.cpp). Results are the format result codes
    // (formats/FormatResults.h).

    // What one read does (Open).
    struct OpenOptions {
        std::string fileName;
        // Reduce each 24-bit frame to an optimised palette of at most 256 colours.
        std::int32_t reduceTo256 = 0;
        // Read only the first frame, shrunk to fit the target size.
        std::int32_t scaled = 0;
        std::int32_t targetWidth = 0;
        std::int32_t targetHeight = 0;
        // 0 turns every frame grey.
        std::int32_t keepColors = 1;
        // The caller's quantizer: a scaled read maps frames onto its fixed palette.
        C_ColorQuantizer* quantizer = nullptr;
        // Only probe the file (and read a native file's document block).
        std::int32_t infoOnly = 0;
        std::int32_t noColorReduction = 0;
    };
    // Replaces the layers by the frames of the file; no canvas, composite or
    // messages.
    int Open(const OpenOptions& options);
    int OpenPlain(const std::string& fileName);
    int OpenAsPalette(const std::string& fileName);
    int OpenScaledQuantized(const std::string& fileName, int width, int height, C_ColorQuantizer* quantizer);
    int OpenScaled(const std::string& fileName, BOOL keepColors, int width, int height);
    int ReadFileInfo(const std::string& fileName);
    // The document's open: the file's layers or frames, the canvas fitted to
    // them, the composite built; failures are shown. A native file whose
    // canvas its layers do not justify is refused as damaged (42105) with no
    // layers kept (rule in LayeredImageOpen.cpp).
    BOOL InsertLayersFromFile(const std::string& fileName);
    // One stored image of a native file (index 0: the file's first image) as
    // the only layer.
    int OpenStoredImage(const std::string& fileName, int index, BOOL scaled, int width, int height,
                        BOOL palette);
    int OpenStoredImagePlain(const std::string& fileName, int index);
    int OpenStoredImageAsPalette(const std::string& fileName, int index);
    int OpenStoredImageScaled(const std::string& fileName, int index, int width, int height);
    void GetProbedImageSize(int& width, int& height) const {
        width = m_probedWidth;
        height = m_probedHeight;
    }
    int GetLastResult() const { return m_lastResult; }
    // True when the last open kept the frames read before a later one failed.
    bool HadMissingFrames() const { return m_openWarning == FMT_FRAMES_MISSING; }
    void SetFormatType(int type);
    void PrepareForFormat(int type);
    // Saves in the format of the format object (BMP when there is none).
    // A name without an extension gets the format's; the file name member
    // and the document's path take the name only when the save succeeded.
    // FMT_DECLINED when the user declined to flatten (nothing written).
    int SaveAs(const std::string& fileName, BOOL noQuestions);
    int SaveLayered(const std::string& fileName);
    // The one layer when it alone makes the saved composite, else null.
    C_Image* SingleLayerComposite();
    int SaveFrames(const std::string& fileName);
    int WriteLayerAsFrame(CFile& file, const std::string& fileName, int layer, BOOL frames, BOOL first,
                          BOOL last);
    int SaveFlattened(const std::string& fileName);
    // The pattern (a string id) formatted with the file name and the text of
    // the text id, shown as a warning.
    void ShowFileMessage(const std::string& fileName, UINT textId, UINT patternId);

private:
    // The shared steps of the Start* and End* calls of one modal tool.
    C_ModalToolState* StartModalTool(std::unique_ptr<C_ModalToolState>& tool, int command);
    void EndModalToolState(std::unique_ptr<C_ModalToolState>& tool);
    // Playback helpers.
    void DrawPlaybackFrame();
    void StopPlayback(bool restore);
    void UndrawPlaybackFrame();
    // Compositing helpers (LayeredImageCompose.cpp).
    void FillBackground(C_Image& target, C_Image* alphaTarget, const RECT& rect, int step);
    // True when the first layer drawn paints every full-size pixel of rect
    // opaquely with its own colour, so the background fill would be overwritten.
    bool FirstLayerHidesBackground(const C_Image& target, const C_Image* alphaTarget, const RECT& rect,
                                   BOOL objects) const;
    bool EnsureTileBuffers();
    void RenderLayerInTile(int index, C_Image& target, C_Image* alphaTarget, const RECT& tile, int step,
                           bool reduced, bool showMask, BOOL objects, bool applyTransparency);
    void RenderFloatingInTile(C_Image& target, C_Image* alphaTarget, const RECT& tile, int step,
                              bool reduced);
    // One layer (image at position, alpha beside it, mask at its offset or
    // null) into the grid pixels of the canvas area; buffered: through the
    // tile buffers so a stroke preview and the objects can draw first.
    void BlendLayerTile(C_Image& target, C_Image* alphaTarget, const RECT& area, int step, bool reduced,
                        C_Image& image, POINT position, C_Image& alpha, const C_Image* mask, POINT maskOffset,
                        C_LayerProps& props, bool showMask, int transparentIndex, bool buffered,
                        std::vector<C_VectorObject*>* objects, C_StrokePreview* stroke);
    void ClearDocument();
    // Opening and saving helpers.
    int RunFrameLoop(const OpenOptions& options, C_ColorQuantizer* quantizer);
    int ReduceFrame(C_Image& image, const OpenOptions& options, C_ColorQuantizer* quantizer);
    int ReadLayered();
    void InstallOpenedFormat(std::unique_ptr<C_ImageFormat> format);
    void DiscardLayersAndFormat();
    int WriteOneFrame(CFile& file, int index, BOOL frames, BOOL first, BOOL last);
    int PrepareWriter(CFile& file, const std::string& fileName, int loopCount, bool withBackground);
    void AbortWrite();
    // What the last open lost while still succeeding: 42111 for frames or
    // layers, or the code of the unreadable document extension; 0 for nothing.
    int m_openWarning = 0;

    // 1..4
    C_Image m_composite;
    C_Image m_compositeAlpha;
    COLORREF m_backgroundColor = 0;
    RECT m_canvas{0, 0, 0, 0};
    // 5..14
    C_Image m_playbackFrame;
    C_Image m_playbackPrevious;
    std::unique_ptr<C_ImageFormat> m_pFormat;
    std::int32_t m_activeLayer = 0;
    std::int32_t m_savedActiveLayer = 0;
    CFile m_file;
    std::int32_t m_lastResult = 0;
    C_LayeredImageDocument* m_pDocument = nullptr;
    C_TimerWindow* m_pPlaybackWindow = nullptr;
    void* m_pPlaybackToken = nullptr;
    // 15..22
    C_PtrArray<C_ImageLayer> m_layers;
    std::string m_fileName;
    std::int32_t m_probedWidth = 0;
    std::int32_t m_probedHeight = 0;
    std::int32_t m_loopCount = 0;
    std::int32_t m_loopCounter = 0;
    std::int32_t m_pendingTop = kNothingPending;
    std::int32_t m_pendingBottom = 0;
    std::int32_t m_pendingLeft = 0;
    std::int32_t m_pendingRight = 0;
    C_UndoManager m_undo;
    std::string m_undoLabel;
    std::int32_t m_undoValue = 0;
    // 23..39 modal tools and their work images
    std::int32_t m_modalSubState = 0;
    std::int32_t m_modalCommand = 0;
    std::int32_t m_modalOperation = 0;
    std::unique_ptr<C_ModalToolState> m_pFreeTransform;
    std::unique_ptr<C_ModalToolState> m_pFreeDeform;
    std::unique_ptr<C_ModalToolState> m_pAdvancedCrop;
    std::unique_ptr<C_CompoundPath> m_pPath;
    C_CompoundPath* m_pToolPathCopy = nullptr;
    std::int32_t m_pendingPathLabel = 0;
    std::int32_t m_pathTransformTarget = 0;
    ModalToolMode m_toolMode = kToolModePixels;
    std::vector<POINT> m_lassoPoints;
    std::int32_t m_lastHandleHit = 0;
    C_Image m_workImageA;
    C_Image m_workImageB;
    POINT m_workOffset{0, 0};
    RECT m_workRect{0, 0, 0, 0};
    RECT m_toolRect{0, 0, 0, 0};
    // 40..51 selection, paint stroke, resolution, mask overlay
    C_Image m_selectionOutline;
    std::int32_t m_selectionState = 0;
    POINT m_selectionOffset{0, 0};
    C_Image m_selectionMask;
    C_Image m_floatingPixels;
    std::unique_ptr<C_LayerProps> m_pFloatingProps;
    C_StrokePreview* m_pStrokePreview = nullptr;
    // The paint session, made with the image (PaintSession.cpp).
    std::unique_ptr<C_PaintSession> m_pPaintSession;
    std::int32_t m_paintFlags = 0;
    void* m_pPaintFlagData = nullptr;
    double m_resolution = 0;
    std::int32_t m_resolutionUnit = 0;
    COLORREF m_maskOverlayColor = 255;
    std::int32_t m_maskOverlayStrength = 50;
    C_Image m_scratch;
    // Tile buffers of the buffered compositing path (1024 x 768: pixels,
    // alpha, mask), made on first use. Each layered image has its own, so
    // instances on worker threads never share them.
    C_Image m_tilePixels;
    C_Image m_tileAlpha;
    C_Image m_tileMask;
    // 52..62 object dragging and editing
    std::int32_t m_dragMode = 0;
    std::int32_t m_pendingDragMode = 0;
    POINT m_dragStart{0, 0};
    POINT m_rubberBandCorner{0, 0};
    // The selection group borrows its children from the layers.
    std::unique_ptr<C_VectorObject> m_pSelectedObjects;
    C_VectorObject* m_pHitObject = nullptr;
    std::unique_ptr<C_VectorObject> m_pSelectionCopy;
    C_VectorObject* m_pNodeEdited = nullptr;
    std::unique_ptr<C_VectorObject> m_pNodeEditBackup;
    std::int32_t m_nodeEditing = 0;
    POINT m_moveOrigin{0, 0};
    // 63..70 print areas, document block, background image, simple crop
    C_PtrArray<C_PrintArea> m_printAreas;
    std::int32_t m_selectedPrintArea = -1;
    BYTE m_documentBlock[44] = {};
    std::int32_t m_documentBlockPresent = 0;
    C_Image m_backgroundImage;
    BYTE* m_pBackgroundData = nullptr;
    std::int32_t m_backgroundDataLength = 0;
    RECT m_simpleCropRect{0, 0, 0, 0};
    std::int32_t m_simpleCropSet = 0;
    // 71 Exif data of the file; its path names the last file saved.
    C_ExifInfo m_exif;
};

// The handler of one undo record kind: makes the reverse record of
// a record and applies a record. The typed undo records register one each.
struct UndoKindHandler {
    C_UndoSnapshot* (*makeReverse)(C_LayeredImage& image, C_UndoSnapshot& record);
    BOOL (*apply)(C_LayeredImage& image, C_UndoSnapshot& record);
};
void RegisterUndoKind(UndoKind kind, const UndoKindHandler& handler);
