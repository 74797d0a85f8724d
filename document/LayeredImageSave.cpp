// Saving a layered image: layer by layer through a layered format, every
// layer as one frame of a multi-frame file, or one flattened image after
// asking whether layers and objects may be merged. Every writer goes
// through the format object's temporary file, which replaces the target
// only when the whole save succeeded.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "colour/ColorQuantizer.h"
#include "document/LayeredImage.h"
#include "document/LayeredImageFiles.h"
#include "formats/FormatRegistry.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace {

// Turns the document into a file along one of three routes that SaveAs picks from what the format
// can write and how many layers there are. Each route opens the file through PrepareWriter, hands
// pixels and frame attributes to m_pFormat, and ends in CloseOrAbort or AbortWrite, so a target is
// either completed or given up. The routes share m_pFormat and m_file, which allows one save at a
// time. Results travel as FMT_ codes, and the first one that is not FMT_OK stops the writing.
// Masks, objects and colour reduction are applied to copies of the layers' images.
RECT ImageRect(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    return {0, 0, w, h};
}

// Crops the image to the part of `area` (canvas coordinates) that the
// canvas holds, the image lying at `position`; the position becomes the
// top-left of that part. Nothing inside the canvas leaves the pixel (0, 0)
// at (0, 0).
bool CropToCanvas(C_Image& image, RECT area, const RECT& canvas, POINT& position) {
    const RECT visible = IntersectRects(area, canvas);
    if (IsEmptyRect(visible)) {
        position = {0, 0};
        return image.CropToRect(RECT{0, 0, 1, 1});
    }
    // Needs the old position, so it is computed before the position is overwritten. An image of
    // 100 x 50 at (-10, 5) on an 80 x 40 canvas has the visible part (0, 5, 80, 40); in image
    // coordinates that is (10, 0, 90, 35), and the new position is (0, 5).
    const RECT local{visible.left - position.x, visible.top - position.y, visible.right - position.x,
                     visible.bottom - position.y};
    position = {visible.left, visible.top};
    return image.CropToRect(local);
}

// The file replaces its target only after a successful save.
int CloseOrAbort(C_ImageFormat& format, CFile& file, int result) {
    if (result == FMT_OK)
        return format.CloseFile(file) ? FMT_OK : FMT_WRITE_ERROR;
    // Aborts only while the format still holds a file, and returns the error that led here,
    // whatever the abort does.
    if (format.GetFile() != nullptr)
        format.AbortWrite(file);
    return result;
}

// An opaque alpha for an image that has none, so that masks and objects can
// cut into it.
bool MakeOpaqueAlpha(const C_Image& image, C_Image& alpha) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    if (!alpha.CreateGrey(w, h))
        return false;
    alpha.FillBits(255);
    return true;
}

// True only if each layer has valid palette pixels and a palette equal to the first one in length
// and in every byte, the reserved byte of each RGBQUAD included. One 24-bit or empty layer makes
// the answer false.
bool SamePalettes(const C_PtrArray<C_ImageLayer>& layers) {
    const C_Image* first = nullptr;
    for (int i = 0; i < layers.GetCount(); ++i) {
        const C_Image* image = layers.GetAt(i)->GetImage();
        if (!image->IsValid() || image->Is24Bit())
            return false;
        if (first == nullptr) {
            first = image;
            continue;
        }
        const int count = image->GetColorCount();
        if (count != first->GetColorCount() ||
            std::memcmp(image->GetPalette(), first->GetPalette(), sizeof(RGBQUAD) * count) != 0)
            return false;
    }
    return true;
}

}  // namespace

// A format of the same type stays installed, and with it the settings it already holds.
void C_LayeredImage::SetFormatType(int type) {
    if (m_pFormat != nullptr && m_pFormat->GetType() == type)
        return;
    InstallOpenedFormat(C_ImageFormat::Create(type));
}

void C_LayeredImage::PrepareForFormat(int type) {
    if (type != FORMAT_KZR)
        return;
    // The origin step works on a copy that it may change; the document's canvas changes only
    // through SetCanvasRect. The layers are extended after that, because they are fitted to the
    // new canvas, and the composite is rebuilt only if both steps succeed.
    RECT canvas = m_canvas;
    NormalizeLayerOrigin(&canvas);
    if (SetCanvasRect(canvas) && ExtendLayersToCanvas()) {
        RebuildComposite();
        m_activeLayer = 0;
    }
}

