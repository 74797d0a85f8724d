// The layered entries of the native format: document part, layer records
// and the document extension.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "document/layers/LayerProps.h"
#include "document/layers/PrintArea.h"
#include "formats/LayeredImageAccess.h"
#include "formats/NativeFormat.h"
#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "objects/ObjectArray.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"
#include "platform/Pages.h"
#include "platform/ParallelRows.h"

namespace {
// The array is 21 bytes because the terminating zero counts: 20 characters plus one.
// BeginLayeredWrite writes sizeof kTitle bytes, so a title of another length would shift every
// header field after it, and kBlockPosition with them.
constexpr char kTitle[21] = "Quorvista Image File";
// The smallest layer record (three empty planes, attributes, name length,
// properties and one adjustment set) bounds the layer count a file may claim.
constexpr ULONGLONG kMinLayerRecord = 3 + 16 + 4 + 44 + 60;
// One print area: name length and four corners.
constexpr ULONGLONG kMinPrintArea = 4 + 32;
// The smallest object record: its type tag and the common properties every
// kind starts with (empty name, five flags and values, six curve settings),
// so a damaged object count is refused before anything is read.
constexpr ULONGLONG kMinObjectRecord = 4 + 4 + 5 * 4 + 6 * 4;
// Below this a layer's plane is coded in its turn: a thread costs more.
constexpr std::int64_t kMinPreparedPixels = std::int64_t{1} << 18;

// True when each of the four edges of an 8-bit mask holds a non-zero byte:
// its non-zero bytes then span the whole mask.
bool EdgesAllNonZero(const C_Image& mask) {
    // A 24-bit or missing image is answered with false, because the tests below read one byte per
    // pixel.
    if (!mask.IsValid() || mask.Is24Bit())
        return false;
    int width = 0, height = 0;
    mask.GetSize(width, height);
    // The row is scanned through one pointer, so the bytes of a row must lie side by side; columns
    // are addressed pixel by pixel instead.
    auto rowHas = [&](int y) {
        const BYTE* row = mask.GetPixelAddress(0, y);
        return std::any_of(row, row + width, [](BYTE v) { return v != 0; });
    };
    auto columnHas = [&](int x) {
        for (int y = 0; y < height; ++y)
            if (*mask.GetPixelAddress(x, y) != 0)
                return true;
        return false;
    };
    // The bounding box reaches an edge exactly when that edge holds a non-zero byte, so four hits
    // prove a full-size box whatever the inside holds. The two cheap row scans come first and a
    // miss ends the test.
    return rowHas(0) && rowHas(height - 1) && columnHas(0) && columnHas(width - 1);
}

// Bounds of the non-zero bytes; (0, 0, 1, 1) and false when there are none.
bool NonZeroBoundsOf(const C_Image& mask, RECT& rect) {
    // The usual opaque alpha is answered from its edges, without a full scan.
    if (EdgesAllNonZero(mask)) {
        int width = 0, height = 0;
        mask.GetSize(width, height);
        // Right and bottom are exclusive: a 640 by 480 mask gives (0, 0, 640, 480).
        rect = {0, 0, width, height};
        return true;
    }
    CRect bounds;
    const bool any = mask.GetMaskBounds(bounds);
    rect = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    // An empty mask still yields a one-pixel rectangle, so that the callers have a plane to cut;
    // the false result tells them not to use it for moving a position.
    if (!any)
        rect = {0, 0, 1, 1};
    return any;
}
}  // namespace

// ---------------------------------------------------------------- reading

int C_KZRFormat::BeginLayeredRead(CFile* file) {
    // With a null file the reading goes on in the file attached earlier.
    if (file != nullptr)
        AttachFile(*file);
    return RunEntry([&] {
        ReadHeader();
        ReadBlock();
        // The offset leads past the stored images to the document part. It is checked against the
        // current position, so a damaged value cannot send the reader back into the header.
        const DWORD next = ReadU32();
        SeekChecked(next, GetPosition());
        m_loopCount = ReadI32();
        const DWORD layers = ReadU32();
        m_backgroundColor = ReadU32();
        // Dividing the bytes left avoids a product that could overflow. The smallest record is 3 +
        // 16 + 4 + 44 + 60 = 127 bytes, so 1270 bytes left allow at most 10 layers. The current
        // path still lies ahead, which makes this an upper bound and not an exact count.
        if (layers > GetBytesLeft() / kMinLayerRecord)
            RaiseFormatError(FMT_UNSUPPORTED);
        m_layerCount = layers;
        // The path has to be read even when nobody wants it, since the first layer record starts
        // right behind it.
        C_CompoundPath scratch;
        C_CompoundPath* path = m_currentPath != nullptr ? m_currentPath : &scratch;
        BOOL read = FALSE;
        try {
            read = path->Read(*GetFile());
        } catch (...) {
            read = FALSE;
        }
        if (!read)
            RaiseFormatError(FMT_UNSUPPORTED);
    });
}

