// The callbacks and procedure tables a filter plug-in reaches through its
// record: abort test, progress, advance, properties, colour services, pixel
// display, buffers, handles, image services and the suite table.

#include "effects/plugins/PlugInCallbacks.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInHost.h"
#include "image/Image.h"
#include "platform/Keys.h"
#include "platform/Pages.h"
#include "platform/gdi/DC.h"

namespace plugin_callbacks {

// Answers a running filter plug-in's calls through C-style functions and static tables. Most
// callbacks that need the run take it from one global pointer, which must be set before the
// plug-in is called; the buffer and handle procedures work without it. The buffer, handle,
// property and image service tables reach the plug-in both through getters and by suite name.
// Calls that enter host code catch what it throws and turn it into a result code, except progress,
// which has none and drops the step.
C_FilterPlugIn* g_currentPlugIn = nullptr;
// While false, PlugInProgress returns before it touches the host's dialog.
bool g_progressDialog = false;

// A host handle: the record the plug-in sees, then the bytes its block can
// hold without moving (the pages it was given).
struct HostHandle {
    // Must stay the first member: the plug-in holds a pointer to it, which the handle procedures
    // cast back to the whole HostHandle.
    PlugInHandleRecord record;
    std::size_t capacity;
};
static_assert(offsetof(HostHandle, record) == 0);

// Rounds up to whole pages; with pages of 4096 bytes, 1 and 4096 give 4096 and 4097 gives 8192.
// The page size is asked for once and kept.
std::size_t PageRounded(std::size_t bytes) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// Clamps instead of truncating, so 300 becomes 255 and -5 becomes 0 rather than wrapping round.
BYTE ComponentByte(std::int16_t value) {
    return static_cast<BYTE>(std::clamp<int>(value, 0, 255));
}

// Needs room for four components. The fourth has no counterpart in a COLORREF and is zeroed, so
// that no stale value reaches the plug-in.
void ColorToComponents(COLORREF colour, std::int16_t* rgb) {
    rgb[0] = GetRValue(colour);
    rgb[1] = GetGValue(colour);
    rgb[2] = GetBValue(colour);
    rgb[3] = 0;
}

// True for 1, 2, 3, 5 and 6. The converters test for grey first and skip these spaces; the
// remaining numbers, such as 0, are copied through.
bool IsOtherSpace(std::int16_t space) {
    return space >= kPlugInHSBSpace && space <= kPlugInXYZSpace && space != kPlugInGraySpace;
}

// Buffer procedures.
std::int16_t AllocateBuffer(std::int32_t size, void** buffer) noexcept {
    if (buffer == nullptr)
        return kPlugInParamErr;
    // A size of 0 or less takes the same path as a failed allocation: the memory code is returned
    // and *buffer keeps its old value.
    void* block = size > 0 ? AllocPages(static_cast<std::size_t>(size)) : nullptr;
    if (block == nullptr)
        return kPlugInMemFullErr;
    *buffer = block;
    return kPlugInNoErr;
}

// A buffer is identified by the address of its pages, so locking only hands that address back and
// unlocking has nothing to undo.
void* LockBuffer(void* buffer, std::uint8_t) noexcept {
    return buffer;
}

void UnlockBuffer(void*) noexcept {}

void FreeBuffer(void* buffer) noexcept {
    FreePages(buffer);
}

// A constant answer: it does not shrink as buffers are allocated.
std::int32_t BufferSpace() noexcept {
    return kPlugInMaxSpace;
}

// Handle procedures.
PlugInHandle NewHandle(std::int32_t size) noexcept {
    if (size < 0)
        return nullptr;
    // The nothrow form matters because this function is noexcept: a throwing new would end the
    // program instead of giving null.
    auto* handle = new (std::nothrow) HostHandle{};
    if (handle == nullptr)
        return nullptr;
    // A handle of 0 bytes still owns a block, so that it can grow in place.
    const std::size_t bytes = std::max<std::size_t>(static_cast<std::size_t>(size), 1);
    handle->record.block = AllocPages(bytes);
    if (handle->record.block == nullptr) {
        delete handle;
        return nullptr;
    }
    // The size is the one asked for, even 0, while the capacity covers the whole pages. A handle
    // of 10 bytes can therefore grow to 4096 in place when pages have that size.
    handle->record.size = size;
    handle->capacity = PageRounded(bytes);
    return &handle->record;
}

void DisposeHandle(PlugInHandle handle) noexcept {
    if (handle == nullptr)
        return;
    // The block is freed before the record that holds its address. The handle must have come from
    // NewHandle, because the cast relies on the HostHandle around the record.
    auto* host = reinterpret_cast<HostHandle*>(handle);
    FreePages(host->record.block);
    delete host;
}

std::int32_t GetHandleSize(PlugInHandle handle) noexcept {
    return handle ? handle->size : 0;
}

std::int16_t SetHandleSize(PlugInHandle handle, std::int32_t size) noexcept {
    if (handle == nullptr || size < 0)
        return kPlugInMemFullErr;
    auto* host = reinterpret_cast<HostHandle*>(handle);
    // The block keeps its address: only the pages it was given can be used.
    if (static_cast<std::size_t>(size) > host->capacity)
        return kPlugInMemFullErr;
    // Only the added tail is cleared: growing from 10 to 16 zeroes bytes 10 to 15. Shrinking
    // leaves the bytes and the capacity alone, so a later growth clears whatever the old tail
    // held.
    if (size > handle->size)
        std::memset(static_cast<BYTE*>(handle->block) + handle->size, 0,
                    static_cast<std::size_t>(size - handle->size));
    handle->size = size;
    return kPlugInNoErr;
}

// The block never moves while the handle lives, so no lock count is kept and UnlockHandle is
// empty.
void* LockHandle(PlugInHandle handle, std::uint8_t) noexcept {
    return handle ? handle->block : nullptr;
}

void UnlockHandle(PlugInHandle) noexcept {}

void RecoverSpace(std::int32_t) noexcept {}

// Image services: not offered beyond answering.
std::int16_t Interpolate1D(void*, void*, void*, void*, std::int16_t) noexcept {
    return kPlugInNoErr;
}

std::int16_t Interpolate2D(void*, void*, void*, void*, std::int16_t) noexcept {
    return kPlugInNoErr;
}

// In these four tables the first number is the version and the second the count of procedures that
// follow. The version must agree with the one listed for the table in AcquireSuite.
PlugInBufferProcs g_bufferProcs = {2, 5, AllocateBuffer, LockBuffer, UnlockBuffer, FreeBuffer, BufferSpace};
PlugInHandleProcs g_handleProcs = {
    1, 7, NewHandle, DisposeHandle, GetHandleSize, SetHandleSize, LockHandle, UnlockHandle, RecoverSpace};
PlugInPropertyProcs g_propertyProcs = {1, 2, PlugInGetProperty, PlugInSetProperty};
PlugInImageServicesProcs g_imageServicesProcs = {1, 2, Interpolate1D, Interpolate2D};

// The suite table.
struct SuiteEntry {
    const char* name;
    std::int32_t version;
    void* table;
};

std::int32_t AcquireSuite(const char* name, std::int32_t version, const void** suite) noexcept {
    if (name == nullptr || suite == nullptr)
        return kPlugInBadParameters;
    const SuiteEntry entries[] = {
        {"Photoshop Property Suite for Plug-ins", 1, &g_propertyProcs},
        {"Photoshop Buffer Suite for Plug-ins", 2, &g_bufferProcs},
        {"Photoshop Handle Suite for Plug-ins", 1, &g_handleProcs},
        {"Photoshop Image Services Suite for Plug-ins", 1, &g_imageServicesProcs},
    };
    for (const SuiteEntry& entry : entries) {
        // Names match without regard to case, and an older version is served by the newer table:
        // the buffer suite answers requests for 1 and 2 but not for 3.
        if (::strcasecmp(name, entry.name) == 0 && version <= entry.version) {
            *suite = entry.table;
            return kPlugInNoErr;
        }
    }
    // *suite is left unwritten here, so the caller must go by the result code.
    return QV_SUITE_NOT_FOUND;
}

// The tables are static and no use count is kept, so a release has nothing to do.
std::int32_t ReleaseSuite(const char*, std::int32_t) noexcept {
    return kPlugInNoErr;
}

// Fills the five suite slots after acquire and release, so that a plug-in calling one gets an
// error code instead of jumping through a null pointer.
std::int32_t SuiteNotOffered() noexcept {
    return QV_SUITE_NOT_FOUND;
}

PlugInBasicSuite g_basicSuite = {AcquireSuite,    ReleaseSuite,    SuiteNotOffered, SuiteNotOffered,
                                 SuiteNotOffered, SuiteNotOffered, SuiteNotOffered};

// Copies the map's rectangle into the image (24-bit: red, green, blue planes
// into blue, green, red bytes). The rectangle lies inside the map's bounds.
void CopyPixelMap(const PlugInPixelMap& map, const PlugInRect& rect, C_Image& image) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const bool rgb = image.Is24Bit();
    const int pixelBytes = rgb ? 3 : 1;
    // Only one byte a plane is handled, and a pixel step too small for the needed planes would
    // read into the next pixel. The image then stays as the caller prepared it.
    if (map.planeBytes != 1 || map.colBytes < pixelBytes || map.baseAddr == nullptr)
        return;
    const auto* base = static_cast<const BYTE*>(map.baseAddr);
    for (int y = 0; y < height; ++y) {
        // The rectangle is in the map's coordinates, so the map's origin is taken off first: with
        // map.top 10 and rect.top 12, the copy starts at row 2 of the data. The casts make the
        // products 64-bit.
        const BYTE* source = base + static_cast<std::int64_t>(rect.top - map.top + y) * map.rowBytes +
                             static_cast<std::int64_t>(rect.left - map.left) * map.colBytes;
        // The address is fetched anew for each row, so the copy does not depend on how the image
        // pads or orders its rows.
        BYTE* target = image.GetPixelAddress(0, y);
        // Stepping by colBytes skips extra planes, such as the fourth byte of a four-byte pixel.
        for (int x = 0; x < width; ++x, source += map.colBytes) {
            if (rgb) {
                target[0] = source[2];
                target[1] = source[1];
                target[2] = source[0];
                target += 3;
            } else {
                *target++ = source[0];
            }
        }
    }
}

}  // namespace plugin_callbacks

