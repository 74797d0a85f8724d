// Running a filter plug-in on the active layer or the floating selection:
// loading it, the selector calls, the requests served through the three
// buffers, writing the result back with an undo step, and the messages of the
// results it hands back. User-interface thread only.
//
// No C++ exception may cross the plug-in's frames: the callbacks catch their
// own, and host failures around the calls (memory) end the run with the
// out-of-memory message.

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Turns on the SSSE3 row kernel, which needs the GNU target attribute and __builtin_cpu_supports;
// builds without this macro use the plain byte loop alone.
#define QV_SHUFFLE_PIXELS 1
#endif

#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInCallbacks.h"
#include "effects/plugins/PlugInHost.h"
#include "effects/plugins/PlugInImageAccess.h"
#include "effects/plugins/PlugInInterface.h"
#include "effects/plugins/PlugInResults.h"
#include "platform/Keys.h"
#include "platform/Modules.h"
#include "platform/TextCodec.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/EffectsIds.h"

namespace filter_plugin_run {

// A warning box with an OK button.
constexpr UINT kWarningBox = 0x30;
// A rate of 1.0 (16.16).
constexpr PlugInFixed kRateOne = 0x10000;

// Without a host there is no window to show the box in, so the text is dropped and the caller
// carries on as if it had been shown.
void ShowWarning(const std::string& text) {
    if (C_PlugInHost* host = GetPlugInHost())
        host->ShowMessageBox(text, kWarningBox);
}

// Inverted rectangles count as empty.
bool IsEmptyRect(const PlugInRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// The template's %s in turn take the arguments (no other conversions).
std::string FormatLabel(const std::string& format, const std::string& first, const std::string& second) {
    // With the template "%s (%s)" and the arguments "Blur" and "Image" the result is "Blur
    // (Image)". A third %s, a lone % at the end or any other % sequence is copied through
    // unchanged, so the template can never ask for an argument that was not given.
    std::string text;
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && used < 2) {
            text += used++ == 0 ? first : second;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

// The source byte of plane k of a pixel: red, green, blue for 24-bit images
// (stored blue, green, red), the index or grey byte for 8-bit ones.
int PlaneOffset(bool rgb, int plane) {
    // Plane 0 (red) gives byte 2, plane 1 byte 1 and plane 2 (blue) byte 0. The 8-bit case ignores
    // the plane number, so the caller has to check the plane range first.
    return rgb ? 2 - plane : 0;
}

// Pixels of three bytes with the first and third exchanged (the exchange is
// its own inverse, so it serves both directions).
void SwapRedBlue(const BYTE* from, BYTE* to, int columns) {
    for (int column = 0; column < columns; ++column, from += 3, to += 3) {
        // The first byte is saved before anything is written, so the exchange also comes out right
        // when from and to are the same row.
        const BYTE first = from[0];
        to[1] = from[1];
        to[0] = from[2];
        to[2] = first;
    }
}

#if defined(QV_SHUFFLE_PIXELS)
// Five pixels a step: 16 bytes in, the first 15 rearranged, 16 out; the
// 16th byte goes out as it came and is rewritten by the next step, so the
// loop stops 16 bytes short of the end and the rest goes the plain way.
__attribute__((target("ssse3"))) void SwapRedBlueShuffled(const BYTE* from, BYTE* to, int columns) {
    // Each entry names the source byte for that position: 2, 1, 0 reverses the first pixel, 5, 4,
    // 3 the second, and so on. The last entry, 15, keeps the first byte of the sixth pixel in
    // place.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int column = 0;
    // With 11 columns (33 bytes) the steps at columns 0 and 5 fit, since 15 + 16 = 31, and one
    // pixel is left for the plain loop. With 10 columns (30 bytes) only the first step fits and
    // five pixels are left.
    for (; column * 3 + 16 <= columns * 3; column += 5) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + column * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + column * 3), _mm_shuffle_epi8(pixels, order));
    }
    SwapRedBlue(from + column * 3, to + column * 3, columns - column);
}
#endif

using SwapRowFunction = void (*)(const BYTE*, BYTE*, int);

// The kernel this processor runs best, chosen once.
SwapRowFunction SwapKernel() {
    // A function-local static is initialised on the first call, so the processor is queried once
    // and later rows pay only for an indirect call.
    static const SwapRowFunction kernel = [] {
#if defined(QV_SHUFFLE_PIXELS)
        if (__builtin_cpu_supports("ssse3"))
            return &SwapRedBlueShuffled;
#endif
        return &SwapRedBlue;
    }();
    return kernel;
}