int C_KZRFormat::ReadLayerWithProps(int, C_Image& layer, C_LayerProps& props, C_ObjectArray* objects) {
    m_image = &layer;
    return RunEntry([&] {
        // The three planes come in the order WriteLayer stores them, and each has its place in the
        // record even when it is empty.
        ReadPlane(layer);
        ReadPlane(props.m_alpha);
        ReadPlane(props.m_mask);
        // A layer is a 24-bit or palette image with an 8-bit alpha of its own
        // size; a mask is an 8-bit image of any size.
        if (!layer.IsValid())
            RaiseFormatError(FMT_UNSUPPORTED);
        int width = 0, height = 0;
        layer.GetSize(width, height);
        // A record without an alpha plane stands for an opaque layer: it gets an alpha of the
        // layer's size filled with 255, so later code finds one in every layer read.
        if (!props.m_alpha.IsValid()) {
            if (!props.m_alpha.CreateGrey(width, height))
                RaiseFormatError(FMT_NO_MEMORY);
            props.m_alpha.FillBits(255);
        }
        int alphaWidth = 0, alphaHeight = 0;
        props.m_alpha.GetSize(alphaWidth, alphaHeight);
        if (props.m_alpha.Is24Bit() || alphaWidth != width || alphaHeight != height)
            RaiseFormatError(FMT_UNSUPPORTED);
        if (props.m_mask.IsValid() && props.m_mask.Is24Bit())
            RaiseFormatError(FMT_UNSUPPORTED);

        m_duration = ReadWord();
        m_undraw = ReadWord();
        m_transparency = static_cast<int>(ReadU32());
        m_x = ReadI32();
        m_y = ReadI32();
        const DWORD nameLength = ReadU32();
        // The length is checked before the string is allocated, so a damaged value cannot ask for
        // more memory than the file has bytes left.
        if (nameLength > GetBytesLeft())
            RaiseFormatError(FMT_UNSUPPORTED);
        std::string name(nameLength, '\0');
        if (nameLength > 0)
            ReadBytes(name.data(), nameLength);
        props.m_name = std::move(name);
        props.m_visible = ReadI32();
        props.m_maskEnabled = ReadI32();
        props.m_maskOffset.x = ReadI32();
        props.m_maskOffset.y = ReadI32();
        props.m_maskLinked = ReadI32();
        props.m_flags = ReadI32();
        props.m_opacity = ReadByte();
        const BYTE blendMode = ReadByte();
        // A mode above the last known one falls back to normal instead of failing the whole layer.
        props.m_blendMode = blendMode <= kBlendExclusion ? blendMode : static_cast<BYTE>(kBlendNormal);
        props.m_linkGroup = ReadI32();
        props.m_blendCurvesOn = ReadI32();
        props.m_blendCurvesActive = ReadI32();
        // The curve data is in the file only when this flag is non-zero. WriteLayer tests the same
        // flag; if the two differed, every later field would be read from the wrong place.
        if (props.m_blendCurvesActive != 0) {
            ReadBytes(props.m_blendCurveTables, sizeof props.m_blendCurveTables);
            ReadBytes(props.m_blendCurveCounts, sizeof props.m_blendCurveCounts);
            ReadBytes(props.m_blendCurvePoints, sizeof props.m_blendCurvePoints);
            // Counts come straight from the file and are forced into 0..kMaxCurvePoints: -1
            // becomes 0, and a value that is too large becomes the maximum.
            for (auto& set : props.m_blendCurveCounts) {
                for (auto& count : set)
                    count = std::clamp(count, 0, kMaxCurvePoints);
            }
        }
        props.m_isAdjustmentLayer = ReadI32();
        // The number of sets depends on the version: one up to version 5, two in 6 and 7, three
        // from 8 on. A set the file lacks is not touched here, so props keeps what the caller put
        // there.
        ReadAdjustmentSet(props.m_adjust[0]);
        if (m_version >= 6)
            ReadAdjustmentSet(props.m_adjust[1]);
        if (m_version >= 8)
            ReadAdjustmentSet(props.m_adjust[2]);
        // Both calls take no arguments and work from what props holds, so they come after the
        // curves and adjustment sets have been read.
        props.UpdateBlendIfState();
        props.BuildAllAdjustmentLuts();
        if (m_version >= 3) {
            // The array is emptied first because ReadObjects clears the whole array on failure;
            // this way only objects of this layer can be lost there. For files below version 3 the
            // caller's array stays as it is.
            if (objects != nullptr)
                objects->DeleteAll();
            ReadObjects(objects);
        }
    });
}

