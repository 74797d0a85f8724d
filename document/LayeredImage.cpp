/*
 * Builds and tears down the layered image model and holds its small state handling: resolution,
 * format object, modal tools, current path, active layer and modified flag. The constructor leaves
 * one empty layer at index 0, which SetFromImage later fills before it fits a canvas and makes the
 * composite. The three modal tools have separate slots but share one set of command and state
 * fields, so they start and end through two common helpers. Calls that reach the document do
 * nothing when none is attached, which lets an image work without a window.
 */
#include "document/LayeredImage.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

#include "document/PaintSession.h"
#include "formats/ImageFormat.h"
#include "image/PaintModes.h"
#include "platform/Pages.h"

#include "resources/StringTable.h"

C_LayeredImage::C_LayeredImage() {
    RegisterUndoKinds();
    C_LayeredImageHost& host = GetLayeredImageHost();
    m_selectedPrintArea = -1;
    // COLORREF keeps red in its low byte, so 255 is pure red.
    m_maskOverlayColor = 255;
    m_maskOverlayStrength = 50;
    host.GetCurrentResolution(m_resolution, m_resolutionUnit);
    m_pFloatingProps.reset(new (std::nothrow) C_LayerProps);
    m_pPaintSession = std::make_unique<C_PaintSession>();
    m_backgroundColor = host.GetLayerBackgroundColor();
    m_activeLayer = 0;
    // The top edge doubles as the empty marker: HasPendingRedraw compares only this field with
    // kNothingPending.
    m_pendingTop = kNothingPending;
    m_pendingBottom = 0;
    std::unique_ptr<C_ImageLayer> layer(new (std::nothrow) C_ImageLayer);
    if (layer) {
        layer->SetOwner(this);
        // The list takes ownership only when the insert succeeds; otherwise the unique_ptr still
        // holds the layer and frees it. After a failed allocation or insert the image simply has
        // no layer, so callers must expect a null layer 0.
        if (m_layers.InsertAfter(-1, layer.get()))
            layer.release();
    }
}

C_LayeredImage::~C_LayeredImage() {
    ClearDocument();
}

// The order matters at the start: the selection group only borrows objects that the layers own, so
// it must let go of them before FreeAllLayers deletes them.
void C_LayeredImage::ClearDocument() {
    if (m_pSelectedObjects) {
        m_pSelectedObjects->RemoveAll(FALSE);  // the children belong to the layers
        m_pSelectedObjects.reset();
    }
    m_playbackFrame.Free();
    m_playbackPrevious.Free();
    ReleaseFormat();
    FreeAllLayers();
    EndFreeDeform();
    EndFreeTransform();
    EndAdvancedCrop();
    DeletePath();
    FreePrintAreas();
    FreePages(m_pBackgroundData);
    m_pBackgroundData = nullptr;
    m_backgroundImage.Free();
    m_backgroundDataLength = 0;
    m_pFloatingProps.reset();
    m_pSelectionCopy.reset();
    m_pNodeEditBackup.reset();
    m_exif.Empty();
}

void C_LayeredImage::AttachDocument(C_LayeredImageDocument* document) {
    m_pDocument = document;
    InitUndo();
}

void C_LayeredImage::NotifyViews(int flag, int hint, void* sender) {
    if (flag && m_pDocument)
        m_pDocument->UpdateAllViews(sender, hint, nullptr);
}

void C_LayeredImage::NotifyViewsRect(const RECT* rect) {
    if (m_pDocument)
        m_pDocument->UpdateAllViews(nullptr, kHintRedrawRect, rect);
}

int C_LayeredImage::UpdateFrameTitles() {
    if (m_pDocument)
        m_pDocument->UpdateFrameTitles();
    return 0;
}

// Fails without touching the resolution when layer 0 or its properties are missing, or when the
// layer cannot take the image. An existing composite keeps its canvas; only a first image derives
// the canvas from the layers. If setting that canvas fails, layer 0 already holds the new image.
BOOL C_LayeredImage::SetFromImage(C_Image& image, double resolution, int unit, BOOL transparent,
                                  const C_Image* alphaSource) {
    C_ImageLayer* layer = m_layers.GetAt(0);
    if (!layer || !layer->GetProps())
        return FALSE;
    if (!layer->SetImage(image, transparent, alphaSource))
        return FALSE;
    if (!m_composite.IsValid()) {
        RECT canvas;
        NormalizeLayerOrigin(&canvas);
        if (!SetCanvasRect(canvas))
            return FALSE;
    }
    m_resolution = resolution;
    m_resolutionUnit = unit;
    InvalidateAll();
    RebuildComposite();
    return TRUE;
}