// Everything the format should know about the document is set before OpenForWrite. The saved
// options go on first, so the document's own values follow them. If opening fails, the code is
// returned as it is and no pixels may be written.
int C_LayeredImage::PrepareWriter(CFile& file, const std::string& fileName, int loopCount,
                                  bool withBackground) {
    C_ImageFormat& format = *m_pFormat;
    C_FormatRegistry::Instance().ApplySavedOptions(format);
    int width = 0, height = 0;
    GetCanvasDimensions(width, height);
    format.SetCanvasSize(width, height);
    format.SetResolution(m_resolution, m_resolutionUnit);
    format.SetLoopCount(loopCount);
    if (withBackground)
        format.SetBackgroundColor(m_backgroundColor);
    return format.OpenForWrite(file, fileName);
}

// Does nothing when no file is open, so an error path may call it even after CloseOrAbort has
// already given the file up. It covers m_file only, not another file passed to WriteLayerAsFrame.
void C_LayeredImage::AbortWrite() {
    if (m_pFormat != nullptr && m_pFormat->GetFile() != nullptr)
        m_pFormat->AbortWrite(m_file);
}

int C_LayeredImage::SaveAs(const std::string& fileName, BOOL noQuestions) {
    C_LayeredImageHost& host = GetLayeredImageHost();
    // Ends a running playback first: until then m_activeLayer is a frame index, not the layer the
    // user chose.
    PlayAnimation(nullptr, nullptr);
    auto activeImage = [this]() -> C_Image* {
        C_ImageLayer* layer = GetActiveLayer();
        return layer != nullptr ? layer->GetImage() : nullptr;
    };

    if (m_pFormat == nullptr) {
        InstallOpenedFormat(C_FormatRegistry::Instance().CreateDefaultFormat());
        if (m_pFormat == nullptr) {
            host.UpdateExifPalette(activeImage());
            return FMT_NO_MEMORY;
        }
    }

    std::string name = fileName;
    // A dot counts as the start of an extension only within the last five characters. "photo.jpeg"
    // is kept, while "my.holiday" has its dot too far back and gets an extension appended. The
    // minimum keeps the unsigned subtraction below from wrapping on names shorter than five
    // characters.
    const std::size_t tail = std::min<std::size_t>(5, name.size());
    const bool addExtension = name.find('.', name.size() - tail) == std::string::npos;
    if (addExtension) {
        // Appended to the whole name: a dot further back is part of the name,
        // and replacing what follows it would write a file the user never named.
        std::string extension;
        C_FormatRegistry::Instance().GetDefaultExtension(m_pFormat->GetType(), extension);
        name += extension;
    }

    // Called only on the routes that would merge something, so the question appears just when it
    // matters. With noQuestions the answer is yes without a box.
    auto mayFlatten = [&]() {
        if (noQuestions)
            return true;
        return host.ShowMessageBox(LoadStr(IDS_FLATTEN_QUESTION), kBoxYesNo | kBoxIconQuestion) ==
               kBoxAnswerYes;
    };
    C_ImageLayer* bottom = m_layers.GetAt(0);
    const bool losesObjects = (bottom != nullptr && bottom->GetCount() > 0) || HasBackgroundImage();

    int result;
    // The order matters: a layered format is used even for a single layer, and a lone layer never
    // goes out as a frame sequence. A lone layer raises the question only when objects or a
    // background image would be merged into it. FMT_DECLINED writes nothing and leaves the
    // document marked as modified.
    if (m_pFormat->CanWriteLayers())
        result = SaveLayered(name);
    else if (m_layers.GetCount() < 2)
        result = !losesObjects || mayFlatten() ? SaveFlattened(name) : FMT_DECLINED;
    else if (m_pFormat->CanWriteFrames())
        result = SaveFrames(name);
    else
        result = mayFlatten() ? SaveFlattened(name) : FMT_DECLINED;

    if (result == FMT_OK) {
        m_exif.SetPath(name);
        SetModified(FALSE);
        // The document takes the name with its new extension only once the
        // file under that name exists.
        if (addExtension && m_pDocument != nullptr) {
            m_fileName = FullPathName(name);
            host.PostSetDocumentPathName(*this);
        }
    }
    // Runs after failures too, and looks the active layer up again instead of relying on a pointer
    // from before the save.
    host.UpdateExifPalette(activeImage());
    return result;
}