void C_KZRFormat::ReadObjects(C_ObjectArray* objects) {
    const DWORD count = ReadU32();
    // A record takes at least 4 + 4 + 20 + 24 = 52 bytes, so 520 bytes left allow no more than 10
    // objects.
    if (count > GetBytesLeft() / kMinObjectRecord)
        RaiseFormatError(FMT_UNSUPPORTED);
    if (count == 0)
        return;
    // Objects of a caller that keeps none are read all the same (the stream
    // must stay in step) and dropped.
    C_ObjectArray dropped;
    C_ObjectArray& into = objects != nullptr ? *objects : dropped;
    // What was read goes again when a later object fails, or when dropped.
    struct Release {
        C_ObjectArray& array;
        bool keep = false;
        // This runs on every way out, exceptions included. The guard is declared after the dropped
        // array and so is destroyed before it, while the array it refers to still exists.
        ~Release() {
            if (!keep)
                array.DeleteAll();
        }
    } release{into};
    // This object serves only as the reader: it carries the file version for ReadObject, which
    // returns each real object separately.
    C_VectorObject reader;
    reader.SetFileVersion(static_cast<int>(m_version));
    for (DWORD i = 0; i < count; ++i) {
        int result = FMT_OK;
        std::unique_ptr<C_VectorObject> object;
        try {
            object.reset(reader.ReadObject(GetFile(), &result));
        } catch (const std::bad_alloc&) {
            result = FMT_NO_MEMORY;
        } catch (...) {
            result = FMT_READ_ERROR;
        }
        // A null object is a failure even when the result says OK; it is then reported as lack of
        // memory.
        if (object == nullptr)
            RaiseFormatError(result != FMT_OK ? result : FMT_NO_MEMORY);
        // Inserting behind the last index keeps the file order; for an empty array that index is
        // -1. The unique_ptr keeps the object until the insertion has succeeded, and only then
        // gives it up to the array.
        if (!into.InsertAfter(into.GetCount() - 1, object.get()))
            RaiseFormatError(FMT_NO_MEMORY);
        object.release();
    }
    // Reached only when all objects were read. For a caller without an array keep stays false and
    // the guard deletes them.
    release.keep = objects != nullptr;
}

void C_KZRFormat::ReadPrintAreas(C_LayeredImageAccess& layered, ULONGLONG end) {
    // The old areas and the selection go before anything is read, so a failure further on cannot
    // leave an index that points to a removed area.
    layered.FreePrintAreas();
    layered.SetSelectedPrintArea(-1);
    const std::int32_t selected = ReadI32();
    const DWORD count = ReadU32();
    const ULONGLONG at = GetPosition();
    // The first test keeps the unsigned subtraction from wrapping. An area takes at least 36
    // bytes, so 80 bytes left in the block allow two.
    if (end < at || count > (end - at) / kMinPrintArea)
        RaiseFormatError(FMT_READ_ERROR);
    for (DWORD i = 0; i < count; ++i) {
        const DWORD length = ReadU32();
        if (length > end - GetPosition())
            RaiseFormatError(FMT_READ_ERROR);
        auto area = std::make_unique<C_PrintArea>();
        area->name.assign(length, '\0');
        if (length > 0)
            ReadBytes(area->name.data(), length);
        for (POINT& corner : area->corners) {
            corner.x = ReadI32();
            corner.y = ReadI32();
        }
        // The canvas size is not part of an area's record but comes from the members, so the
        // file's header must have been read before.
        area->canvasWidth = m_canvasWidth;
        area->canvasHeight = m_canvasHeight;
        if (!layered.GetPrintAreas().Add(area.get()))
            RaiseFormatError(FMT_NO_MEMORY);
        area.release();
    }
    // The index can be checked only now that the count is known to be right. With 3 areas, -1 to 2
    // are accepted; anything else leaves the selection at -1.
    if (selected >= -1 && selected < static_cast<std::int32_t>(count))
        layered.SetSelectedPrintArea(selected);
}