void C_LayeredImage::SetDocumentPathName() {
    if (m_pDocument)
        m_pDocument->SetPathName(m_fileName);
}

double C_LayeredImage::GetResolution(double& resolution, int& unit) const {
    resolution = m_resolution;
    unit = m_resolutionUnit;
    return m_resolution;
}

double C_LayeredImage::GetResolutionPerInch() const {
    return m_resolutionUnit == 0 ? m_resolution : m_resolution * 2.54;
}

// The reverse conversion, with 1 / 2.54 as the factor: 254 per inch gives about 100 per cm.
double C_LayeredImage::GetResolutionPerCm() const {
    return m_resolutionUnit == 1 ? m_resolution : m_resolution * 0.39370078740157477;
}

// A non-null destination must have room for the whole 44-byte block. Passing null just asks
// whether a block is present.
int C_LayeredImage::GetDocumentInfo(BYTE* destination) const {
    if (m_documentBlockPresent && destination)
        std::copy(std::begin(m_documentBlock), std::end(m_documentBlock), destination);
    return m_documentBlockPresent;
}

int C_LayeredImage::GetFrameDelay() const {
    if (m_layers.GetCount() < 2)
        return 10;
    const C_ImageLayer* layer = GetActiveLayer();
    // Only the low 16 bits count, read as unsigned: a stored -1 becomes 65535 rather than falling
    // under the minimum of 10. A missing layer gives 0, which the next line raises to 10.
    const int delay = layer ? static_cast<std::uint16_t>(layer->GetDisplayDuration()) : 0;
    return delay < 10 ? 10 : delay;
}

void C_LayeredImage::SetFormat(std::unique_ptr<C_ImageFormat> format) {
    ReleaseFormat();
    m_pFormat = std::move(format);
}

// EndWrite has to run while the format object still exists, so it comes before the reset. Calling
// this with no format is harmless, and SetFormat relies on that for the first one.
void C_LayeredImage::ReleaseFormat() {
    if (m_pFormat)
        m_pFormat->EndWrite();
    m_pFormat.reset();
}

C_LayerProps* C_LayeredImage::GetLayerProps(int index) const {
    C_ImageLayer* layer = m_layers.GetAt(index);
    return layer ? layer->GetProps() : nullptr;
}

void C_LayeredImage::FreePrintAreas() {
    m_printAreas.DeleteAll();
    m_selectedPrintArea = -1;
}

// Modal tool states.

namespace {

// The caller owns the new tool. Without a registered factory the result is null, and any command
// other than the first two makes a free deform tool.
std::unique_ptr<C_ModalToolState> MakeTool(int command) {
    C_ModalToolFactory* factory = GetModalToolFactory();
    if (!factory)
        return nullptr;
    switch (command) {
        case ID_FREE_TRANSFORM:
            return std::unique_ptr<C_ModalToolState>(factory->CreateFreeTransformTool());
        case ID_ADVANCED_CROP:
            return std::unique_ptr<C_ModalToolState>(factory->CreateAdvancedCropTool());
        default:
            return std::unique_ptr<C_ModalToolState>(factory->CreateFreeDeformTool());
    }
}

}  // namespace

// The old tool is ended first because that clears m_modalCommand, which is then set for the new
// one. When no tool could be made the command stays 0 and null is returned, so no modal tool
// counts as active.
C_ModalToolState* C_LayeredImage::StartModalTool(std::unique_ptr<C_ModalToolState>& tool, int command) {
    EndModalToolState(tool);
    tool = MakeTool(command);
    m_modalCommand = tool ? command : 0;
    return tool.get();
}

C_ModalToolState* C_LayeredImage::StartFreeTransform() {
    return StartModalTool(m_pFreeTransform, ID_FREE_TRANSFORM);
}