using namespace plugin_callbacks;

void SetCurrentPlugIn(C_FilterPlugIn* plugIn) {
    g_currentPlugIn = plugIn;
}

C_FilterPlugIn* GetCurrentPlugIn() {
    return g_currentPlugIn;
}

void SetPlugInProgressDialog(bool exists) {
    g_progressDialog = exists;
}

PlugInBufferProcs* GetPlugInBufferProcs() {
    return &g_bufferProcs;
}

PlugInHandleProcs* GetPlugInHandleProcs() {
    return &g_handleProcs;
}

PlugInPropertyProcs* GetPlugInPropertyProcs() {
    return &g_propertyProcs;
}

PlugInImageServicesProcs* GetPlugInImageServicesProcs() {
    return &g_imageServicesProcs;
}

PlugInBasicSuite* GetPlugInBasicSuite() {
    return &g_basicSuite;
}

// A negative count gives null through NewHandle. A count of 0 gives a valid empty handle and bytes
// is not read. The handle is freed with DisposeHandle.
PlugInHandle NewPlugInHandleFrom(const void* bytes, std::int32_t count) {
    PlugInHandle handle = NewHandle(count);
    if (handle != nullptr && count > 0)
        std::memcpy(handle->block, bytes, static_cast<std::size_t>(count));
    return handle;
}