int C_LayeredImage::SaveLayered(const std::string& fileName) {
    C_ImageFormat& format = *m_pFormat;
    m_lastResult = PrepareWriter(m_file, fileName, m_loopCount, true);
    if (m_lastResult != FMT_OK)
        return m_lastResult;
    // A lone opaque layer filling the canvas is its own composite: it is
    // stored as it is, without composing a copy of it.
    C_Image flat;
    C_Image* composite = SingleLayerComposite();
    if (composite == nullptr) {
        if (!ComposeView(flat, TRUE, nullptr, 1, FALSE, FALSE, TRUE)) {
            AbortWrite();
            return m_lastResult = FMT_NO_MEMORY;
        }
        composite = &flat;
    }
    format.SetOwner(this);
    format.SetCurrentPath(GetPath());
    format.SetCompositeImage(composite);
    // The count and the composite are set before BeginLayeredWrite, which starts the file. The
    // format is only lent the composite, so `flat` has to live until the pointer is taken back
    // below.
    format.SetLayerCount(static_cast<DWORD>(m_layers.GetCount()));
    // The first layer's planes are coded while the stored images are.
    if (C_ImageLayer* first = m_layers.GetAt(0); first != nullptr && first->GetCount() == 0)
        format.PrepareLayer(*first->GetImage(), *first->GetProps());
    m_lastResult = format.BeginLayeredWrite(m_file);
    for (int i = 0; m_lastResult == FMT_OK && i < m_layers.GetCount(); ++i) {
        C_ImageLayer* layer = m_layers.GetAt(i);
        const POINT position = layer->GetPosition();
        format.SetFrameAttributes(static_cast<WORD>(layer->GetDisplayDuration()),
                                  static_cast<WORD>(layer->GetUndrawMethod()), position.x, position.y,
                                  layer->GetTransparency());
        m_lastResult = format.WriteLayer(0, *layer->GetImage(), *layer->GetProps(), layer);
    }
    // Called on success and failure alike, so that nothing prepared for the first layer outlasts
    // this save.
    format.DiscardPreparedLayer();
    if (m_lastResult == FMT_OK)
        m_lastResult = format.WriteDocumentExtension(*this);
    format.SetCompositeImage(nullptr);
    return CloseOrAbort(format, m_file, m_lastResult);
}

// Returns the layer's own image, which stays the layer's property, or null when a composite has to
// be made. Floating pixels rule the shortcut out, because they are not part of the layer's image.
C_Image* C_LayeredImage::SingleLayerComposite() {
    if (m_layers.GetCount() != 1 || m_floatingPixels.IsValid())
        return nullptr;
    C_ImageLayer* layer = m_layers.GetAt(0);
    C_Image* image = layer != nullptr ? layer->GetImage() : nullptr;
    if (image == nullptr || !image->IsValid() || !image->Is24Bit())
        return nullptr;
    int w = 0, h = 0, cw = 0, ch = 0;
    image->GetSize(w, h);
    GetCanvasDimensions(cw, ch);
    const POINT at = layer->GetPosition();
    // Size and origin must both match: on an 800 x 600 canvas an 800 x 600 layer at (0, 0) passes,
    // but the same layer at (1, 0) would leave a column uncovered.
    if (w != cw || h != ch || at.x != 0 || at.y != 0 || m_canvas.left != 0 || m_canvas.top != 0)
        return nullptr;
    return FirstLayerHidesBackground(*image, nullptr, RECT{0, 0, cw, ch}, TRUE) ? image : nullptr;
}

int C_LayeredImage::SaveFrames(const std::string& fileName) {
    m_pFormat->SetOption(SamePalettes(m_layers) ? 0 : 1);
    const int last = m_layers.GetCount() - 1;
    int result = FMT_OK;
    for (int i = 0; i <= last; ++i) {
        result = WriteLayerAsFrame(m_file, fileName, i, TRUE, i == 0, i == last);
        if (result != FMT_OK)
            break;
    }
    // WriteLayerAsFrame has normally dealt with the file by now; this catches a file the format
    // still holds.
    if (result != FMT_OK)
        AbortWrite();
    return result;
}

// Calls for one file must run from the one with `first`, which opens it, to the one with `last`,
// which closes it; a middle call that succeeds leaves it open. After any error the sequence is
// over, and the caller must not go on to the next index.
int C_LayeredImage::WriteLayerAsFrame(CFile& file, const std::string& fileName, int index, BOOL frames,
                                      BOOL first, BOOL last) {
    C_ImageFormat& format = *m_pFormat;
    if (first) {
        const int opened = PrepareWriter(file, fileName, frames ? m_loopCount : 0, false);
        if (opened != FMT_OK)
            return opened;
    }
    // A frame that cannot be made ends the file: it is not left half written.
    const int result = WriteOneFrame(file, index, frames, first, last);
    return result != FMT_OK || last ? CloseOrAbort(format, file, result) : result;
}