int C_KZRFormat::ReadDocumentExtension(C_LayeredImageAccess& layered) {
    if (m_version <= 4)
        return FMT_OK;
    int result = RunEntry([&] {
        // Each block starts with a 4-byte tag and a 4-byte length. Fewer than 8 bytes at the end
        // cannot hold another block and are ignored.
        while (GetBytesLeft() >= 8) {
            const DWORD tag = ReadU32();
            const DWORD length = ReadU32();
            const ULONGLONG start = GetPosition();
            // The sum is made in 64 bits, so a length near the 32-bit limit cannot wrap round and
            // pass the test below.
            const ULONGLONG end = start + length;
            if (end > GetLength())
                RaiseFormatError(FMT_READ_ERROR);
            if (tag == kTagPrintAreas) {
                ReadPrintAreas(layered, end);
            } else if (tag == kTagBackground) {
                layered.GetBackgroundImage().Free();
                layered.SetBackgroundData(nullptr, 0);
                // SetBackgroundData takes the length as an int, so larger values are refused
                // before the cast.
                if (length > static_cast<DWORD>(std::numeric_limits<std::int32_t>::max()))
                    RaiseFormatError(FMT_READ_ERROR);
                // An empty block still asks for one byte, so that null can only mean that the
                // allocation failed.
                auto* bytes = static_cast<BYTE*>(AllocPages(length == 0 ? 1 : length));
                if (bytes == nullptr)
                    RaiseFormatError(FMT_NO_MEMORY);
                // The block is handed over before it is filled, so nothing here has to free it
                // when ReadBytes throws.
                layered.SetBackgroundData(bytes, static_cast<int>(length));
                ReadBytes(bytes, length);
                CMemFile memory(static_cast<const BYTE*>(bytes), length);
                // A picture that cannot be decoded does not fail the document: the image is freed,
                // the raw bytes stay with the layered image, and the loop goes on.
                if (m_jpeg.Read(memory, layered.GetBackgroundImage()) != FMT_OK)
                    layered.GetBackgroundImage().Free();
            }
            // Going to the computed end skips blocks with an unknown tag and whatever a known
            // block left unread, so the next tag is found in either case.
            Seek(static_cast<LONGLONG>(end), CFile::begin);
        }
    });
    // Only the codes this format raises on purpose pass; anything else is a
    // read error.
    if (result != FMT_OK && result != FMT_NO_MEMORY && result != FMT_UNSUPPORTED && result != FMT_SEEK_ERROR)
        result = FMT_READ_ERROR;
    // The narrowed code replaces the stored one, so GetLastResult agrees with the returned value.
    m_lastResult = result;
    return result;
}

void C_KZRFormat::ReadDocumentInfo(C_LayeredImageAccess* layered, BYTE* record) {
    BYTE local[kBlockSize] = {};
    // A caller that wants only the print areas may pass a null record; the local one takes its
    // place.
    BYTE* out = record != nullptr ? record : local;
    ULONGLONG back = 0;
    const int result = RunEntry([&] {
        // The caller's position is kept and restored at the end, so this can be called between
        // other reads.
        back = GetPosition();
        Seek(static_cast<LONGLONG>(kBlockPosition), CFile::begin);
        ReadBytes(m_block, kBlockSize);
        std::memcpy(out, m_block, kBlockSize);
        const DWORD extension = LoadU32LE(m_block + 7);
        // An offset of 0 or beyond the end counts as a file without an extension: the record is
        // still delivered and the result is success.
        if (extension == 0 || extension > GetLength())
            return;
        Seek(extension, CFile::begin);
        // Only the first block is looked at. That is enough because WriteDocumentExtension puts
        // the print areas first.
        if (GetBytesLeft() >= 8 && ReadU32() == kTagPrintAreas) {
            const DWORD length = ReadU32();
            const ULONGLONG end = GetPosition() + length;
            if (end > GetLength())
                RaiseFormatError(FMT_READ_ERROR);
            if (layered != nullptr)
                ReadPrintAreas(*layered, end);
        }
    });
    if (result != FMT_OK) {
        out[4] = out[5] = out[6] = 0;
        // The cleared bytes are copied back so that m_block and the caller's record stay equal
        // after a failure too.
        std::memcpy(m_block, out, kBlockSize);
    }
    try {
        Seek(static_cast<LONGLONG>(back), CFile::begin);
    } catch (const C_FormatError&) {
    }
}