// Grey writes three values and leaves rgb[3]; an unconverted space writes nothing. Callers must
// therefore fill rgb beforehand.
void PlugInSpaceToRgb(std::int16_t space, const std::int16_t* components, std::int16_t* rgb) {
    if (space == kPlugInGraySpace)
        rgb[0] = rgb[1] = rgb[2] = components[0];
    else if (!IsOtherSpace(space))
        std::copy(components, components + 4, rgb);
}

// Grey is the plain average, rounded towards zero: 10, 20 and 40 give 23. Only components[0] is
// written then, and the other three keep their values.
void PlugInRgbToSpace(std::int16_t space, const std::int16_t* rgb, std::int16_t* components) {
    if (space == kPlugInGraySpace)
        components[0] = static_cast<std::int16_t>((rgb[0] + rgb[1] + rgb[2]) / 3);
    else if (!IsOtherSpace(space))
        std::copy(rgb, rgb + 4, components);
}

std::uint8_t PlugInTestAbort() noexcept {
    C_FilterPlugIn* plugIn = g_currentPlugIn;
    // Without a current plug-in the answer is also abort, so a stray call outside a run is told to
    // stop.
    if (plugIn == nullptr || plugIn->IsAborted())
        return 1;
    // The high bit means the key is down at this moment. The state is polled because no event loop
    // runs while a plug-in works.
    if (GetAsyncKeyState(VK_ESCAPE) & 0x8000) {
        plugIn->SetAborted();
        return 1;
    }
    return 0;
}