int C_LayeredImage::WriteOneFrame(CFile& file, int index, BOOL frames, BOOL first, BOOL last) {
    C_ImageFormat& format = *m_pFormat;
    C_ImageLayer* layer = m_layers.GetAt(index);
    if (layer == nullptr)
        return FMT_NO_MEMORY;
    const WORD duration = static_cast<WORD>(layer->GetDisplayDuration());
    const WORD undraw = static_cast<WORD>(layer->GetUndrawMethod());
    POINT position = layer->GetPosition();
    const int transparency = layer->GetTransparency();

    C_Image image, alpha;
    if (layer->GetImage()->IsValid()) {
        if (!image.Copy(layer->GetImage()) || !alpha.Copy(layer->GetAlphaImage()))
            return FMT_NO_MEMORY;
    } else {
        // A layer without pixels shows nothing: a fully transparent frame.
        if (!image.Create(1, 1, true, nullptr, 0) || !alpha.CreateGrey(1, 1))
            return FMT_NO_MEMORY;
        alpha.FillBits(0);
    }
    // A layer without alpha is opaque throughout.
    const bool hasAlpha = alpha.IsValid();

    if (layer->GetCount() > 0) {
        // Objects are composited in true colour, and onto an alpha, so both are provided before
        // the loop. For a palette format the result is reduced to a palette again further down.
        if (!image.Is24Bit() && !image.ConvertTo24Bit())
            return FMT_NO_MEMORY;
        if (!format.AcceptsTrueColor())
            format.SetOption(1);
        if (!hasAlpha && !MakeOpaqueAlpha(image, alpha))
            return FMT_NO_MEMORY;
        RECT bounds;
        layer->GetBounds(bounds);
        for (int i = 0; i < layer->GetCount(); ++i)
            layer->GetAt(i)->Composite(&image, &alpha, &bounds, 1, 0);
    }

    // Comes after the objects, which may bring new colours, and before the transparent pixels are
    // marked, since that needs palette indices.
    if (image.Is24Bit() && !format.AcceptsTrueColor()) {
        C_ColorQuantizer quantizer;
        if (!quantizer.ReduceForSave(image))
            return FMT_NO_MEMORY;
    }

    RECT visible = ImageRect(image);
    if (!alpha.IsValid() && layer->GetEnabledMask() != nullptr && !MakeOpaqueAlpha(image, alpha))
        return FMT_NO_MEMORY;
    if (alpha.IsValid()) {
        if (C_Image* mask = layer->GetEnabledMask()) {
            // The mask offset and the layer position are both canvas coordinates; their difference
            // places the mask on the alpha. A mask at (40, 25) over a layer at (30, 20) starts at
            // (10, 5).
            const POINT offset = layer->GetMaskOffset();
            alpha.IntersectMask(*mask, offset.x - position.x, offset.y - position.y);
        }
        // One palette index can only say transparent or not, so soft alpha is cut to two values
        // before the index is filled in.
        alpha.ThresholdMask(127, true);
        if (!image.Is24Bit())
            image.FillRectMaskedIndex(0, &alpha, image.GetTransparentIndex(), ImageRect(image),
                                      ImageRect(alpha), POINT{0, 0});
        // The frame shrinks to the pixels that show. When none do, the empty rectangle makes
        // CropToCanvas leave a single pixel, so the frame still exists in the sequence and keeps
        // its duration.
        CRect bounds;
        if (!alpha.GetMaskBounds(bounds))
            visible = {0, 0, 0, 0};
        else
            visible = bounds;
    }
    RECT area = visible;
    if (!IsEmptyRect(area))
        area = {visible.left + position.x, visible.top + position.y, visible.right + position.x,
                visible.bottom + position.y};
    int width = 0, height = 0;
    GetCanvasDimensions(width, height);
    if (!CropToCanvas(image, area, RECT{0, 0, width, height}, position))
        return FMT_NO_MEMORY;

    // Set after the crop, which moved the position to the corner of the part that is left.
    format.SetFrameAttributes(duration, undraw, position.x, position.y, transparency);
    if (!frames)
        return format.Write(file, image);
    // `first` is tested before `last`, so EndFrames is reached only with at least two frames.
    // SaveAs ensures this by choosing SaveFrames for two or more layers only.
    if (first)
        return format.BeginFrames(file, image);
    if (last)
        return format.EndFrames(file, image);
    return format.WriteFrame(file, image);
}