// ---------------------------------------------------------------- writing

int C_KZRFormat::BeginLayeredWrite(CFile& file) {
    AttachFile(file);
    return RunWriteEntry([&] {
        if (m_composite == nullptr || !m_composite->IsValid())
            RaiseFormatError(FMT_NO_MEMORY);
        // The members may still describe an older file that was read before. WriteLayer and
        // WriteDocumentExtension choose their fields by m_version, so it has to match the version
        // written into the header.
        m_version = kVersion;
        int width = 0, height = 0;
        m_composite->GetSize(width, height);
        m_canvasWidth = width;
        m_canvasHeight = height;
        Seek(0, CFile::begin);
        WriteU32(kMagic);
        WriteBytes(kTitle, sizeof kTitle);
        WriteU32(kVersion);
        WriteI32(width);
        WriteI32(height);
        WriteU32(static_cast<DWORD>(m_resolutionUnit));
        // The resolution is stored as 16.16 fixed point, cut off and not rounded: 72.0 becomes
        // 4718592.
        const auto fixed = static_cast<DWORD>(m_resolution * 65536.0);
        WriteU32(fixed);
        WriteU32(fixed);
        WriteStoredImages();
        // The stored images go to the disk while the layers are coded.
        StartWriteback(0, GetPosition());
        // From here on the order is the one BeginLayeredRead expects: loop count, layer count,
        // background colour, path.
        WriteI32(m_loopCount);
        WriteU32(m_layerCount);
        WriteU32(m_backgroundColor);
        // Without a current path an empty one is written, because the reader always expects a path
        // before the first layer.
        C_CompoundPath empty;
        const C_CompoundPath* path = m_currentPath != nullptr ? m_currentPath : &empty;
        BOOL written = FALSE;
        try {
            written = path->Write(*GetFile());
        } catch (...) {
            written = FALSE;
        }
        if (!written)
            RaiseFormatError(FMT_WRITE_ERROR);
        Seek(0, CFile::end);
    });
}

void C_KZRFormat::PrepareLayer(const C_Image& layer, const C_LayerProps& props) {
    // Only one plane can be pending. Dropping an earlier one waits for its coder.
    DiscardPreparedLayer();
    if (!layer.IsValid() || !layer.Is24Bit() || ParallelThreadCount() < 2)
        return;
    int width = 0, height = 0;
    layer.GetSize(width, height);
    // The product is taken in 64 bits because two sides of up to 65535 overflow an int. A 512 by
    // 512 layer has exactly 262144 pixels and is just large enough.
    if (width > kLzwMaxSide || height > kLzwMaxSide || std::int64_t{width} * height < kMinPreparedPixels)
        return;
    // WriteLayer stores the plane whole only when the alpha's non-zero
    // bytes span it.
    if (props.m_alpha.IsValid()) {
        int alphaWidth = 0, alphaHeight = 0;
        props.m_alpha.GetSize(alphaWidth, alphaHeight);
        if (alphaWidth != width || alphaHeight != height || !EdgesAllNonZero(props.m_alpha))
            return;
    }
    auto prepared = std::make_unique<PreparedPlane>();
    // Only the address is kept, and the coder reads the pixels on its own thread. The layer must
    // stay alive and unchanged until WriteLayer or DiscardPreparedLayer has taken up the plane.
    prepared->image = &layer;
    // The task gets the address of the heap object, which stays the same when the unique_ptr is
    // moved into the member below.
    PreparedPlane* plane = prepared.get();
    try {
        // The async policy demands a real thread; the default one could put the work off until the
        // result is asked for.
        plane->coded = std::async(std::launch::async, [plane] {
            try {
                C_GifFormat::EncodeChannels(*plane->image, C_GifFormat::kChannelCodeSize, plane->parts);
                return true;
            } catch (...) {
                // Coded again in its turn, which reports the failure.
                for (LzwChannelBytes& part : plane->parts)
                    LzwChannelBytes().swap(part);
                return false;
            }
        });
    } catch (const std::system_error&) {
        return;  // no thread to be had: coded in its turn
    }
    m_prepared = std::move(prepared);
}

