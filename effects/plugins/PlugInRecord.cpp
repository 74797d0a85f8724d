// The filter record as the host fills it, and the services it answers for
// the callbacks: properties and sample points.

#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInCallbacks.h"
#include "effects/plugins/PlugInHost.h"
#include "effects/plugins/PlugInImageAccess.h"

namespace plugin_record {

// Read afresh at each run.
PlugInPlatformData g_platformData{};

// Saturates rather than wraps: a height of 40000 becomes 32767, where a plain cast would give
// -25536.
std::int16_t Clamp16(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}

// The system colours of the interface colour property: the application's
// palette (a default one before there is an application).
COLORREF SystemColor(QPalette::ColorRole role) {
    const QColor color = QPalette().color(role);
    return RGB(color.red(), color.green(), color.blue());
}

// The interface colour of an index, as red, green, blue; false for none.
bool InterfaceColor(std::int32_t index, COLORREF& colour) {
    // Indexes outside 0 to 15 leave colour as it was, so the caller has to preset it.
    switch (index) {
        case 0:
        case 3:
            colour = RGB(255, 255, 255);
            return true;
        case 1:
        case 5:
            colour = SystemColor(QPalette::Button);
            return true;
        case 2:
        case 6:
        case 12:
            colour = RGB(64, 64, 64);
            return true;
        case 4:
        case 10:
            colour = RGB(192, 192, 192);
            return true;
        case 7:
        case 13:
        case 14:
            colour = RGB(0, 0, 0);
            return true;
        case 8:
        case 9:
            colour = SystemColor(QPalette::Light);
            return true;
        case 11:
            colour = SystemColor(QPalette::Dark);
            return true;
        case 15:
            colour = RGB(255, 0, 0);
            return true;
        default:
            return false;
    }
}

// The text goes out without a terminating zero: its length is the handle's size, 8 for "untitled".
// The new handle is stored only in *complexProperty, so disposing of it falls to the receiver. The
// null check comes before the allocation, so a refused call leaves no handle behind.
std::int16_t TextHandle(const std::string& text, void** complexProperty) {
    if (complexProperty == nullptr)
        return kPlugInParamErr;
    PlugInHandle handle = NewPlugInHandleFrom(text.data(), static_cast<std::int32_t>(text.size()));
    if (handle == nullptr)
        return kPlugInMemFullErr;
    *complexProperty = handle;
    return kPlugInNoErr;
}

std::int16_t Simple(std::intptr_t value, std::intptr_t* simpleProperty) {
    if (simpleProperty == nullptr)
        return kPlugInParamErr;
    *simpleProperty = value;
    return kPlugInNoErr;
}

// A drawing colour of the work image through the colour services, as the
// plug-in itself would ask for it: red, green, blue 0..255.
void SpecialColor(std::int32_t which, std::int16_t* rgb) {
    // Zeroed first because the result of the call is not looked at: components the service does
    // not fill come back as 0, which is black.
    PlugInColorServicesInfo info{};
    info.infoSize = sizeof(info);
    info.selector = kPlugInGetSpecialColor;
    info.sourceSpace = kPlugInRGBSpace;
    info.resultSpace = kPlugInRGBSpace;
    // FillImageFields passes 0 for the foreground and 1 for the background colour.
    info.selectorParameter.specialColorID = which;
    PlugInColorServices(&info);
    std::copy(info.colorComponents, info.colorComponents + 3, rgb);
}

// Describes rect as one single tile: {10, 20, 110, 220} gives a height of 100, a width of 200 and
// the origin {10, 20}. The differences are cut to 16 bits, so a rect may span at most 32767 either
// way.
void SetTile(std::int16_t& height, std::int16_t& width, PlugInPoint& origin, const PlugInRect& rect) {
    height = static_cast<std::int16_t>(rect.bottom - rect.top);
    width = static_cast<std::int16_t>(rect.right - rect.left);
    origin = {rect.top, rect.left};
}

}  // namespace plugin_record

using namespace plugin_record;