// A row of whole pixels between buffer and image: red, green, blue planes
// against blue, green, red bytes, or the 8-bit bytes as they are.
void CopyWholePixels(bool load, bool rgb, BYTE* buffer, BYTE* image, int columns) {
    // An 8-bit pixel is a single byte with nothing to exchange, so the row is copied directly. The
    // load flag only decides which side is the source; for 24-bit rows the same kernel serves both
    // ways with its arguments swapped.
    if (!rgb) {
        if (load)
            std::memcpy(buffer, image, static_cast<std::size_t>(columns));
        else
            std::memcpy(image, buffer, static_cast<std::size_t>(columns));
        return;
    }
    if (load)
        SwapKernel()(image, buffer, columns);
    else
        SwapKernel()(buffer, image, columns);
}

// Pairs the begin and end calls over a scope, so each early return in PrepareImages, and an
// exception too, restores the cursor. Copying is deleted because a copy's destructor would end the
// wait cursor a second time.
struct WaitCursor {
    C_PlugInHost* host;
    explicit WaitCursor(C_PlugInHost* h) : host(h) {
        if (host)
            host->BeginWaitCursor();
    }
    ~WaitCursor() {
        if (host)
            host->EndWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The run's progress dialog, from the start selector to the end of finish
// (also when the run ends early).
struct ProgressDialog {
    C_PlugInHost* host;
    explicit ProgressDialog(C_PlugInHost* h) : host(h) {
        if (host)
            host->CreateProgress();
        // The callbacks learn through this flag whether a dialog exists. It is set after the
        // dialog has been created and cleared before it is destroyed, so it never announces a
        // dialog that is already gone.
        SetPlugInProgressDialog(host != nullptr);
    }
    ~ProgressDialog() {
        SetPlugInProgressDialog(false);
        if (host)
            host->DestroyProgress();
    }
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;
};

}  // namespace filter_plugin_run

using namespace filter_plugin_run;

// Maps a result code to the string to show, where 0 means that there is nothing to look up: the
// plug-in supplied its own text, the user cancelled, or the result is not an error. Negative codes
// without a case of their own share the unknown-error message.
UINT PlugInResultMessageId(std::int16_t result) {
    switch (result) {
        case kPlugInBadSamplePoint:
            return IDS_PLUGIN_BAD_SAMPLE_POINT;
        case kPlugInBadColumnStep:
            return IDS_PLUGIN_BAD_COLUMN_STEP;
        case kPlugInPropertyUndefined:
            return IDS_PLUGIN_PROPERTY_NOT_FOUND;
        case kPlugInCannotUndo:
            return IDS_PLUGIN_MISSING_CAPABILITY;
        case kPlugInFilterBadMode:
            return IDS_PLUGIN_BAD_IMAGE_MODE;
        case kPlugInBadParameters:
            return IDS_PLUGIN_INTERFACE_PROBLEM;
        case kPlugInException:
            return IDS_PLUGIN_EXCEPTION;
        case kPlugInErrReportString:
        case kPlugInUserCanceledErr:
            return 0;
        case kPlugInMemFullErr:
        case -111:
            return IDS_OUT_OF_MEMORY;
        case kPlugInParamErr:
        case -109:
            return IDS_PLUGIN_INVALID_PARAMETER;
        case -45:
        case -46:
            return IDS_SHARING_VIOLATION;
        case -43:
            return IDS_FILE_NOT_FOUND;
        case -39:
            return IDS_ERROR_FILE_ENDED;
        case -36:
            return IDS_ERROR_SEEKING;
        case -34:
        case -20:
            return IDS_ERROR_WRITING;
        case -23:
            return IDS_ERROR_OPENING;
        case -19:
            return IDS_ERROR_READING;
        default:
            return result < 0 ? IDS_PLUGIN_UNKNOWN_ERROR : 0;
    }
}

// Zero, positive results and a user cancel stay silent. RunSelectors still stops on a positive
// result, so a plug-in can end its run that way without a message. The record is needed only for
// the plug-in's own error text and may be null.
void ShowPlugInResult(std::int16_t result, const FilterRecord* record) {
    if (result >= 0 || result == kPlugInUserCanceledErr)
        return;
    if (result == kPlugInErrReportString) {
        // The text belongs to the plug-in, so it has to be read while the module is still loaded;
        // RunSelectors shows results before Run calls FreeModule. A missing string falls back to
        // the unknown-error message.
        const auto* text = record ? static_cast<const unsigned char*>(record->errorString) : nullptr;
        if (text == nullptr) {
            ShowWarning(LoadStr(IDS_PLUGIN_UNKNOWN_ERROR));
            return;
        }
        // A length byte, then that many Windows-1252 characters.
        ShowWarning(Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(text + 1), text[0])));
        return;
    }
    ShowWarning(LoadStr(PlugInResultMessageId(result)));
}