void C_KZRFormat::DiscardPreparedLayer() {
    m_prepared.reset();
}

int C_KZRFormat::WriteLayer(int, C_Image& layer, C_LayerProps& props, C_ObjectArray* objects) {
    // A prepared plane serves this layer or none: it is spent here.
    const std::unique_ptr<PreparedPlane> prepared = std::move(m_prepared);
    return RunWriteEntry([&] {
        // The offsets are worked on in copies, so the caller's props and the frame position keep
        // their values when planes are cut.
        POINT position{m_x, m_y};
        POINT maskOffset = props.m_maskOffset;

        // Without an alpha the whole layer is stored and the position stays as it is.
        RECT rect = layer.IsValid() ? RECT(layer.GetRect()) : RECT{0, 0, 1, 1};
        if (props.m_alpha.IsValid()) {
            // Only the part with non-zero alpha is stored, and the position moves by what was cut.
            // A layer at (10, 20) whose alpha spans (5, 3) to (25, 13) is stored as 20 by 10
            // pixels at (15, 23).
            if (NonZeroBoundsOf(props.m_alpha, rect)) {
                position.x += rect.left;
                position.y += rect.top;
            } else {
                // A fully transparent layer shrinks to one pixel at the origin, because the reader
                // refuses a layer without a plane.
                position = {0, 0};
            }
        }
        WritePlaneCut(layer, rect, prepared.get());
        // The alpha is cut with the same rectangle as the pixels; ReadLayerWithProps refuses an
        // alpha whose size differs from the layer's.
        WritePlaneCut(props.m_alpha, rect);

        if (props.m_mask.IsValid()) {
            // The mask may have another size than the layer, so it is cut to its own bounds and
            // its own offset makes up for the cut.
            RECT maskRect{};
            if (NonZeroBoundsOf(props.m_mask, maskRect)) {
                maskOffset.x += maskRect.left;
                maskOffset.y += maskRect.top;
            } else {
                maskOffset = {0, 0};
            }
            WritePlaneCut(props.m_mask, maskRect);
        } else {
            // The empty plane keeps the third place in the record filled, so the fields behind it
            // stay where the reader looks for them.
            WritePlane(nullptr);
        }

        WriteWord(m_duration);
        WriteWord(m_undraw);
        WriteU32(static_cast<DWORD>(m_transparency));
        WriteI32(position.x);
        WriteI32(position.y);
        WriteU32(static_cast<DWORD>(props.m_name.size()));
        WriteBytes(props.m_name.data(), props.m_name.size());
        WriteI32(props.m_visible);
        WriteI32(props.m_maskEnabled);
        WriteI32(maskOffset.x);
        WriteI32(maskOffset.y);
        WriteI32(props.m_maskLinked);
        WriteI32(props.m_flags);
        WriteByte(props.m_opacity);
        WriteByte(props.m_blendMode);
        WriteI32(props.m_linkGroup);
        WriteI32(props.m_blendCurvesOn);
        WriteI32(props.m_blendCurvesActive);
        if (props.m_blendCurvesActive != 0) {
            WriteBytes(props.m_blendCurveTables, sizeof props.m_blendCurveTables);
            WriteBytes(props.m_blendCurveCounts, sizeof props.m_blendCurveCounts);
            WriteBytes(props.m_blendCurvePoints, sizeof props.m_blendCurvePoints);
        }
        WriteI32(props.m_isAdjustmentLayer);
        WriteAdjustmentSet(props.m_adjust[0]);
        if (m_version > 5)
            WriteAdjustmentSet(props.m_adjust[1]);
        if (m_version > 7)
            WriteAdjustmentSet(props.m_adjust[2]);
        const int count = objects != nullptr ? objects->GetCount() : 0;
        // The count is written even when there is no array, since the reader expects it from
        // version 3 on.
        WriteU32(static_cast<DWORD>(count));
        // The objects write to the file themselves, so bytes still held back here must reach it
        // first or the order in the file would break.
        if (count > 0)
            FlushWrite();
        for (int i = 0; i < count; ++i) {
            C_VectorObject* object = objects->GetAt(i);
            if (object == nullptr)
                RaiseFormatError(FMT_WRITE_ERROR);
            int result = FMT_WRITE_ERROR;
            try {
                result = object->Write(GetFile());
            } catch (const std::bad_alloc&) {
                result = FMT_NO_MEMORY;
            } catch (...) {
                result = FMT_WRITE_ERROR;
            }
            if (result != FMT_OK)
                RaiseFormatError(result);
        }
    });
}

