// Reading files into layers: every frame of a file becomes a layer (the
// first frame layer 0), a native file gives its layers with all their
// properties, and the document's open fits canvas and composite to them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "colour/ColorQuantizer.h"
#include "document/LayeredImage.h"
#include "document/LayeredImageFiles.h"
#include "formats/FormatRegistry.h"
#include "formats/FormatUtil.h"
#include "resources/StringTable.h"
#include "resources/ids/SharedIds.h"

namespace {

// A native file's header names its canvas in eight bytes, yet the open makes
// a composite that large and grows every layer to it. So the canvas must fit
// a 24-bit C_Image and, unless it lies within a free allowance (sides up to
// kFreeCanvasSide, at most kFreeCanvasPixels: any usual picture, even with
// one small layer on it), the layers read must pay for it: at most
// kCanvasPerLayerPixel canvas pixels per layer pixel, and no side above
// kFreeCanvasSide longer than twice what the layers cover laid end to end
// along it. Any other canvas is a damaged header.
constexpr std::int64_t kFreeCanvasSide = 65535;
constexpr std::int64_t kFreeCanvasPixels = 100'000'000;
constexpr std::int64_t kCanvasPerLayerPixel = 4;

bool LayersJustifyCanvas(const RECT& canvas, const C_PtrArray<C_ImageLayer>& layers) {
    // Widened to 64 bits before subtracting, so that neither the sides nor the products below
    // overflow on extreme header values.
    const std::int64_t width = std::int64_t{canvas.right} - canvas.left;
    const std::int64_t height = std::int64_t{canvas.bottom} - canvas.top;
    if (!ImageSizeFits(width, height, 3))
        return false;
    // A canvas of 10,000 by 10,000 just meets the pixel allowance. One of 20,000 by 6,000 has 120
    // million pixels and has to be justified by the layers.
    if (width <= kFreeCanvasSide && height <= kFreeCanvasSide && width * height <= kFreeCanvasPixels)
        return true;
    std::int64_t pixels = 0, widths = 0, heights = 0;
    for (int i = 0; i < layers.GetCount(); ++i) {
        int w = 0, h = 0;
        // A layer without a valid image counts as zero by zero and so pays for nothing.
        if (layers.GetAt(i)->GetImage()->IsValid())
            layers.GetAt(i)->GetImage()->GetSize(w, h);
        pixels += std::int64_t{w} * h;
        widths += w;
        heights += h;
    }
    // The 20,000 by 6,000 canvas needs layers of at least 30 million pixels in total. A canvas
    // 100,000 wide also needs layer widths that add up to at least 50,000.
    return width * height <= kCanvasPerLayerPixel * pixels &&
           width <= std::max(kFreeCanvasSide, 2 * widths) && height <= std::max(kFreeCanvasSide, 2 * heights);
}

// A new layer whose owner is the image, or null when memory runs out. The
// caller keeps it until the image's layer list takes it.
std::unique_ptr<C_ImageLayer> CreateOwnedLayer(C_LayeredImage* owner) {
    std::unique_ptr<C_ImageLayer> layer = C_ImageLayer::NewLayer();
    if (layer)
        layer->SetOwner(owner);
    return layer;
}

// The buffer has room for the word and any int, so the name is not cut off.
void NameLayer(C_ImageLayer& layer, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Layer %d", number);
    layer.GetProps()->m_name = name;
}

// Duration, undraw method (above 3 becomes 0), transparency and place of
// the frame just read.
void TakeFrameAttributes(C_ImageFormat& format, C_ImageLayer& layer) {
    WORD duration = 0, undraw = 0;
    int x = 0, y = 0, transparency = 0;
    format.GetFrameAttributes(duration, undraw, x, y, transparency);
    if (undraw > 3)
        undraw = 0;
    layer.SetDisplayDuration(duration);
    layer.SetUndrawMethod(undraw);
    layer.SetTransparency(transparency);
    layer.MoveTo(x, y);
}

// Turns the exception of a failed seek into a result the callers can report as FMT_SEEK_ERROR.
bool Rewind(CFile& file) {
    try {
        file.Seek(0, CFile::begin);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// A relative name is resolved against the current directory, and dot parts are removed as text
// only, without following links on disk: "pics/../a.png" opened in /work becomes "/work/a.png". If
// that fails, the name stays as given.
std::string FullPathName(const std::string& name) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(name, error);
    return error ? name : full.lexically_normal().string();
}

// The previous format goes first, even when there is no new one, so a failed open does not leave
// the last file's format installed.
void C_LayeredImage::InstallOpenedFormat(std::unique_ptr<C_ImageFormat> format) {
    ReleaseFormat();
    if (format)
        SetFormat(std::move(format));
}

void C_LayeredImage::DiscardLayersAndFormat() {
    FreeAllLayers();
    ReleaseFormat();
}

int C_LayeredImage::ReduceFrame(C_Image& image, const OpenOptions& options, C_ColorQuantizer* quantizer) {
    // A scaled image is matched to the fixed palette even if reduceTo256 is set too. Without a
    // quantizer this step is skipped without an error.
    if (!options.noColorReduction && quantizer != nullptr) {
        if (options.scaled) {
            if (!quantizer->ReduceToFixedPalette(image))
                return FMT_NO_MEMORY;
        } else if (options.reduceTo256) {
            if (!quantizer->ReduceTo256(image))
                return FMT_NO_MEMORY;
        }
    }
    // Turning grey does not depend on the palette options: OpenScaled with keepColors FALSE skips
    // the reduction but still arrives here.
    if (!options.keepColors && !image.MakeGrey(nullptr))
        return FMT_NO_MEMORY;
    return FMT_OK;
}

// Reads one frame per pass, each into a layer of its own, for as long as the format answers
// FMT_MORE_FRAMES. Needs an installed format and an open file. Once at least one layer has been
// read, the result is FMT_OK and lost frames show only in m_openWarning.
int C_LayeredImage::RunFrameLoop(const OpenOptions& options, C_ColorQuantizer* quantizer) {
    C_ImageFormat& format = *m_pFormat;
    int number = 1;
    bool first = true;
    for (;;) {
        std::unique_ptr<C_ImageLayer> made = CreateOwnedLayer(this);
        if (!made) {
            m_lastResult = FMT_NO_MEMORY;
            if (!first)
                m_openWarning = FMT_FRAMES_MISSING;
            break;
        }
        C_ImageLayer* layer = made.get();
        if (first) {
            if (!Rewind(m_file)) {
                m_lastResult = FMT_SEEK_ERROR;
                break;
            }
            // Set before the read, so that the format can write this frame's alpha while decoding
            // it. Each later frame sets its own target.
            format.SetAlphaTarget(layer->GetAlphaImage());
            if (!m_layers.InsertAfter(-1, layer)) {
                m_lastResult = FMT_NO_MEMORY;
                break;
            }
            // Ownership passes to the list only after the insertion worked; until then the
            // unique_ptr frees the layer on every early exit.
            made.release();
            int width = 0, height = 0;
            m_lastResult = options.scaled ? format.ReadScaled(m_file, *layer->GetImage(), options.targetWidth,
                                                              options.targetHeight, width, height)
                                          : format.Read(m_file, *layer->GetImage());
            if (options.scaled) {
                m_probedWidth = width;
                m_probedHeight = height;
            }
            m_activeLayer = 0;
            NameLayer(*layer, number++);
            format.GetResolution(m_resolution, m_resolutionUnit);
            // The loop count is taken only from files with further frames; for a single frame the
            // old value stays.
            if (m_lastResult == FMT_MORE_FRAMES)
                m_loopCount = format.GetLoopCount();
            if (format.HasBackgroundColor())
                m_backgroundColor = format.GetBackgroundColor();
        } else {
            NameLayer(*layer, number++);
            if (!m_layers.Add(layer)) {
                // The layer was not added, so made frees it, and the frames before it remain.
                m_lastResult = FMT_NO_MEMORY;
                m_openWarning = FMT_FRAMES_MISSING;
                break;
            }
            made.release();
            format.SetAlphaTarget(layer->GetAlphaImage());
            int width = 0, height = 0;
            m_lastResult = options.scaled
                               ? format.ReadNextFrameScaled(m_file, *layer->GetImage(), options.targetWidth,
                                                            options.targetHeight, width, height)
                               : format.ReadNextFrame(m_file, *layer->GetImage());
        }
        if (m_lastResult == FMT_OK || m_lastResult == FMT_MORE_FRAMES) {
            // A failed reduction replaces the read result, so the frame is dropped below just like
            // one that could not be read.
            const int reduced = ReduceFrame(*layer->GetImage(), options, quantizer);
            if (reduced != FMT_OK)
                m_lastResult = reduced;
        }
        if (m_lastResult == FMT_OK) {
            TakeFrameAttributes(format, *layer);
            break;
        }
        if (m_lastResult != FMT_MORE_FRAMES) {
            // The frame that failed is dropped; those before it stay.
            std::unique_ptr<C_ImageLayer> failed(m_layers.RemoveAt(m_layers.GetCount() - 1));
            // The host is told while the layer still exists; the layer is deleted at the end of
            // this block.
            GetLayeredImageHost().ForgetLayer(failed.get());
            if (!first)
                m_openWarning = FMT_FRAMES_MISSING;
            break;
        }
        TakeFrameAttributes(format, *layer);
        // A scaled open wants one picture only, so it stops after the first frame even if more
        // follow.
        if (options.scaled) {
            m_lastResult = FMT_OK;
            break;
        }
        first = false;
    }
    // The format outlives this loop, and its target may belong to a layer that was just dropped.
    format.SetAlphaTarget(nullptr);
    // If the third of five frames fails, two layers remain, the result becomes FMT_OK and the
    // warning says FMT_FRAMES_MISSING. If the first one fails there is no layer, and the error
    // stands.
    if (m_lastResult != FMT_OK && m_layers.GetCount() > 0)
        m_lastResult = FMT_OK;
    return m_lastResult;
}

// Common path of the Open variants below, which differ only in the options they set. The old
// layers and format are discarded before the file is tried, so a failed open leaves the image
// empty.
int C_LayeredImage::Open(const OpenOptions& options) {
    m_documentBlockPresent = 0;
    m_openWarning = 0;
    DiscardLayersAndFormat();

    std::unique_ptr<C_ColorQuantizer> own;
    C_ColorQuantizer* quantizer = options.quantizer;
    // A quantizer is created only if a reduction will really run and the caller brought none. It
    // lives until this method returns, which covers the whole frame loop.
    if ((options.reduceTo256 || options.scaled) && !options.noColorReduction && !options.infoOnly &&
        quantizer == nullptr) {
        own.reset(new (std::nothrow) C_ColorQuantizer);
        if (!own)
            return FMT_NO_MEMORY;
        quantizer = own.get();
    }

    int result = FMT_OK;
    std::unique_ptr<C_ImageFormat> format = C_FormatRegistry::Instance().OpenFile(
        options.fileName, m_file, result, m_probedWidth, m_probedHeight);
    m_lastResult = result;
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
    C_ImageFormat* opened = format.get();
    InstallOpenedFormat(std::move(format));

    // Only information is wanted: no layer is made, and a layered file also fills the document
    // block. The file is closed again.
    if (options.infoOnly) {
        if (opened != nullptr) {
            if (opened->IsLayered()) {
                m_documentBlockPresent = 1;
                opened->ReadDocumentInfo(this, m_documentBlock);
            }
            opened->CloseFile(m_file);
        }
        return m_lastResult;
    }

    if (opened != nullptr) {
        opened->SetOwner(this);
        m_documentBlockPresent = opened->IsLayered() ? 1 : 0;
        m_fileName = FullPathName(options.fileName);
        // The return value is not needed, as the loop leaves the same code in m_lastResult.
        RunFrameLoop(options, quantizer);
        opened->CloseFile(m_file);
    }
    if (m_lastResult == FMT_OK)
        m_activeLayer = 0;
    return m_lastResult;
}

int C_LayeredImage::OpenPlain(const std::string& fileName) {
    OpenOptions options;
    options.fileName = fileName;
    options.keepColors = 1;
    options.noColorReduction = 1;
    return Open(options);
}

// Colours are reduced to 256 by a quantizer that Open creates itself.
int C_LayeredImage::OpenAsPalette(const std::string& fileName) {
    OpenOptions options;
    options.fileName = fileName;
    options.reduceTo256 = 1;
    options.keepColors = 1;
    return Open(options);
}

// Reduction stays switched on, so the scaled picture is matched to the fixed palette. With a null
// quantizer Open makes its own.
int C_LayeredImage::OpenScaledQuantized(const std::string& fileName, int width, int height,
                                        C_ColorQuantizer* quantizer) {
    OpenOptions options;
    options.fileName = fileName;
    options.scaled = 1;
    options.targetWidth = width;
    options.targetHeight = height;
    options.keepColors = 1;
    options.quantizer = quantizer;
    return Open(options);
}

// No palette reduction; without keepColors the picture is turned grey.
int C_LayeredImage::OpenScaled(const std::string& fileName, BOOL keepColors, int width, int height) {
    OpenOptions options;
    options.fileName = fileName;
    options.scaled = 1;
    options.targetWidth = width;
    options.targetHeight = height;
    options.keepColors = keepColors ? 1 : 0;
    options.noColorReduction = 1;
    return Open(options);
}

int C_LayeredImage::ReadFileInfo(const std::string& fileName) {
    OpenOptions options;
    options.fileName = fileName;
    options.infoOnly = 1;
    options.keepColors = 1;
    options.noColorReduction = 1;
    return Open(options);
}

// Reads canvas, document values and then layer by layer from an installed native format. An error
// may come back although layers were read; InsertLayersFromFile turns that into success and shows
// the warning instead.
int C_LayeredImage::ReadLayered() {
    C_ImageFormat& format = *m_pFormat;
    format.SetCurrentPath(GetPath());
    int result = format.BeginLayeredRead(nullptr);
    if (result != FMT_OK)
        return result;
    const DWORD count = format.GetLayerCount();
    int width = 0, height = 0;
    format.GetCanvasSize(width, height);
    // Taken from the header unchecked; InsertLayersFromFile compares it with the layers before
    // anything of that size is made.
    m_canvas = {0, 0, width, height};
    m_loopCount = format.GetLoopCount();
    format.GetResolution(m_resolution, m_resolutionUnit);
    m_backgroundColor = format.GetBackgroundColor();
    // Layers already read stay; the open then says that some are missing.
    auto layersLost = [this](int code) {
        if (m_layers.GetCount() > 0)
            m_openWarning = FMT_FRAMES_MISSING;
        return code;
    };
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<C_ImageLayer> layer = CreateOwnedLayer(this);
        if (!layer)
            return layersLost(FMT_NO_MEMORY);
        result = format.ReadLayerWithProps(0, *layer->GetImage(), *layer->GetProps(), layer.get());
        // The layer is not in the list yet, so returning here frees it, while the ones added
        // before stay.
        if (result != FMT_OK)
            return layersLost(result);
        WORD duration = 0, undraw = 0;
        int x = 0, y = 0, transparency = 0;
        format.GetFrameAttributes(duration, undraw, x, y, transparency);
        if (undraw > 3)
            undraw = 0;
        layer->SetDisplayDuration(duration);
        layer->SetPosition(x, y);
        layer->SetUndrawMethod(undraw);
        layer->SetTransparency(transparency);
        if (!m_layers.Add(layer.get()))
            return layersLost(FMT_NO_MEMORY);
        // The list holds the layer from here on.
        layer.release();
    }
    // Print areas and the background image: when they cannot be read the
    // layers still open, but the user learns what is missing.
    result = format.ReadDocumentExtension(*this);
    if (result != FMT_OK && m_layers.GetCount() > 0)
        m_openWarning = result;
    return result;
}

// Replaces the present layers with those of the file. The steps are open, read, check the canvas,
// set the canvas, extend the layers and rebuild the composite; errors and warnings are shown to
// the user here.
BOOL C_LayeredImage::InsertLayersFromFile(const std::string& fileName) {
    C_LayeredImageHost& host = GetLayeredImageHost();
    host.BeginWaitCursor();
    m_openWarning = 0;
    // ReadLayered overwrites m_canvas, so the old value is kept for a file that is refused.
    const RECT previousCanvas = m_canvas;
    DiscardLayersAndFormat();

    int result = FMT_OK;
    std::unique_ptr<C_ImageFormat> format =
        C_FormatRegistry::Instance().OpenFile(fileName, m_file, result, m_probedWidth, m_probedHeight);
    m_lastResult = result;
    C_ImageFormat* opened = format.get();
    InstallOpenedFormat(std::move(format));
    const bool layered = opened != nullptr && opened->IsLayered();

    if (opened != nullptr) {
        opened->SetOwner(this);
        m_fileName = FullPathName(fileName);
        if (layered) {
            m_lastResult = ReadLayered();
        } else {
            OpenOptions options;
            options.fileName = fileName;
            options.keepColors = 1;
            options.noColorReduction = 1;
            RunFrameLoop(options, nullptr);
        }
        // Layers that could be read count as a successful open, and m_openWarning still names the
        // loss.
        if (m_lastResult != FMT_OK && m_layers.GetCount() > 0)
            m_lastResult = FMT_OK;
        // This check needs the sizes of the layers, so it follows the reading, but it has to
        // precede SetCanvasRect and ExtendLayersToCanvas, which allocate by the canvas size. On
        // refusal the warning is cleared, so that only the refusal is reported.
        if (layered && m_lastResult == FMT_OK && !LayersJustifyCanvas(m_canvas, m_layers)) {
            FreeAllLayers();
            m_canvas = previousCanvas;
            m_openWarning = 0;
            m_lastResult = FMT_UNSUPPORTED;
        }
        opened->CloseFile(m_file);
    }

    if (m_lastResult == FMT_OK) {
        // A native file brings its own canvas. For other files NormalizeLayerOrigin adjusts this
        // copy, and m_canvas changes only through SetCanvasRect.
        RECT canvas = m_canvas;
        if (layered)
            m_activeLayer = 0;
        else
            NormalizeLayerOrigin(&canvas);
        if (!SetCanvasRect(canvas) || !ExtendLayersToCanvas()) {
            m_lastResult = FMT_NO_MEMORY;
        } else {
            // The composite is rebuilt last, when canvas and layers have their final size.
            RebuildComposite();
            m_activeLayer = 0;
        }
    }
    host.EndWaitCursor();
    if (m_lastResult != FMT_OK) {
        // The result codes double as string ids, so the code itself selects the text.
        ShowFileMessage(fileName, static_cast<UINT>(m_lastResult), IDS_OPEN_FILE_PATTERN);
        return FALSE;
    }
    // The document opens with what could be read, but the user learns what
    // is missing before saving over the file.
    if (m_openWarning != 0)
        ShowFileMessage(fileName, static_cast<UINT>(m_openWarning), IDS_OPEN_FILE_PATTERN);
    return TRUE;
}

int C_LayeredImage::OpenStoredImage(const std::string& fileName, int index, BOOL scaled, int width,
                                    int height, BOOL palette) {
    // Index 0 is the picture itself and takes the ordinary open. Scaling goes before the palette
    // wish, here as well as below.
    if (index == 0) {
        if (scaled)
            return OpenScaled(fileName, TRUE, width, height);
        return palette ? OpenAsPalette(fileName) : OpenPlain(fileName);
    }
    m_documentBlockPresent = 0;
    m_openWarning = 0;
    DiscardLayersAndFormat();

    int result = FMT_OK;
    std::unique_ptr<C_ImageFormat> format =
        C_FormatRegistry::Instance().OpenFile(fileName, m_file, result, m_probedWidth, m_probedHeight);
    // Overwrites the code from OpenFile: a file that did not open and a format without stored
    // images both end as FMT_NOT_RECOGNIZED. Only the layered branch sets another result.
    m_lastResult = FMT_NOT_RECOGNIZED;
    C_ImageFormat* opened = format.get();
    InstallOpenedFormat(std::move(format));
    if (opened == nullptr)
        return m_lastResult;
    if (opened->IsLayered()) {
        opened->SetOwner(this);
        m_documentBlockPresent = 1;
        m_fileName = FullPathName(fileName);
        std::unique_ptr<C_ImageLayer> made = CreateOwnedLayer(this);
        // The layer is released to the list only if the insertion worked; otherwise made still
        // owns it and frees it.
        C_ImageLayer* layer = made && m_layers.InsertAfter(-1, made.get()) ? made.release() : nullptr;
        if (layer == nullptr) {
            m_lastResult = FMT_NO_MEMORY;
        } else if (!Rewind(m_file)) {
            m_lastResult = FMT_SEEK_ERROR;
        } else {
            C_Image& image = *layer->GetImage();
            if (scaled) {
                m_lastResult = opened->ReadStoredImageScaled(m_file, index, image, width, height);
            } else {
                m_lastResult = opened->ReadStoredImage(m_file, index, image);
                if (m_lastResult == FMT_OK && palette) {
                    // The reduction runs on the finished picture, and only after a good read, so
                    // it cannot hide a read error.
                    std::unique_ptr<C_ColorQuantizer> quantizer(new (std::nothrow) C_ColorQuantizer);
                    if (!quantizer || !quantizer->ReduceTo256(image))
                        m_lastResult = FMT_NO_MEMORY;
                }
            }
            m_activeLayer = 0;
            NameLayer(*layer, 1);
            opened->GetResolution(m_resolution, m_resolutionUnit);
            // The attributes belong to the frame just read and mean nothing after a failed read.
            if (m_lastResult == FMT_OK)
                TakeFrameAttributes(*opened, *layer);
        }
    }
    opened->CloseFile(m_file);
    return m_lastResult;
}

int C_LayeredImage::OpenStoredImagePlain(const std::string& fileName, int index) {
    return OpenStoredImage(fileName, index, FALSE, 0, 0, FALSE);
}

int C_LayeredImage::OpenStoredImageAsPalette(const std::string& fileName, int index) {
    return OpenStoredImage(fileName, index, FALSE, 0, 0, TRUE);
}

int C_LayeredImage::OpenStoredImageScaled(const std::string& fileName, int index, int width, int height) {
    return OpenStoredImage(fileName, index, TRUE, width, height, FALSE);
}

void C_LayeredImage::ShowFileMessage(const std::string& fileName, UINT textId, UINT patternId) {
    const std::string text = LoadStr(textId);
    const std::string pattern = LoadStr(patternId);
    // The pattern comes from our own table; the name and the text only fill it.
    std::string message;
    std::size_t start = 0;
    int filled = 0;
    // The search runs over the pattern, never over the message built so far, so a file name that
    // contains "%s" is copied as it is. The first mark takes the file name, the second the text,
    // further ones nothing: "%s: %s" with "a.gif" becomes "a.gif: " and the text.
    for (std::size_t at = pattern.find("%s"); at != std::string::npos; at = pattern.find("%s", start)) {
        message.append(pattern, start, at - start);
        message += filled == 0 ? fileName : filled == 1 ? text : std::string();
        ++filled;
        start = at + 2;
    }
    // Adds what follows the last mark; a pattern without marks is shown whole.
    message.append(pattern, start, std::string::npos);
    GetLayeredImageHost().ShowMessageBox(message, kBoxOk | kBoxIconExclamation);
}