int C_LayeredImage::SaveFlattened(const std::string& fileName) {
    C_ImageFormat& format = *m_pFormat;
    m_lastResult = PrepareWriter(m_file, fileName, 0, true);
    if (m_lastResult != FMT_OK)
        return m_lastResult;
    auto fail = [this](int code) {
        AbortWrite();
        return m_lastResult = code;
    };

    C_ImageLayer* bottom = m_layers.GetAt(0);
    // When this is false there is exactly one layer, with valid pixels and no objects, and
    // `bottom` is not null; the code below relies on that. The null test has to stand before the
    // calls on `bottom`.
    const bool composed = m_layers.GetCount() > 1 || bottom == nullptr || bottom->GetCount() > 0 ||
                          HasBackgroundImage() || !bottom->GetImage()->IsValid();
    C_Image image, alpha;
    if (composed) {
        if (!ComposeView(image, TRUE, &alpha, 1, FALSE, FALSE, TRUE))
            return fail(FMT_NO_MEMORY);
    } else {
        // The plain copy keeps the layer's own palette and depth, but no compositing applies the
        // mask, so it is cut into the alpha here.
        if (!image.Copy(bottom->GetImage()) || !alpha.Copy(bottom->GetAlphaImage()))
            return fail(FMT_NO_MEMORY);
        C_Image* mask = bottom->GetEnabledMask();
        if (mask != nullptr && !alpha.IsValid() && !MakeOpaqueAlpha(image, alpha))
            return fail(FMT_NO_MEMORY);
        if (mask != nullptr) {
            const POINT offset = bottom->GetMaskOffset();
            const POINT position = bottom->GetPosition();
            alpha.IntersectMask(*mask, offset.x - position.x, offset.y - position.y);
        }
    }

    if (image.Is24Bit() && !format.AcceptsTrueColor()) {
        C_ColorQuantizer quantizer;
        if (!quantizer.ReduceForSave(image))
            return fail(FMT_NO_MEMORY);
    }

    WORD duration = 0, undraw = 0;
    int transparency = 0;
    POINT position{0, 0};
    bool alphaHandedOver = false;
    // Duration, undraw method and transparency value belong to one layer; for a merge of several,
    // the zeros stand.
    if (m_layers.GetCount() == 1) {
        duration = static_cast<WORD>(bottom->GetDisplayDuration());
        undraw = static_cast<WORD>(bottom->GetUndrawMethod());
        transparency = bottom->GetTransparency();
        // A composed image covers the canvas from its origin.
        if (!composed)
            position = bottom->GetPosition();
        if (alpha.IsValid()) {
            if (format.CanWriteTransparency(image.Is24Bit(), image.IsGrey())) {
                // The format gets a pointer to a local image, which is why it is taken back right
                // after the write. On this branch the picture is not cropped, so image and alpha
                // keep the same size.
                format.SetAlphaTarget(&alpha);
                alphaHandedOver = true;
            } else {
                // Without transparency in the file, what the alpha hides must be put into the
                // pixels: the background colour in true colour, the transparent index in a palette
                // image. Only then is the image cropped, because the alpha is not cropped with it
                // and would no longer line up.
                if (image.Is24Bit()) {
                    image.FillRectMaskedRgb(0, &alpha, m_backgroundColor, ImageRect(image), ImageRect(alpha),
                                            POINT{0, 0});
                } else {
                    alpha.ThresholdMask(127, true);
                    image.FillRectMaskedIndex(0, &alpha, image.GetTransparentIndex(), ImageRect(image),
                                              ImageRect(alpha), POINT{0, 0});
                }
                int w = 0, h = 0;
                image.GetSize(w, h);
                int cw = 0, ch = 0;
                GetCanvasDimensions(cw, ch);
                const RECT area{position.x, position.y, position.x + w, position.y + h};
                if (!CropToCanvas(image, area, RECT{0, 0, cw, ch}, position))
                    return fail(FMT_NO_MEMORY);
            }
        }
    }

    format.SetFrameAttributes(duration, undraw, position.x, position.y, transparency);
    m_lastResult = format.Write(m_file, image);
    if (alphaHandedOver)
        format.SetAlphaTarget(nullptr);
    return CloseOrAbort(format, m_file, m_lastResult);
}