void C_KZRFormat::WritePrintAreas(C_LayeredImageAccess& layered) {
    C_PtrArray<C_PrintArea>& areas = layered.GetPrintAreas();
    const int selected = layered.GetSelectedPrintArea();
    // An index outside the array is stored as -1, which the reader takes as no selection.
    WriteI32(selected >= 0 && selected < areas.GetCount() ? selected : -1);
    WriteU32(static_cast<DWORD>(areas.GetCount()));
    for (int i = 0; i < areas.GetCount(); ++i) {
        const C_PrintArea& area = *areas.GetAt(i);
        WriteU32(static_cast<DWORD>(area.name.size()));
        WriteBytes(area.name.data(), area.name.size());
        for (const POINT& corner : area.corners) {
            WriteI32(corner.x);
            WriteI32(corner.y);
        }
    }
}

int C_KZRFormat::WriteDocumentExtension(C_LayeredImageAccess& layered) {
    if (m_version <= 4)
        return FMT_OK;
    int result = RunWriteEntry([&] {
        Seek(0, CFile::end);
        const auto here = static_cast<DWORD>(GetPosition());
        // Bytes 7 to 10 of the block hold the extension's offset, from which ReadDocumentInfo
        // finds the print areas without passing through the layers.
        StoreU32LE(m_block + 7, here);
        // The block already lies near the front of the file and is overwritten in place with the
        // same size; the extension then goes on at the end.
        Seek(static_cast<LONGLONG>(kBlockPosition), CFile::begin);
        WriteBytes(m_block, kBlockSize);
        Seek(0, CFile::end);

        WriteU32(kTagPrintAreas);
        const ULONGLONG lengthAt = GetPosition();
        WriteU32(0);
        WritePrintAreas(layered);
        // The length leaves out its own 4 bytes. With no areas and the field at 1004, the data
        // ends at 1016 and 1016 - 1004 - 4 = 8 is stored: the selection and the count.
        PatchU32(lengthAt, static_cast<DWORD>(GetPosition() - lengthAt - 4));

        if (layered.GetBackgroundImage().IsValid()) {
            WriteU32(kTagBackground);
            int keptLength = 0;
            const BYTE* kept = layered.GetBackgroundData(keptLength);
            // JPEG bytes that were kept are written unchanged, which avoids the loss of coding the
            // picture again.
            if (kept != nullptr && keptLength > 0) {
                WriteU32(static_cast<DWORD>(keptLength));
                WriteBytes(kept, static_cast<std::size_t>(keptLength));
            } else {
                const ULONGLONG at = GetPosition();
                WriteU32(0);
                CFile& file = *GetFile();
                JpgOptions options;
                options.progressive = 0;
                options.optimize = 0;
                options.grayscale = 0;
                options.keepExif = 0;
                // The quality is the 16-bit value at the start of the saved options, held within
                // 20 to 95: 100 becomes 95 and 5 becomes 20.
                options.quality = std::clamp(static_cast<int>(LoadU16LE(m_block)), 20, 95);
                m_jpeg.SetOptions(options);
                const int written = m_jpeg.Write(file, layered.GetBackgroundImage());
                // The JPEG coder wrote to the same file on its own, so this object attaches again
                // and moves to the end before it goes on. The coder's result is looked at only
                // after that.
                AttachFile(file);
                Seek(0, CFile::end);
                if (written != FMT_OK)
                    RaiseFormatError(written);
                PatchU32(at, static_cast<DWORD>(GetPosition() - at - 4));
            }
        }
    });
    if (result != FMT_OK && result != FMT_NO_MEMORY && result != FMT_UNSUPPORTED)
        result = FMT_WRITE_ERROR;
    m_lastResult = result;
    return result;
}