void PlugInProgress(std::int32_t done, std::int32_t total) noexcept {
    C_FilterPlugIn* plugIn = g_currentPlugIn;
    C_PlugInHost* host = GetPlugInHost();
    // A total of 0 or less gives no fraction.
    if (plugIn == nullptr || host == nullptr || !g_progressDialog || total <= 0)
        return;
    try {
        // The dialog is created hidden and appears at the first usable progress call, so a run
        // that reports none does not show it.
        if (!host->IsProgressShown())
            host->ShowProgress();
        // Rounds to the nearest percent in integers: 1 of 3 gives 203 / 6 = 33, and 2 of 3 gives
        // 403 / 6 = 67. The 64-bit type keeps done * 200 from overflowing, and the clamp below
        // catches done values under 0 or over total.
        const std::int64_t percent =
            (static_cast<std::int64_t>(done) * 200 + total) / (2 * std::int64_t{total});
        host->SetProgress(static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100)));
    } catch (...) {
        // Nothing may unwind into the plug-in; a progress step can be missed.
    }
}

std::int16_t PlugInAdvanceState() noexcept {
    C_FilterPlugIn* plugIn = g_currentPlugIn;
    if (plugIn == nullptr)
        return kPlugInNoErr;
    BOOL finished = FALSE;
    BOOL cancelled = FALSE;
    std::int16_t result = kPlugInNoErr;
    try {
        plugIn->AdvanceState(&finished, &cancelled, &result);
    } catch (...) {
        return kPlugInMemFullErr;
    }
    // A cancel takes precedence over the result code. The data pointers are cleared so that the
    // record no longer offers pixels to a plug-in that carries on.
    if (cancelled) {
        FilterRecord* record = plugIn->GetFilterRecord();
        record->inData = nullptr;
        record->outData = nullptr;
        return kPlugInUserCanceledErr;
    }
    return result;
}

std::int16_t PlugInHostCallback(std::int16_t, std::intptr_t*) noexcept {
    return kPlugInNoErr;
}

std::int16_t PlugInProcessEvent(void*) noexcept {
    return kPlugInNoErr;
}

std::int16_t PlugInGetProperty(std::uint32_t signature, std::uint32_t key, std::int32_t index,
                               std::intptr_t* simpleProperty, PlugInHandle* complexProperty) noexcept {
    C_FilterPlugIn* plugIn = g_currentPlugIn;
    if (plugIn == nullptr)
        return kPlugInPropertyUndefined;
    try {
        return plugIn->GetProperty(signature, key, index, simpleProperty,
                                   reinterpret_cast<void**>(complexProperty));
    } catch (const std::bad_alloc&) {
        // Running out of memory is told apart from other failures, which look to the plug-in like
        // a property the host does not know.
        return kPlugInMemFullErr;
    } catch (...) {
        return kPlugInPropertyUndefined;
    }
}

std::int16_t PlugInSetProperty(std::uint32_t, std::uint32_t, std::int32_t, std::intptr_t,
                               PlugInHandle) noexcept {
    return kPlugInPropertyUndefined;
}