// Releases an earlier module first, so that repeated loads do not pile up library references. The
// members are set only once the entry point has been found; after a failure both stay null and
// there is nothing for the caller to free.
BOOL C_FilterPlugIn::Load() {
    FreeModule();
    HMODULE module = LoadLibraryA(m_path.c_str());
    if (module == nullptr)
        return FALSE;
    FARPROC entry = GetProcAddress(module, m_entryName.c_str());
    if (entry == nullptr) {
        FreeLibrary(module);
        return FALSE;
    }
    m_module = module;
    m_entryPoint = reinterpret_cast<PlugInEntryProc>(entry);
    return TRUE;
}

void C_FilterPlugIn::FreeModule() {
    if (m_module != nullptr)
        FreeLibrary(static_cast<HMODULE>(m_module));
    // Clearing both pointers makes a second call do nothing, which matters because About, Run and
    // Load may each call this. The entry point lies inside the module and must not outlive it.
    m_module = nullptr;
    m_entryPoint = nullptr;
}

// Load must have succeeded before this is called, since the entry point is used unchecked. The
// selector calls of a run all go through here with the same filter record and the same data word.
void C_FilterPlugIn::CallEntry(std::int16_t selector, std::intptr_t* data, std::int16_t* result) {
    void* parameters = m_pRecord.get();
    try {
        m_entryPoint(selector, parameters, data, result);
    } catch (...) {
        // Only a plug-in built with C++ exceptions gets here.
        ShowWarning(LoadStr(IDS_PLUGIN_EXCEPTION));
        *result = kPlugInUserCanceledErr;
    }
}

// Stands apart from a run: it uses a small record of its own, needs no image and loads the module
// just for this one call.
BOOL C_FilterPlugIn::About() {
    if (!Load())
        return FALSE;
    PlugInPlatformData platform{};
    C_PlugInHost* host = GetPlugInHost();
    platform.hwnd = host ? static_cast<std::int32_t>(host->GetMainWindowHandle()) : 0;
    PlugInAboutRecord about{};
    about.platformData = &platform;
    std::intptr_t data = 0;
    // Starts as an error, so a plug-in that returns without writing a result is reported as FALSE
    // instead of as a success.
    std::int16_t result = kPlugInMemFullErr;
    try {
        m_entryPoint(kFilterSelectorAbout, &about, &data, &result);
    } catch (...) {
        result = kPlugInUserCanceledErr;
    }
    FreeModule();
    return result == kPlugInNoErr ? TRUE : FALSE;
}

// Called at both ends of a run. The source and mask pointers are only borrowed: they may point
// into the document or at m_maskCopy, which has just been freed, so they are cleared and not
// deleted.
void C_FilterPlugIn::FreeRunImages() {
    m_inputBuffer.Free();
    m_outputBuffer.Free();
    m_maskBuffer.Free();
    m_workImage.Free();
    m_resultImage.Free();
    m_maskCopy.Free();
    m_pSource = nullptr;
    m_pMask = nullptr;
}

// Works in stages: prepare copies of the pixels, load the module, let RunSelectors drive the
// plug-in on the copies, unload it, and only then write to the document in ApplyResult. A run that
// fails or is cancelled before that last stage leaves the layer's pixels as they were. The return
// value is TRUE only if the result was applied.
BOOL C_FilterPlugIn::Run(C_PlugInImageAccess* image) {
    if (image == nullptr)
        return FALSE;
    m_bAbort = FALSE;
    m_pImage = image;
    FreeRunImages();
    BOOL applied = FALSE;
    try {
        m_bPrepareOutOfMemory = FALSE;
        if (!PrepareImages()) {
            // PrepareImages also fails for reasons that need no message here, such as a missing
            // layer, so only a real shortage of memory is reported.
            if (m_bPrepareOutOfMemory)
                ShowWarning(LoadStr(IDS_OUT_OF_MEMORY));
        } else if (!Load()) {
            ShowWarning(LoadStr(IDS_PLUGIN_LOAD_FAILED));
        } else {
            const BOOL success = RunSelectors();
            // The callbacks find the running plug-in through this pointer, so it is cleared before
            // the module goes. The exception path below keeps the same order.
            SetCurrentPlugIn(nullptr);
            FreeModule();
            // Nothing reads the work image or the buffers once the plug-in is
            // gone: their pages can serve the undo copy of the layer.
            m_inputBuffer.Free();
            m_outputBuffer.Free();
            m_maskBuffer.Free();
            m_workImage.Free();
            // The result image, the mask and the filter rectangle must survive until here, which
            // is why the early release above leaves m_resultImage and m_maskCopy alone.
            if (success)
                applied = ApplyResult();
        }
    } catch (const std::bad_alloc&) {
        SetCurrentPlugIn(nullptr);
        FreeModule();
        ShowWarning(LoadStr(IDS_OUT_OF_MEMORY));
        applied = FALSE;
    }
    FreeRunImages();
    m_pImage = nullptr;
    return applied;
}