// Sets up what does not depend on an image. It has to run before FillImageFields, because clearing
// the record would wipe out the image fields, while FillImageFields leaves the callbacks and
// tables set here alone.
void C_FilterPlugIn::InitFilterRecord(FilterRecord* record) {
    std::memset(record, 0, sizeof(FilterRecord));
    record->serialNumber = kPlugInSerialNumber;
    record->abortProc = PlugInTestAbort;
    record->progressProc = PlugInProgress;
    record->parameters = nullptr;
    record->maxSpace = kPlugInMaxSpace;
    record->autoMask = 1;
    // hostSig is four bytes with no room for a terminator, hence the fixed count.
    std::memcpy(record->hostSig, "KZRW", 4);
    record->hostProc = PlugInHostCallback;
    C_PlugInHost* host = GetPlugInHost();
    g_platformData.hwnd = host ? static_cast<std::int32_t>(host->GetMainWindowHandle()) : 0;
    // The record keeps only the address, so the data lives at namespace scope and stays valid
    // after this method returns. One instance serves all records: the latest call sets the window
    // handle for each of them.
    record->platformData = &g_platformData;
    record->bufferProcs = GetPlugInBufferProcs();
    record->resourceProcs = nullptr;
    record->processEvent = PlugInProcessEvent;
    record->displayPixels = PlugInDisplayPixels;
    record->handleProcs = GetPlugInHandleProcs();
    record->advanceState = PlugInAdvanceState;
    // Offered beside the table in propertyProcs, so a plug-in that knows only this record field
    // can ask for properties too.
    record->getPropertyObsolete = PlugInGetProperty;
    record->colorServices = PlugInColorServices;
    record->imageServicesProcs = GetPlugInImageServicesProcs();
    record->propertyProcs = GetPlugInPropertyProcs();
    record->sSPBasic = GetPlugInBasicSuite();
}

void C_FilterPlugIn::FillImageFields(FilterRecord* record) {
    int width = 0;
    int height = 0;
    if (m_resultImage.IsValid())
        m_resultImage.GetSize(width, height);
    record->imageSize = {Clamp16(height), Clamp16(width)};
    record->wholeSize = record->imageSize;
    record->filterRect = {Clamp16(m_filterRect.top), Clamp16(m_filterRect.left), Clamp16(m_filterRect.bottom),
                          Clamp16(m_filterRect.right)};
    const double resolution = m_pImage ? m_pImage->GetResolutionPerInch() : 0.0;
    // 300 dpi becomes 300 * 65536 = 19660800. The upper bound keeps the cast within int32_t; it
    // takes effect from 32768 dpi on.
    const double fixed = std::clamp(std::round(resolution * 65536.0), 0.0, 2147483647.0);
    record->imageHRes = static_cast<PlugInFixed>(fixed);
    record->imageVRes = record->imageHRes;
    const bool rgb = m_resultImage.IsValid() && m_resultImage.Is24Bit();
    const bool grey = !rgb && m_resultImage.IsValid() && m_resultImage.HasGreyPalette();
    record->planes = rgb ? 3 : 1;
    // 3 is RGB, 1 greyscale and 2 indexed colour. Without a valid result image the record also
    // ends up with one plane and mode 2.
    record->imageMode = rgb ? 3 : (grey ? 1 : 2);
    // Floating needs all three: the flag, a mask object and a valid mask. haveMask is set
    // regardless.
    record->isFloating = m_bFloating && m_pMask && m_pMask->IsValid() ? 1 : 0;
    record->haveMask = 1;

    // The drawing colours of the work image: full colour for 24-bit images,
    // the red byte for grey ones, none for other palette images.
    std::int16_t fore[3] = {0, 0, 0};
    std::int16_t back[3] = {0, 0, 0};
    if (rgb || grey) {
        SpecialColor(0, fore);
        SpecialColor(1, back);
        if (grey) {
            fore[1] = fore[2] = fore[0];
            back[1] = back[2] = back[0];
        }
    }
    for (int i = 0; i < 3; ++i) {
        // Clamped before the conversion to unsigned, as a negative component would turn into a
        // large value: -1 into 65535. The 16-bit and the 8-bit arrays then hold the same numbers.
        record->foreground[i] = static_cast<std::uint16_t>(std::clamp<int>(fore[i], 0, 255));
        record->background[i] = static_cast<std::uint16_t>(std::clamp<int>(back[i], 0, 255));
        record->foreColor[i] = static_cast<std::uint8_t>(record->foreground[i]);
        record->backColor[i] = static_cast<std::uint8_t>(record->background[i]);
    }
    record->foreColor[3] = 0;
    record->backColor[3] = 0;

    record->filterCase = m_filterCase;
    record->inputPadding = -3;
    record->outputPadding = -3;
    record->maskPadding = -3;
    // The four tile descriptions are derived from filterRect, so it must be filled in before this
    // point.
    SetTile(record->inTileHeight, record->inTileWidth, record->inTileOrigin, record->filterRect);
    SetTile(record->absTileHeight, record->absTileWidth, record->absTileOrigin, record->filterRect);
    SetTile(record->outTileHeight, record->outTileWidth, record->outTileOrigin, record->filterRect);
    SetTile(record->maskTileHeight, record->maskTileWidth, record->maskTileOrigin, record->filterRect);
    record->supportsDummyChannels = 1;
    record->supportsAbsolute = 1;
    record->dummyPlaneValue = -1;
    record->supportsPadding = 1;
    record->samplingSupport = 1;
    record->depth = 8;
}