std::int16_t PlugInColorServices(PlugInColorServicesInfo* info) noexcept {
    if (info == nullptr)
        return kPlugInParamErr;
    info->reservedSourceSpaceInfo = nullptr;
    info->reservedResultSpaceInfo = nullptr;
    info->reserved = nullptr;
    info->resultGamutInfoValid = 0;
    info->resultInGamut = 0;
    std::int16_t* components = info->colorComponents;
    std::int16_t rgb[4];
    // Gives rgb defined values even when PlugInSpaceToRgb writes nothing for the source space.
    std::copy(components, components + 4, rgb);
    C_FilterPlugIn* plugIn = g_currentPlugIn;
    try {
        switch (info->selector) {
            case kPlugInChooseColor: {
                // The replacement is written back into the record, so the plug-in can read which
                // space its result is in.
                if (info->resultSpace == kPlugInChosenSpace)
                    info->resultSpace = kPlugInRGBSpace;
                PlugInSpaceToRgb(info->sourceSpace, components, rgb);
                COLORREF colour = RGB(ComponentByte(rgb[0]), ComponentByte(rgb[1]), ComponentByte(rgb[2]));
                C_PlugInHost* host = GetPlugInHost();
                // On a cancel, or without a host, the components still hold the plug-in's own
                // colour, as they are written only after a pick.
                if (host == nullptr || !host->PickColor(colour))
                    return kPlugInUserCanceledErr;
                ColorToComponents(colour, rgb);
                PlugInRgbToSpace(info->resultSpace, rgb, components);
                return kPlugInNoErr;
            }
            case kPlugInConvertColor:
                PlugInSpaceToRgb(info->sourceSpace, components, rgb);
                PlugInRgbToSpace(info->resultSpace, rgb, components);
                return kPlugInNoErr;
            case kPlugInSamplePoint: {
                // Without a run there is nothing to sample; the call succeeds and the components
                // stay as they came in.
                if (plugIn == nullptr)
                    return kPlugInNoErr;
                const PlugInPoint* point = info->selectorParameter.globalSamplePoint;
                if (point == nullptr)
                    return kPlugInParamErr;
                COLORREF colour = 0;
                if (!plugIn->SamplePoint(point->h, point->v, &colour))
                    return kPlugInBadSamplePoint;
                ColorToComponents(colour, rgb);
                PlugInRgbToSpace(info->resultSpace, rgb, components);
                return kPlugInNoErr;
            }
            case kPlugInGetSpecialColor: {
                if (plugIn == nullptr)
                    return kPlugInNoErr;
                const C_Image& work = plugIn->GetWorkImage();
                // An ID of 1 selects the background colour and every other value the foreground.
                const COLORREF colour = info->selectorParameter.specialColorID == 1
                                            ? work.GetBackgroundColor()
                                            : work.GetForegroundColor();
                ColorToComponents(colour, rgb);
                PlugInRgbToSpace(info->resultSpace, rgb, components);
                return kPlugInNoErr;
            }
            default:
                return kPlugInParamErr;
        }
    } catch (...) {
        // The colour dialog is the only thing that could throw.
        return kPlugInUserCanceledErr;
    }
}

std::int16_t PlugInDisplayPixels(const PlugInPixelMap* source, const PlugInRect* srcRect, std::int32_t dstRow,
                                 std::int32_t dstCol, void* platformContext) noexcept {
    C_FilterPlugIn* plugIn = g_currentPlugIn;
    if (plugIn == nullptr)
        return kPlugInParamErr;
    if (platformContext == nullptr)
        return kPlugInMemFullErr;
    if (source == nullptr || srcRect == nullptr)
        return kPlugInParamErr;
    // The rectangle is half-open: right and bottom lie one past the last pixel, so they may equal
    // the map's bounds.
    const PlugInRect& rect = *srcRect;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // The whole rectangle inside the bounds: a rectangle that starts inside
    // but runs past them would read beyond the plug-in's pixels.
    if (width < 0 || height < 0 || rect.top < source->top || rect.left < source->left ||
        rect.bottom > source->bottom || rect.right > source->right)
        return kPlugInParamErr;
    // Mode 3 is drawn through a 24-bit image. Modes 1 and 2 take one byte a pixel and borrow the
    // work image's palette for their colours.
    const bool rgb = source->imageMode == 3;
    if (source->imageMode != 1 && source->imageMode != 2 && !rgb)
        return kPlugInParamErr;
    try {
        C_Image image;
        const C_Image& work = plugIn->GetWorkImage();
        const bool made = rgb ? image.Create(width, height, true, nullptr, 0)
                              : image.Create(width, height, false, work.GetPalette(), work.GetColorCount());
        if (!made)
            return kPlugInMemFullErr;
        // CopyPixelMap can return without copying, and the image is drawn all the same, so its
        // bits must be defined first.
        image.ClearBits();
        CopyPixelMap(*source, rect, image);
        // The interface passes row before column, while POINT takes x first.
        const POINT at{dstCol, dstRow};
        image.DrawAt(static_cast<CDC*>(platformContext), &at);
        return kPlugInNoErr;
    } catch (const std::bad_alloc&) {
        return kPlugInMemFullErr;
    } catch (...) {
        return kPlugInParamErr;
    }
}