// Drives the protocol: parameters, prepare, start, then continue until the plug-in asks for
// nothing more, and finally finish. AdvanceState serves the plug-in's request between two calls.
// TRUE means that m_resultImage holds a complete result.
BOOL C_FilterPlugIn::RunSelectors() {
    if (!m_pRecord)
        m_pRecord = std::make_unique<FilterRecord>();
    if (!m_pLastRequest)
        m_pLastRequest = std::make_unique<FilterRecord>();
    FilterRecord* record = m_pRecord.get();
    SetCurrentPlugIn(this);
    // The plug-in's own word, handed by address to each selector so that it can keep its state
    // between the calls. It starts at zero for each run.
    std::intptr_t data = 0;
    std::int16_t result = kPlugInNoErr;
    // The record is reused from run to run, so everything left from the previous one has to be
    // reset before the first selector sees it.
    InitFilterRecord(record);
    FillImageFields(record);
    std::memset(m_pLastRequest.get(), 0, sizeof(FilterRecord));

    CallEntry(kFilterSelectorParameters, &data, &result);
    // A failure here or in prepare returns before the progress dialog exists and without a finish
    // call, because the start selector has not yet succeeded.
    if (result != kPlugInNoErr) {
        ShowPlugInResult(result, record);
        return FALSE;
    }
    CallEntry(kFilterSelectorPrepare, &data, &result);
    if (result != kPlugInNoErr) {
        ShowPlugInResult(result, record);
        return FALSE;
    }

    m_bFirstPass = TRUE;
    ProgressDialog progress(GetPlugInHost());
    std::int16_t selector = kFilterSelectorStart;
    BOOL cancelled = FALSE;
    for (;;) {
        result = kPlugInNoErr;
        CallEntry(selector, &data, &result);
        if (result != kPlugInNoErr) {
            ShowPlugInResult(result, record);
            break;
        }
        // Changed only after a call has succeeded, so the variable also records that start went
        // through. The finish decision after the loop relies on this.
        selector = kFilterSelectorContinue;
        BOOL finished = FALSE;
        AdvanceState(&finished, &cancelled, &result);
        if (cancelled || finished)
            break;
        if (result != kPlugInNoErr) {
            ShowPlugInResult(result, record);
            break;
        }
    }
    BOOL success = FALSE;
    // Finish is owed once start has succeeded, even after a cancel or an error, so that the
    // plug-in can release what it set up. If start itself failed, the selector is still the start
    // one and finish is skipped. The separate finishResult keeps the loop's outcome from being
    // overwritten, and an error in finish also discards the result.
    if (selector == kFilterSelectorContinue) {
        success = result == kPlugInNoErr && !cancelled;
        std::int16_t finishResult = kPlugInNoErr;
        CallEntry(kFilterSelectorFinish, &data, &finishResult);
        if (finishResult != kPlugInNoErr) {
            success = FALSE;
            ShowPlugInResult(finishResult, record);
        }
    }
    return success;
}