// Numbers go through Simple and texts through TextHandle, which both refuse a null output, so a
// caller needs to supply only the pointer that its key uses. A foreign signature and an unknown
// key give the same undefined code.
std::int16_t C_FilterPlugIn::GetProperty(std::uint32_t signature, std::uint32_t key, std::int32_t index,
                                         std::intptr_t* simpleProperty, void** complexProperty) {
    if (signature != kPlugInPropertySignature)
        return kPlugInPropertyUndefined;
    // The record may be absent; mode and document size then answer 0 and not an error.
    const FilterRecord* record = m_pRecord.get();
    switch (key) {
        case PlugInFourCC('m', 'o', 'd', 'e'):
            return Simple(record ? record->imageMode : 0, simpleProperty);
        case PlugInFourCC('d', 'o', 'c', 'H'):
            // Taken from the record and so limited to 32767, even when the image is taller.
            return Simple(record ? record->imageSize.v : 0, simpleProperty);
        case PlugInFourCC('d', 'o', 'c', 'W'):
            return Simple(record ? record->imageSize.h : 0, simpleProperty);
        case PlugInFourCC('n', 'u', 'c', 'h'):
            return Simple(m_workImage.IsValid() && m_workImage.Is24Bit() ? 3 : 1, simpleProperty);
        case PlugInFourCC('n', 'm', 'c', 'h'):
            return TextHandle(m_pImage ? m_pImage->GetActiveLayerName() : std::string(), complexProperty);
        case PlugInFourCC('i', 'n', 't', 'p'):
            return Simple(3, simpleProperty);
        case PlugInFourCC('c', 'l', 'p', 'a'):
        case PlugInFourCC('n', 'u', 'p', 'a'):
        case PlugInFourCC('t', 'g', 'p', 'a'):
        case PlugInFourCC('w', 'k', 'p', 'a'):
            return Simple(-1, simpleProperty);
        case PlugInFourCC('c', 'p', 'y', 'r'):
        case PlugInFourCC('c', 'p', 'y', 'R'):
        case PlugInFourCC('w', 'a', 't', 'r'):
            return Simple(0, simpleProperty);
        case PlugInFourCC('w', 't', 'c', 'h'):
            return Simple(1000, simpleProperty);
        case PlugInFourCC('U', 'R', 'L', ' '):
            return TextHandle("undefined", complexProperty);
        case PlugInFourCC('t', 'i', 't', 'l'):
            return TextHandle("untitled", complexProperty);
        // The colour sits in bytes 1 to 3 and byte 0 stays 0: index 15 gives 0, 255, 0, 0. An
        // index without a colour is no error but returns four zero bytes.
        case PlugInFourCC('i', 'c', 'l', 'r'): {
            COLORREF colour = 0;
            BYTE bytes[4] = {0, 0, 0, 0};
            if (InterfaceColor(index, colour)) {
                bytes[1] = GetRValue(colour);
                bytes[2] = GetGValue(colour);
                bytes[3] = GetBValue(colour);
            }
            if (complexProperty == nullptr)
                return kPlugInParamErr;
            PlugInHandle handle = NewPlugInHandleFrom(bytes, 4);
            if (handle == nullptr)
                return kPlugInMemFullErr;
            *complexProperty = handle;
            return kPlugInNoErr;
        }
        default:
            return kPlugInPropertyUndefined;
    }
}

// Reads the work image, not the result image that the record's size and mode come from. On FALSE
// *colour keeps its old value.
BOOL C_FilterPlugIn::SamplePoint(int x, int y, COLORREF* colour) {
    if (!m_workImage.IsValid() || colour == nullptr)
        return FALSE;
    int width = 0;
    int height = 0;
    m_workImage.GetSize(width, height);
    // Valid coordinates run from 0 to size - 1; for a width of 100, x = 100 is already outside.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return FALSE;
    // Through the colour table for palette images.
    *colour = m_workImage.GetPixelColor(x, y);
    return TRUE;
}