C_ModalToolState* C_LayeredImage::StartAdvancedCrop() {
    return StartModalTool(m_pAdvancedCrop, ID_ADVANCED_CROP);
}

C_ModalToolState* C_LayeredImage::StartFreeDeform() {
    return StartModalTool(m_pFreeDeform, ID_FREE_DEFORM);
}

void C_LayeredImage::EndModalTool() {
    switch (m_modalCommand) {
        case ID_FREE_TRANSFORM:
            EndFreeTransform();
            break;
        case ID_ADVANCED_CROP:
            EndAdvancedCrop();
            break;
        case ID_FREE_DEFORM:
            EndFreeDeform();
            break;
        default:
            break;
    }
    // The End calls above have already cleared both fields; this matters for the default branch,
    // where a sub-state could otherwise remain.
    m_modalCommand = 0;
    m_modalSubState = 0;
}

// The shared fields are cleared even when the slot was already empty.
void C_LayeredImage::EndModalToolState(std::unique_ptr<C_ModalToolState>& tool) {
    tool.reset();
    m_modalCommand = 0;
    m_modalSubState = 0;
    m_modalOperation = 0;
}

void C_LayeredImage::EndFreeTransform() {
    EndModalToolState(m_pFreeTransform);
}

void C_LayeredImage::EndAdvancedCrop() {
    EndModalToolState(m_pAdvancedCrop);
}

void C_LayeredImage::EndFreeDeform() {
    EndModalToolState(m_pFreeDeform);
}

// Current path.

BOOL C_LayeredImage::CreatePath() {
    // The old path is freed before the new one is allocated, so a failed allocation leaves no path
    // at all.
    m_pPath.reset();
    m_pPath.reset(new (std::nothrow) C_CompoundPath);
    return m_pPath ? TRUE : FALSE;
}

// Makes an empty path on first use; the result is null only when that allocation fails.
C_CompoundPath* C_LayeredImage::GetPath() {
    if (!m_pPath)
        CreatePath();
    return m_pPath.get();
}

void C_LayeredImage::DeletePath() {
    m_pPath.reset();
}

std::string C_LayeredImage::GetBlendModeName(int mode) {
    // Keeps the index inside the table below: an out-of-range mode gets the name of the normal
    // mode. The blend mode is first mapped to a paint mode, whose string id is then loaded.
    if (mode < kBlendNormal || mode > kBlendExclusion)
        mode = kBlendNormal;
    return LoadStr(UINT(kPaintModeNameIds[kLayerBlendPaintModes[mode]]));
}

void* C_LayeredImage::GetDrawPalette(void*, BOOL) const {
    return nullptr;
}

void* C_LayeredImage::GetBufferPalette(void*, BOOL) const {
    return nullptr;
}

// ---- layer list, background image and modified flag ----------------------

void C_LayeredImage::FreeAllLayers() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    // The host must drop its references while the layer pointers are still valid, hence a full
    // pass before DeleteAll.
    for (int i = 0; i < m_layers.GetCount(); ++i)
        host.ForgetLayer(m_layers.GetAt(i));
    m_layers.DeleteAll();  // each layer clears itself as it goes
}

// An index outside the list is ignored, so on an empty list this changes nothing.
// SetActiveLayerIndex makes no such check.
void C_LayeredImage::SetActiveLayer(int index, BOOL notify) {
    if (index < 0 || index >= m_layers.GetCount())
        return;
    m_activeLayer = index;
    if (notify)
        NotifyViews(1, kHintLayersChanged, nullptr);
}

C_ObjectArray* C_LayeredImage::GetLayerObjectList(int index) const {
    // The layer is itself the object array, so the pointer converts directly and stays owned by
    // the layer list.
    return m_layers.GetAt(index);
}

BOOL C_LayeredImage::HasBackgroundImage() const {
    return m_backgroundImage.IsValid() ? TRUE : FALSE;
}

// Both sides are compared as plain true or false, so any nonzero value counts as modified.
// Returning early when nothing changes spares the frame titles a refresh on every edit after the
// first.
void C_LayeredImage::SetModified(BOOL modified) {
    if (m_pDocument == nullptr || m_pDocument->IsModified() == (modified != FALSE))
        return;
    m_pDocument->SetModifiedFlag(modified != FALSE);
    UpdateFrameTitles();
}