// Chooses source, mask and filter rectangle by the selection state, then makes two copies of the
// source. FALSE with m_bPrepareOutOfMemory set means a lack of memory; the other failures leave
// the flag clear and Run ends without a message of its own.
BOOL C_FilterPlugIn::PrepareImages() {
    WaitCursor wait(GetPlugInHost());
    m_bPrepareOutOfMemory = FALSE;
    const int state = m_pImage->GetSelectionState();
    C_Image* layerImage = m_pImage->GetActiveLayerImage();
    m_bFloating = FALSE;
    m_resultImage.Free();
    m_maskCopy.Free();
    switch (state) {
        case 0: {
            if (layerImage == nullptr || !layerImage->IsValid())
                return FALSE;
            C_Image* alpha = m_pImage->GetActiveLayerAlpha();
            C_Image* enabledMask = m_pImage->GetActiveLayerEnabledMask();
            m_pMask = &m_maskCopy;
            if (enabledMask == nullptr && alpha != nullptr && alpha->IsValid()) {
                // A copy would hold the transparency's bytes unchanged, and
                // nothing writes them before the run ends: read them in place.
                m_pMask = alpha;
            } else {
                if (!m_maskCopy.Copy(alpha)) {
                    m_bPrepareOutOfMemory = TRUE;
                    return FALSE;
                }
                if (enabledMask != nullptr) {
                    const POINT offset = m_pImage->GetActiveLayerMaskOffset();
                    const POINT position = m_pImage->GetActiveLayerPosition();
                    // The mask's offset is made relative to the layer by subtracting the layer's
                    // position: an offset of (30, 20) with the layer at (10, 5) gives (20, 15).
                    m_maskCopy.IntersectMask(*enabledMask, offset.x - position.x, offset.y - position.y);
                }
            }
            m_pSource = layerImage;
            m_filterRect = m_pSource->GetRect();
            m_filterCase = 1;
            break;
        }
        case 1:
            if (layerImage == nullptr || !layerImage->IsValid())
                return FALSE;
            // The layered image shows "nothing selected" or the memory message itself.
            if (m_pImage->PasteIntoActiveLayer(m_maskCopy, TRUE, TRUE, TRUE) != 0)
                return FALSE;
            m_pSource = layerImage;
            m_pMask = &m_maskCopy;
            m_filterRect = m_pSource->GetRect();
            m_filterCase = 1;
            break;
        case 2: {
            m_bFloating = TRUE;
            m_pSource = &m_pImage->GetSavedSelection();
            m_pMask = &m_pImage->GetSelectionMask();
            CRect bounds(0, 0, 0, 0);
            // A mask without bounds gives an empty filter rectangle. Requests then find no overlap
            // with the image, and no pixels are loaded or written back.
            if (!m_pMask->GetMaskBounds(bounds))
                bounds.SetRectEmpty();
            m_filterRect = bounds;
            m_filterCase = 2;
            break;
        }
        default:
            // No source, mask or rectangle is defined for other states.
            return FALSE;
    }
    if (!m_pSource->IsValid() || !m_pMask->IsValid())
        return FALSE;
    // The plug-in reads its input from m_workImage and its output goes to m_resultImage. Keeping
    // them apart means that a later request still sees the unfiltered input, even where earlier
    // output has already been written.
    if (!m_workImage.Copy(m_pSource) || !m_resultImage.Copy(m_pSource)) {
        m_bPrepareOutOfMemory = TRUE;
        return FALSE;
    }
    if (C_PlugInHost* host = GetPlugInHost()) {
        host->SetImageColors(*m_pSource);
        host->SetImageColors(m_resultImage);
        host->SetImageColors(m_workImage);
    }
    // Unselected pixels become the document's background colour; the plug-in
    // never sees what lies outside the mask.
    const COLORREF background = m_pImage->GetBackgroundColor();
    for (C_Image* target : {&m_resultImage, &m_workImage}) {
        target->SetBackgroundColor(background);
        target->FillRectMasked(0, m_pMask, 1, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    }
    return TRUE;
}

// Runs between two selector calls: it stores the output of the previous request, then fills the
// buffers for the next one. The order matters, because the output buffer serves both requests and
// loading first would overwrite what the plug-in has just produced.
void C_FilterPlugIn::AdvanceState(BOOL* finished, BOOL* cancelled, std::int16_t* result) {
    *finished = FALSE;
    *cancelled = FALSE;
    *result = kPlugInNoErr;
    FilterRecord* record = m_pRecord.get();
    FilterRecord* last = m_pLastRequest.get();
    if (record == nullptr || last == nullptr) {
        *result = kPlugInBadParameters;
        return;
    }
    // Tested before the write-back, so a cancel skips the last output as well. The high bit of
    // GetAsyncKeyState means that the key is down now; m_bAbort keeps the cancel for the rest of
    // the run.
    if (m_bAbort || (GetAsyncKeyState(VK_ESCAPE) & 0x8000)) {
        m_bAbort = TRUE;
        *cancelled = TRUE;
        return;
    }
    // The plug-in has already put its next request into the record, so the rectangle, planes and
    // padding of the finished one come from the saved copy. The first pass comes straight after
    // start and has no output to store.
    if (!m_bFirstPass) {
        std::int16_t planes = 0;
        FillPlugInBuffers(result, m_outputBuffer, m_resultImage, last->outRect, kRateOne, last->outLoPlane,
                          last->outHiPlane, last->outPreDummyPlanes, last->outPostDummyPlanes,
                          last->outputPadding, &planes, &last->outRowBytes, &last->outData,
                          BufferDirection::WriteBack);
        if (*result != kPlugInNoErr)
            return;
    }
    // Saved before the buffers are filled: the next pass needs the request as the plug-in made it,
    // and the fields written below are not part of that.
    std::memcpy(last, record, sizeof(FilterRecord));
    // Three empty rectangles are the plug-in's sign that it is done. The test follows the
    // write-back, so the output of the final request is not lost.
    if (IsEmptyRect(record->inRect) && IsEmptyRect(record->outRect) && IsEmptyRect(record->maskRect)) {
        *finished = TRUE;
        return;
    }
    record->inTransparencyMask = record->inLayerMasks = record->inInvertedLayerMasks = 0;
    record->inNonLayerPlanes = 0;
    record->outTransparencyMask = record->outLayerMasks = record->outInvertedLayerMasks = 0;
    record->outNonLayerPlanes = 0;
    record->absTransparencyMask = record->absLayerMasks = record->absInvertedLayerMasks = 0;
    record->absNonLayerPlanes = 0;
    record->absLayerPlanes = m_resultImage.Is24Bit() ? 3 : 1;

    // The output buffer is loaded with the current result pixels first, so whatever the plug-in
    // leaves untouched goes back unchanged. Output is served at full scale; only input and mask
    // have a rate of their own.
    FillPlugInBuffers(result, m_outputBuffer, m_resultImage, record->outRect, kRateOne, record->outLoPlane,
                      record->outHiPlane, record->outPreDummyPlanes, record->outPostDummyPlanes,
                      record->outputPadding, &record->outLayerPlanes, &record->outRowBytes, &record->outData,
                      BufferDirection::Load);
    if (*result != kPlugInNoErr)
        return;
    record->outColumnBytes = m_outputBuffer.GetBytesPerPixel();
    record->outPlaneBytes = 1;

    FillPlugInBuffers(result, m_inputBuffer, m_workImage, record->inRect, record->inputRate,
                      record->inLoPlane, record->inHiPlane, record->inPreDummyPlanes,
                      record->inPostDummyPlanes, record->inputPadding, &record->inLayerPlanes,
                      &record->inRowBytes, &record->inData, BufferDirection::Load);
    if (*result != kPlugInNoErr)
        return;
    record->inColumnBytes = m_inputBuffer.GetBytesPerPixel();
    record->inPlaneBytes = 1;

    std::int16_t maskPlanes = 0;
    // The mask is requested as the single plane 0 without dummies, so its buffer holds one byte
    // per pixel. The plane count goes to a local because the record needs none for the mask.
    FillPlugInBuffers(result, m_maskBuffer, *m_pMask, record->maskRect, record->maskRate, 0, 0, 0, 0,
                      record->maskPadding, &maskPlanes, &record->maskRowBytes, &record->maskData,
                      BufferDirection::Load);
    m_bFirstPass = FALSE;
}

// Serves one request in either direction: checks it, sizes the buffer, cuts the area to the filter
// rectangle, copies pixels and, when loading, pads the rest. Errors go to result, which must hold
// kPlugInNoErr on entry. An empty rectangle skips all of this and leaves planes and rowBytes as
// they were.
void C_FilterPlugIn::FillPlugInBuffers(std::int16_t* result, PixelBuffer& buffer, C_Image& image,
                                       const PlugInRect& rect, std::int32_t rate, int lowPlane, int highPlane,
                                       int dummyBefore, int dummyAfter, int padding, std::int16_t* planes,
                                       std::int32_t* rowBytes, void** data, BufferDirection direction) {
    const bool load = direction == BufferDirection::Load;
    if (!IsEmptyRect(rect)) {
        // The rate is 16.16 and only its whole part counts: 0x20000 takes every second pixel,
        // 0x18000 still every one. Zero or a negative rate is raised to 1, which also keeps the
        // divisions below from dividing by zero.
        const int step = std::max(1, rate >> 16);
        const bool rgb = image.Is24Bit();
        const int imagePlanes = rgb ? 3 : 1;
        // The plane range is inclusive, so 0 to 2 gives three. A count of zero passes the check
        // only if dummy planes give the pixel at least one byte.
        const int count = highPlane - lowPlane + 1;
        // Planes the image does not have would be read from the next pixel
        // or beyond the row.
        if (count > imagePlanes || count < 0 || (count > 0 && (lowPlane < 0 || highPlane >= imagePlanes)) ||
            count + dummyBefore + dummyAfter < 1 || dummyBefore < 0 || dummyAfter < 0) {
            *result = kPlugInParamErr;
            return;
        }
        *planes = static_cast<std::int16_t>(count);
        const int pixelBytes = count + dummyBefore + dummyAfter;
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        // Computed in 64 bits, so a huge rectangle is refused by the limit and cannot wrap to a
        // small size. A request of 100 by 50 pixels with three planes needs 15000 bytes.
        const std::int64_t bytes = std::int64_t{width} * height * pixelBytes;
        if (bytes > kPlugInMaxBufferBytes || !buffer.Allocate(width, height, pixelBytes)) {
            *result = kPlugInMemFullErr;
            return;
        }
        const std::int64_t stride = std::int64_t{width} * pixelBytes;
        *rowBytes = static_cast<std::int32_t>(stride);
        // Top row first: the buffer's memory read as plain rows.
        BYTE* base = buffer.IsValid() && bytes > 0 ? buffer.GetPixelAddress(0, height - 1) : nullptr;

        // The request's area in the image, cut to the filter rectangle.
        const std::int64_t areaLeft = std::int64_t{rect.left} * step;
        const std::int64_t areaTop = std::int64_t{rect.top} * step;
        const std::int64_t areaRight = std::int64_t{rect.right} * step;
        const std::int64_t areaBottom = std::int64_t{rect.bottom} * step;
        const std::int64_t left = std::max<std::int64_t>(areaLeft, m_filterRect.left);
        const std::int64_t top = std::max<std::int64_t>(areaTop, m_filterRect.top);
        const std::int64_t right = std::min<std::int64_t>(areaRight, m_filterRect.right);
        const std::int64_t bottom = std::min<std::int64_t>(areaBottom, m_filterRect.bottom);
        const bool fillByte = padding >= 0 && padding <= 255;
        // Nothing of the request lies inside the filter rectangle. Padding -3 makes that an error,
        // 0 to 255 fills the buffer with that byte, and other values leave the buffer's contents
        // alone.
        if (left >= right || top >= bottom) {
            if (padding == -3) {
                *result = kPlugInParamErr;
                return;
            }
            if (fillByte && base)
                std::memset(base, padding, static_cast<std::size_t>(bytes));
        } else {
            const bool partial = left > areaLeft || top > areaTop || right < areaRight || bottom < areaBottom;
            if (partial && padding == -3)
                *result = kPlugInParamErr;
            // The entire buffer is filled first and the overlap is then copied over it, so only
            // the pixels outside keep the padding byte. A write-back must not do this, as it would
            // wipe the plug-in's output.
            if (partial && load && fillByte && base)
                std::memset(base, padding, static_cast<std::size_t>(bytes));

            const std::int64_t firstColumn = left / step;
            const std::int64_t firstRow = top / step;
            const int columns = static_cast<int>((right - left) / step);
            const int rows = static_cast<int>((bottom - top) / step);
            // Where the overlap starts inside the buffer. With a request from -2 to 10 at step 1
            // and a filter rectangle from 0 to 8, the eight columns land at buffer columns 2 to 9
            // of 12.
            const int bufferX = static_cast<int>(firstColumn - rect.left);
            const int bufferY = static_cast<int>(firstRow - rect.top);
            // The value -1 means that dummy bytes are left as they are; otherwise its low byte is
            // written to them, and only when loading. A write-back steps over the dummies, since
            // the image has no place for them.
            const std::int16_t dummyValue = m_pRecord ? m_pRecord->dummyPlaneValue : -1;
            const bool fillDummies = dummyValue != -1;
            const BYTE dummyByte = static_cast<BYTE>(dummyValue & 0xFF);
            const int imagePixelBytes = rgb ? 3 : 1;
            for (int row = 0; row < rows && base; ++row) {
                BYTE* cell = base + (bufferY + row) * stride + std::int64_t{bufferX} * pixelBytes;
                const int imageY = static_cast<int>((firstRow + row) * step);
                // The address is asked for again on each row, so the copy does not depend on how
                // the image orders or pads its rows.
                BYTE* pixel = image.GetPixelAddress(static_cast<int>(firstColumn * step), imageY);
                const std::int64_t pixelStep = std::int64_t{step} * imagePixelBytes;
                // As the plane range was checked above, a count equal to the image's bytes per
                // pixel means all planes in order, so the row can be copied without looking at
                // single planes.
                if (step == 1 && pixelBytes == count && count == imagePixelBytes) {
                    // Whole pixels without dummies, the usual request: one pass per row.
                    CopyWholePixels(load, rgb, cell, pixel, columns);
                    continue;
                }
                for (int column = 0; column < columns; ++column, cell += pixelBytes, pixel += pixelStep) {
                    BYTE* out = cell;
                    if (load && fillDummies)
                        std::memset(out, dummyByte, static_cast<std::size_t>(dummyBefore));
                    out += dummyBefore;
                    // The buffer holds planes in ascending order while PlaneOffset finds the byte
                    // in the image: planes 0 to 2 of a 24-bit pixel use bytes 2, 1 and 0, and a
                    // request for plane 1 alone touches only the green byte.
                    for (int plane = lowPlane; plane <= highPlane; ++plane, ++out) {
                        BYTE& target = pixel[PlaneOffset(rgb, plane)];
                        if (load)
                            *out = target;
                        else
                            target = *out;
                    }
                    if (load && fillDummies)
                        std::memset(out, dummyByte, static_cast<std::size_t>(dummyAfter));
                }
            }
            // Replicated edges, in buffer pixels: columns first, then whole rows.
            if (load && partial && padding == -1 && columns > 0 && rows > 0 && base) {
                // Continuing the example of 12 columns with data in 2 to 9: columns 0 and 1 repeat
                // column 2, and columns 10 and 11 repeat column 9. The rows above and below are
                // copied afterwards, so that they take over the finished side edges and the
                // corners are filled too.
                for (int row = bufferY; row < bufferY + rows; ++row) {
                    BYTE* line = base + row * stride;
                    for (int x = 0; x < bufferX; ++x)
                        std::memcpy(line + std::int64_t{x} * pixelBytes,
                                    line + std::int64_t{bufferX} * pixelBytes,
                                    static_cast<std::size_t>(pixelBytes));
                    const int lastX = bufferX + columns - 1;
                    for (int x = lastX + 1; x < width; ++x)
                        std::memcpy(line + std::int64_t{x} * pixelBytes,
                                    line + std::int64_t{lastX} * pixelBytes,
                                    static_cast<std::size_t>(pixelBytes));
                }
                for (int row = 0; row < bufferY; ++row)
                    std::memcpy(base + row * stride, base + bufferY * stride,
                                static_cast<std::size_t>(stride));
                const int lastRow = bufferY + rows - 1;
                for (int row = lastRow + 1; row < height; ++row)
                    std::memcpy(base + row * stride, base + lastRow * stride,
                                static_cast<std::size_t>(stride));
            }
        }
    }
    // The plug-in gets the address of the top row only if the request succeeded. Without a usable
    // buffer the pointer becomes null, so no old address stays in the record.
    if (*result == kPlugInNoErr) {
        BYTE* first = nullptr;
        if (buffer.IsValid() && buffer.GetWidth() > 0 && buffer.GetHeight() > 0)
            first = buffer.GetPixelAddress(0, buffer.GetHeight() - 1);
        *data = first;
    }
}

// The only step of the run that writes the filtered pixels to the document. The label is set
// before the undo step is pushed, and the step before any pixel changes; if the push fails, the
// image stays untouched and FALSE is returned.
BOOL C_FilterPlugIn::ApplyResult() {
    std::string format;
    std::string label;
    if (LoadString(IDS_PLUGIN_UNDO_LABEL, format))
        label = FormatLabel(format, m_name, LoadStr(m_bFloating ? IDS_SELECTION : IDS_IMAGE));
    else
        label = m_name + " ";
    m_pImage->SetUndoLabelText(label, 0);
    const RECT rect = m_filterRect;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (m_bFloating) {
        if (!m_pImage->PushUndoSavedSelectionRect(rect, nullptr)) {
            ShowWarning(LoadStr(IDS_OUT_OF_MEMORY));
            return FALSE;
        }
        // The result image is a copy of the saved selection, so both use the same coordinates and
        // the rectangle is copied without a shift.
        m_pImage->GetSavedSelection().CopyRectFrom(rect.left, rect.top, width, height, m_resultImage,
                                                   rect.left, rect.top);
        m_pImage->InvalidateRect(rect);
    } else {
        if (!m_pImage->PushUndoLayerRect(rect, nullptr)) {
            ShowWarning(LoadStr(IDS_OUT_OF_MEMORY));
            return FALSE;
        }
        // The result holds the background colour where nothing was selected. Pasting through the
        // mask keeps those pixels out of the layer, where a plain copy would bring them in.
        if (C_Image* layer = m_pImage->GetActiveLayerImage())
            layer->PasteThroughMask(m_resultImage, m_pMask, rect.left, rect.top, rect.left, rect.top, width,
                                    height, true);
        m_pImage->InvalidateLayer(m_pImage->GetActiveLayerIndex(), &rect);
    }
    return TRUE;
}
