/*
 * Reads, probes and writes JPEG pictures through libjpeg, either as whole files or as blocks
 * embedded in a larger file behind a length word. Every libjpeg failure ends in JpgFail, which
 * stores a code in the error manager and jumps back to the setjmp in ProbeCore, ReadCore or
 * WriteCore; these destroy the library object and return the code, and their callers raise it. A
 * read probes the header first, seeks back and then decodes. Coded bytes come in through the
 * source manager and leave through the destination manager, while EmitMessage records where the
 * data ran out, so that ReadCore can stop decoding there and fill the rest.
 */
#include "formats/JpgFormat.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include <jerror.h>

#include "browser/exif/ExifInfo.h"
#include "common/Paths.h"
#include "formats/FormatUtil.h"
#include "formats/JpegMemory.h"
#include "formats/LayeredImageAccess.h"
#include "image/Image.h"
#include "platform/Pages.h"

namespace {

// Size of the output buffer, and also the exact count EmptyOutputBuffer writes each time it fills.
constexpr std::size_t kJpgBufferSize = 4096;
// Reads take bigger bites: a 24-megapixel file is a few hundred 4 KiB reads.
constexpr std::size_t kJpgReadBufferSize = 64 * 1024;
// Upper limit of rows asked for in one jpeg_read_scanlines call, and the height of the scratch
// array for samples that need converting.
constexpr int kSampleRows = 16;
// A marker's 16-bit length counts its own two bytes, which leaves 65535 - 2 = 65533 for the data.
constexpr unsigned kMaxExifMarker = 65533;

// ---- error manager --------------------------------------------------------

void ErrorExit(j_common_ptr cinfo) {
    // The library requires that this handler never returns; the jump in JpgFail ensures that. All
    // errors the library itself detects share this one code, while our own checks call JpgFail
    // with more precise ones.
    JpgFail(cinfo, FMT_NOT_RECOGNIZED);
}

// The standard version prints to stderr; an empty one keeps the library silent.
void OutputMessage(j_common_ptr) {}

// Warnings are counted as the standard manager counts them and never shown.
// Two of them mean that the coded data has ended for good: a Huffman decoder
// that needed bits it did not have with the end-of-image marker next (in the
// file, or supplied by the source at the end of the file), and, for
// arithmetic coding, whose decoder legally reads zero bits past any marker,
// the source reaching the end of the file.
void EmitMessage(j_common_ptr cinfo, int level) {
    // Warnings come with level -1; levels from 0 up are trace messages.
    if (level >= 0)
        return;
    ++cinfo->err->num_warnings;
    // The casts below hold only for a decompressor, and compressors use the same error manager.
    if (!cinfo->is_decompressor)
        return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* manager = reinterpret_cast<JpgErrorManager*>(cinfo->err);
    const int code = cinfo->err->msg_code;
    const bool ended =
        (code == JWRN_HIT_MARKER && d->unread_marker == JPEG_EOI) || (code == JWRN_JPEG_EOF && d->arith_code);
    // Only the first end is kept, because the inserted end-of-image marker can set off further
    // warnings in later rows. Scans count from 1, so an endScan of 0 means that no end has been
    // seen.
    if (ended && manager->endScan == 0) {
        manager->endScan = d->input_scan_number;
        manager->endRow = d->input_iMCU_row;
    }
}

// ---- source manager -------------------------------------------------------

struct JpgSource {
    // Must stay the first member: the library hands back a pointer to it, which the callbacks cast
    // to the whole structure.
    jpeg_source_mgr pub;
    // Takes precedence over stream when both are set. Neither is owned or closed here.
    CFile* file;
    std::FILE* stream;
    JOCTET* buffer;
    // True until the first bytes have arrived; it tells an empty file, which is an error, from one
    // that merely stops early.
    boolean startOfFile;
};

// Called by the library when it begins to read the header, before the first fill.
void InitSource(j_decompress_ptr cinfo) {
    reinterpret_cast<JpgSource*>(cinfo->src)->startOfFile = TRUE;
}

// Refills the whole buffer and always returns TRUE, so the library never suspends to wait for more
// data. At the end of the input it goes on supplying end-of-image markers for as long as it is
// asked.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpgSource*>(cinfo->src);
    std::size_t got = 0;
    if (src->file != nullptr) {
        bool readFailed = false;
        try {
            got = src->file->Read(src->buffer, static_cast<UINT>(kJpgReadBufferSize));
        } catch (...) {
            // The failure is only noted here and acted on after the handler: JpgFail leaves by
            // longjmp, which must not jump out of a catch block. Nor may an exception travel on
            // through the C library.
            readFailed = true;
        }
        if (readFailed)
            JpgFail(reinterpret_cast<j_common_ptr>(cinfo), FMT_READ_ERROR);
    } else if (src->stream != nullptr) {
        got = std::fread(src->buffer, 1, kJpgReadBufferSize, src->stream);
    }
    if (got == 0) {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // This reaches EmitMessage, which takes it as the end of the data for arithmetic coding.
        // It returns, unlike the error above.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // An inserted end-of-image marker lets the library finish the picture.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = got;
    src->startOfFile = FALSE;
    return TRUE;
}

// Skips by consuming whole buffers until the rest lies in the current one. With 100 bytes buffered
// and 150 to skip, it drops the 100, refills and steps 50 bytes into the new load. This relies on
// FillInputBuffer always supplying something, even past the end of the file.
void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// ---- destination manager --------------------------------------------------

struct JpgDestination {
    // First member for the same reason as in JpgSource: the callbacks cast from it.
    jpeg_destination_mgr pub;
    // Borrowed; its WriteBytes is the way to the file.
    C_ImageFormat* format;
    JOCTET* buffer;
};

void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpgDestination*>(cinfo->dest);
    // Taken from the image pool, which the library empties when the picture is finished or the
    // object destroyed, so nothing here frees it.
    dest->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kJpgBufferSize));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kJpgBufferSize;
}

// Shared by the two flushing callbacks. An exception from WriteBytes is turned into a jump once
// its handler has ended, as in FillInputBuffer.
void WriteOut(j_compress_ptr cinfo, std::size_t count) {
    auto* dest = reinterpret_cast<JpgDestination*>(cinfo->dest);
    bool failed = false;
    try {
        dest->format->WriteBytes(dest->buffer, count);
    } catch (...) {
        failed = true;
    }
    if (failed)
        JpgFail(reinterpret_cast<j_common_ptr>(cinfo), FMT_WRITE_ERROR);
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    // The library calls this when the buffer is full and does not keep the public pointer and
    // count up to date at that moment, so the full size is written whatever free_in_buffer says.
    WriteOut(cinfo, kJpgBufferSize);
    auto* dest = reinterpret_cast<JpgDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kJpgBufferSize;
    return TRUE;
}

// Writes the partly filled last buffer: with 4000 bytes still free, 96 go out. Only
// jpeg_finish_compress leads here; destroying the object after a failure drops what is still
// buffered.
void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpgDestination*>(cinfo->dest);
    const std::size_t filled = kJpgBufferSize - dest->pub.free_in_buffer;
    if (filled > 0)
        WriteOut(cinfo, filled);
}

void SetDestination(j_compress_ptr cinfo, C_ImageFormat* format) {
    // The permanent pool lasts until the object is destroyed, so the structure outlives the
    // picture and needs no freeing.
    auto* dest = static_cast<JpgDestination*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpgDestination)));
    dest->pub.init_destination = InitDestination;
    dest->pub.empty_output_buffer = EmptyOutputBuffer;
    dest->pub.term_destination = TermDestination;
    dest->format = format;
    dest->buffer = nullptr;
    cinfo->dest = &dest->pub;
}

// ---- scan limit -----------------------------------------------------------

void ScanLimitMonitor(j_common_ptr cinfo) {
    // The library calls this again and again while it works. Each scan costs a pass over the whole
    // picture however few bytes it holds, so the number of scans has to be bounded separately from
    // the file size.
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kJpgMaxScans)
        JpgFail(cinfo, FMT_NOT_RECOGNIZED);
}

// The output rows that coded data reaches: all of them, unless the data ran
// out during the first scan, when the rows past the band of MCUs being
// decoded then can only be fill. Data that ends inside the first of several
// bands leaves no picture: the file is refused. (Ending inside the last band
// is common with sloppy encoders and costs a few pixels at most.)
JDIMENSION RowsWithData(j_decompress_ptr d, const JpgErrorManager& error) {
    // Without a recorded end, or with one in a later scan, the first scan has covered every row,
    // and the missing data only costs detail.
    if (error.endScan != 1)
        return d->output_height;
    if (error.endRow == 0 && d->total_iMCU_rows > 1)
        JpgFail(reinterpret_cast<j_common_ptr>(d), FMT_NOT_RECOGNIZED);
#if JPEG_LIB_VERSION >= 70
    const std::uint64_t band = std::uint64_t(d->max_v_samp_factor) * std::uint64_t(d->min_DCT_v_scaled_size);
#else
    const std::uint64_t band = std::uint64_t(d->max_v_samp_factor) * std::uint64_t(d->min_DCT_scaled_size);
#endif
    // The band is counted in output rows, so it shrinks with the scale. With a vertical sampling
    // factor of 2 and full 8-row blocks it is 16 rows; an end in band 4, counted from 0, gives (4
    // + 1) * 16 = 80 rows, cut to the picture height.
    return static_cast<JDIMENSION>(std::min<std::uint64_t>(d->output_height, (error.endRow + 1ull) * band));
}

void PrepareTempSettings() {
    // The string lives and dies in this function, which returns before the callers reach setjmp; a
    // jump would otherwise skip its destructor.
    std::string folder;
    GetTempFolder(folder);
    SetJpegTempFolder(folder);
    AllowJpegTempFiles(1);
}

}  // namespace

// ---- shared glue ----------------------------------------------------------

jpeg_error_mgr* JpgInitErrorManager(JpgErrorManager* manager) {
    // Fills in every standard handler first, so the three replacements must follow it. The whole
    // must run before the library object is created, since creation can already fail.
    jpeg_std_error(&manager->pub);
    manager->pub.error_exit = ErrorExit;
    manager->pub.output_message = OutputMessage;
    manager->pub.emit_message = EmitMessage;
    manager->code = FMT_OK;
    // The probe and the read that follows share one manager, so an end noted by the first must not
    // carry over into the second.
    manager->endScan = 0;
    manager->endRow = 0;
    return &manager->pub;
}

// Never returns. It needs a live setjmp on manager->jump, and no object with a destructor may be
// alive in the frames it jumps over. The cast relies on pub being the first member of
// JpgErrorManager.
void JpgFail(j_common_ptr cinfo, int code) {
    auto* manager = reinterpret_cast<JpgErrorManager*>(cinfo->err);
    manager->code = code;
    std::longjmp(manager->jump, 1);
}

// Attaches the input to a decompressor that has already been created, because its memory pools
// supply both the structure and the buffer. They go with the object, while file and stream stay
// with the caller.
void JpgSetSource(j_decompress_ptr cinfo, CFile* file, std::FILE* stream) {
    auto* src = static_cast<JpgSource*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
                                                                   JPOOL_PERMANENT, sizeof(JpgSource)));
    src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
                                                                  JPOOL_PERMANENT, kJpgReadBufferSize));
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInputBuffer;
    src->pub.skip_input_data = SkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    // An empty buffer makes the library call FillInputBuffer for its first byte.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->file = file;
    src->stream = stream;
    src->startOfFile = TRUE;
    cinfo->src = &src->pub;
}

// Counts what the file still holds plus what is buffered but not yet consumed. If the length
// cannot be found, the answer is the largest possible value, so that a comparison with a minimum
// lets the file pass.
std::uint64_t JpgBytesLeft(j_decompress_ptr cinfo) {
    const auto* src = reinterpret_cast<const JpgSource*>(cinfo->src);
    std::uint64_t unread = 0;
    if (src->file != nullptr) {
        try {
            const ULONGLONG length = src->file->GetLength();
            const ULONGLONG position = src->file->GetPosition();
            unread = length > position ? length - position : 0;
        } catch (...) {
            return UINT64_MAX;
        }
    } else if (src->stream != nullptr) {
        struct stat info = {};
        const long position = std::ftell(src->stream);
        // Pipes and devices have no meaningful size, so only regular files are measured.
        if (position < 0 || fstat(fileno(src->stream), &info) != 0 || !S_ISREG(info.st_mode))
            return UINT64_MAX;
        unread = info.st_size > position ? std::uint64_t(info.st_size - position) : 0;
    }
    return unread + src->pub.bytes_in_buffer;
}

// A floor that no valid file goes below. Huffman coding spends at least one
// bit on every code it sends. A sequential scan sends for each 8x8 block a DC
// difference code and then either the end-of-block code or an AC code, so at
// least 2 bits a block, and every component of a sequential frame is coded
// in one scan: 2 bits for each block of each component (blocks counted over
// the component's own area, without the padding blocks that complete MCUs).
// A progressive file must open each component with a DC scan, one code per
// block; its AC scans may cover thousands of blocks with one end-of-band run
// and its refinement scans are optional, so it is held only to 1 bit a block
// of its smallest component. Arithmetic coding has no floor: its decoder
// reads zero bits past the end of a segment as data and encoders drop
// trailing zero bytes, so a flat picture of any size takes a few bytes.
std::uint64_t JpgMinimumDataBytes(j_decompress_ptr cinfo) {
    if (cinfo->arith_code || cinfo->num_components < 1 || cinfo->comp_info == nullptr)
        return 0;
    // Starting at 1 keeps the divisions below from dividing by zero.
    std::uint64_t hMax = 1, vMax = 1;
    for (int c = 0; c < cinfo->num_components; ++c) {
        hMax = std::max<std::uint64_t>(hMax, std::uint64_t(std::max(cinfo->comp_info[c].h_samp_factor, 1)));
        vMax = std::max<std::uint64_t>(vMax, std::uint64_t(std::max(cinfo->comp_info[c].v_samp_factor, 1)));
    }
    auto roundUp = [](std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; };
    std::uint64_t total = 0;
    std::uint64_t fewest = UINT64_MAX;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        const std::uint64_t w =
            roundUp(cinfo->image_width * std::uint64_t(std::max(comp.h_samp_factor, 1)), hMax);
        const std::uint64_t h =
            roundUp(cinfo->image_height * std::uint64_t(std::max(comp.v_samp_factor, 1)), vMax);
        // For 1000 x 800 with chroma halved both ways, the first component has 125 * 100 = 12500
        // blocks and the others 63 * 50 = 3150 each, 18800 in total. A sequential file then needs
        // 37600 bits, or 4700 bytes; a progressive one 3150 bits, or 394 bytes.
        const std::uint64_t blocks = roundUp(w, DCTSIZE) * roundUp(h, DCTSIZE);
        total += blocks;
        fewest = std::min(fewest, blocks);
    }
    const std::uint64_t bits = cinfo->progressive_mode ? fewest : 2 * total;
    return roundUp(bits, 8);
}

void JpgSetScanLimit(j_decompress_ptr cinfo) {
    // Allocated in the permanent pool, so the decompressor must exist already. The library keeps
    // the pointer and calls the monitor through it until the object is destroyed.
    auto* progress = static_cast<jpeg_progress_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpeg_progress_mgr)));
    *progress = {};
    progress->progress_monitor = ScanLimitMonitor;
    cinfo->progress = progress;
}

int JpgScaleDenominator(unsigned imageWidth, unsigned imageHeight, int boxWidth, int boxHeight) {
    // A box side below 1 counts as 1.
    const float r = std::max(static_cast<float>(imageWidth) / static_cast<float>(std::max(boxWidth, 1)),
                             static_cast<float>(imageHeight) / static_cast<float>(std::max(boxHeight, 1)));
    // The comparisons are strict, so the decoded picture stays larger than the box on its tighter
    // side whenever it is reduced, and a later shrink does the rest. For 4000 x 3000 into 800 x
    // 600 the ratio is 5, which gives 4 and a picture of 1000 x 750; a ratio of exactly 4 gives 2.
    return r > 8 ? 8 : r > 4 ? 4 : r > 2 ? 2 : 1;
}

// ---- options and owner ----------------------------------------------------

void C_JpgFormat::SetOptions(const JpgOptions& options) {
    m_quality = options.quality;
    m_grayscale = options.grayscale;
    m_progressive = options.progressive;
    m_optimize = options.optimize;
    m_keepExif = options.keepExif;
}

void C_JpgFormat::GetOptions(JpgOptions& options) const {
    // A read overwrites the greyscale flag with what the file turned out to be, and WriteEmbedded
    // changes all five fields when it encodes a picture, so these need not be the values last set.
    options.quality = m_quality;
    options.grayscale = m_grayscale;
    options.progressive = m_progressive;
    options.optimize = m_optimize;
    options.keepExif = m_keepExif;
}

// Null without an owner; reads then save no Exif marker and writes add none.
C_ExifInfo* C_JpgFormat::OwnerExif() const {
    C_LayeredImageAccess* owner = GetOwner();
    return owner != nullptr ? &owner->GetExifInfo() : nullptr;
}

// ---- probe ----------------------------------------------------------------

// Only trivially destructible locals live between setjmp and a jump back.
int C_JpgFormat::ProbeCore(int* outWidth, int* outHeight) {
    int result = FMT_OK;
    m_decompressor.err = JpgInitErrorManager(&m_error);
    // A failure inside the library arrives here as a second return from setjmp. Results are kept
    // in members, since a local changed after setjmp has no reliable value after the jump.
    if (setjmp(m_error.jump) != 0) {
        jpeg_destroy_decompress(&m_decompressor);
        result = m_error.code;
    } else {
        jpeg_create_decompress(&m_decompressor);
        InitJpegMemory(reinterpret_cast<j_common_ptr>(&m_decompressor));
        JpgSetSource(&m_decompressor, GetFile(), nullptr);
        jpeg_read_header(&m_decompressor, TRUE);
        m_width = static_cast<int>(m_decompressor.image_width);
        m_height = static_cast<int>(m_decompressor.image_height);
        // Unit 1 is dots per inch and 2 dots per centimetre. Unit 0 gives only the pixel's aspect
        // ratio, so the resolution is then left as it was.
        if (m_decompressor.density_unit == 1 && m_decompressor.X_density > 0)
            SetResolution(m_decompressor.X_density, kUnitInch);
        else if (m_decompressor.density_unit == 2 && m_decompressor.X_density > 0)
            SetResolution(m_decompressor.X_density, kUnitCentimetre);
        jpeg_destroy_decompress(&m_decompressor);
    }
    if (outWidth != nullptr)
        *outWidth = m_width;
    if (outHeight != nullptr)
        *outHeight = m_height;
    return result;
}

int C_JpgFormat::Probe(CFile& file, int& width, int& height) {
    return RunProbe(file, [&] {
        // ProbeCore hands out the members even when it fails; clearing them first makes an
        // unreadable header report 0 by 0 instead of the size of an earlier picture.
        m_width = 0;
        m_height = 0;
        const int code = ProbeCore(&width, &height);
        if (code != FMT_OK)
            RaiseFormatError(code);
    });
}

// ---- read -----------------------------------------------------------------

void C_JpgFormat::StoreRows(JSAMPARRAY rows, int count, BYTE*& target, int stride) {
    // Converts four samples a pixel to blue, green, red. The samples are inverted, 255 meaning no
    // ink, so each colour is the ink sample times black over 255: 200 with a black of 128 gives
    // 200 * 128 / 255 = 100. The target is passed by reference and ends one row below the last one
    // stored; lower rows lie at lower addresses.
    const JDIMENSION width = m_decompressor.output_width;
    for (int r = 0; r < count; ++r, target -= stride) {
        const JSAMPLE* in = rows[r];
        BYTE* out = target;
        // Inverted Adobe CMYK as the library delivers it.
        for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
            const unsigned k = in[3];
            out[0] = static_cast<BYTE>(in[2] * k / 255);
            out[1] = static_cast<BYTE>(in[1] * k / 255);
            out[2] = static_cast<BYTE>(in[0] * k / 255);
        }
    }
}

// What the library gives where the data has ended (every coefficient zero, so
// every sample mid-grey, then converted), without decoding those rows.
void C_JpgFormat::FillMissingRows(BYTE* target, int stride, bool direct, bool cmyk, JSAMPARRAY samples) {
    j_decompress_ptr d = &m_decompressor;
    // Counted from the rows actually delivered, not from RowsWithData, because the last batch may
    // have gone past that limit.
    const JDIMENSION rows = d->output_height - d->output_scanline;
    const std::size_t rowBytes = std::size_t(d->output_width) * std::size_t(d->output_components);
    if (direct) {
        for (JDIMENSION r = 0; r < rows; ++r, target -= stride)
            std::memset(target, CENTERJSAMPLE, rowBytes);
    } else if (cmyk) {
        // YCCK's mid-grey turns into C, M and Y one below the centre.
        const JSAMPLE cmy = d->jpeg_color_space == JCS_YCCK ? CENTERJSAMPLE - 1 : CENTERJSAMPLE;
        JSAMPLE* sample = samples[0];
        for (JDIMENSION x = 0; x < d->output_width; ++x, sample += 4) {
            sample[0] = sample[1] = sample[2] = cmy;
            sample[3] = CENTERJSAMPLE;
        }
        const BYTE* first = target;
        // Converts a single row, and the loop below copies it for the rest, starting at the second
        // because StoreRows has already moved target on. YCCK gives 127 * 128 / 255 = 63 for each
        // colour, plain CMYK 128 * 128 / 255 = 64.
        StoreRows(samples, 1, target, stride);
        for (JDIMENSION r = 1; r < rows; ++r, target -= stride)
            std::memcpy(target, first, std::size_t(d->output_width) * 3);
    }
}

// Hands the saved Exif marker to the target. The marker list belongs to the library's image pool,
// so this must run before jpeg_finish_decompress or jpeg_destroy_decompress releases it; the bytes
// are copied into a buffer of their own first.
void C_JpgFormat::KeepExif(C_ExifInfo& target) {
    for (jpeg_saved_marker_ptr marker = m_decompressor.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        // Only the first APP1 is looked at.
        if (marker->data_length > 0 && marker->data != nullptr) {
            MemBuffer block(1000);
            if (block.SetCapacity(marker->data_length) == 0) {
                std::memcpy(block.GetData(), marker->data, marker->data_length);
                const std::string name = GetFile() != nullptr ? GetFile()->GetFileName() : std::string();
                target.Load(name.c_str(), &block);
            }
        }
        return;
    }
}

// Decodes from the current file position into the image, which it creates itself. The order
// follows the library's states: source and marker saving before the header, output settings
// between header and start, pixels after the start.
int C_JpgFormat::ReadCore(C_Image& image) {
    PrepareTempSettings();
    int result = FMT_OK;
    C_ExifInfo* exif = OwnerExif();
    m_decompressor.err = JpgInitErrorManager(&m_error);
    if (setjmp(m_error.jump) != 0) {
        jpeg_destroy_decompress(&m_decompressor);
        result = m_error.code;
    } else {
        j_decompress_ptr d = &m_decompressor;
        jpeg_create_decompress(d);
        InitJpegMemory(reinterpret_cast<j_common_ptr>(d));
        JpgSetScanLimit(d);
        JpgSetSource(d, GetFile(), nullptr);
        if (exif != nullptr) {
            // Emptied even if the file turns out to have no Exif, so that tags of an earlier
            // picture do not remain. Markers are kept only if asked for before the header is read.
            exif->Empty();
            jpeg_save_markers(d, JPEG_APP0 + 1, 0xFFFF);
        }
        jpeg_read_header(d, TRUE);
        // Refuses a header that promises far more picture than the remaining bytes can code,
        // before jpeg_start_decompress sets up its buffers and takes in the scans.
        if (JpgBytesLeft(d) < JpgMinimumDataBytes(d))
            JpgFail(reinterpret_cast<j_common_ptr>(d), FMT_NOT_RECOGNIZED);

        d->dct_method = JDCT_IFAST;
        d->do_fancy_upsampling = TRUE;
        d->quantize_colors = FALSE;
        d->scale_num = 1;
        d->scale_denom = 1;
        if (m_scaled)
            d->scale_denom = static_cast<unsigned>(
                JpgScaleDenominator(d->image_width, d->image_height, m_targetWidth, m_targetHeight));
        // Blue, green, red is the byte order of the image's own pixels, so rows can be decoded in
        // place without a conversion.
        if (d->num_components == 3 && d->out_color_space == JCS_RGB)
            d->out_color_space = JCS_EXT_BGR;
        // Works out the scaled output size without starting, so that an oversized picture is
        // refused before the costly steps.
        jpeg_calc_output_dimensions(d);
        const bool grey = d->out_color_space == JCS_GRAYSCALE;
        if (!ImageSizeFits(d->output_width, d->output_height, grey ? 1 : 3))
            JpgFail(reinterpret_cast<j_common_ptr>(d), FMT_NO_MEMORY);

        jpeg_start_decompress(d);
        // Multi-scan files have taken in all their data by now (so a file
        // without a picture is refused before the image is made); single-scan
        // files find its end while their rows are read.
        JDIMENSION rowsWithData = RowsWithData(d, m_error);
        m_grayscale = d->out_color_space == JCS_GRAYSCALE ? 1 : 0;
        m_width = static_cast<int>(d->output_width);
        m_height = static_cast<int>(d->output_height);
        // Direct rows have the image's own layout. CMYK goes through StoreRows; output of any
        // other kind is decoded and passed over, leaving the image as created.
        const bool direct = (m_grayscale && d->output_components == 1) ||
                            (d->out_color_space == JCS_EXT_BGR && d->output_components == 3);
        const bool cmyk = d->out_color_space == JCS_CMYK && d->output_components == 4;
        JSAMPARRAY samples = nullptr;
        if (!direct) {
            samples = (*d->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(d), JPOOL_IMAGE,
                                              d->output_width * static_cast<JDIMENSION>(d->output_components),
                                              kSampleRows);
            if (samples == nullptr)
                JpgFail(reinterpret_cast<j_common_ptr>(d), FMT_NO_MEMORY);
        }
        RGBQUAD grey256[256];
        C_Image::GetGreyPalette(grey256);
        if (!image.Create(m_width, m_height, !m_grayscale, m_grayscale ? grey256 : nullptr,
                          m_grayscale ? 256 : 0))
            JpgFail(reinterpret_cast<j_common_ptr>(d), FMT_NO_MEMORY);
        const int stride = image.GetRowBytes();
        BYTE* target = image.GetPixelAddress(0, 0);
        while (d->output_scanline < rowsWithData) {
            if (direct) {
                // Rows go straight into the image, top row first.
                JSAMPROW rows[kSampleRows];
                // The last batch is cut to the rows that remain, because row pointers beyond the
                // bottom row would point outside the pixel memory.
                const JDIMENSION left = d->output_height - d->output_scanline;
                const int want = static_cast<int>(std::min<JDIMENSION>(left, kSampleRows));
                for (int r = 0; r < want; ++r)
                    rows[r] = target - static_cast<std::ptrdiff_t>(r) * stride;
                // The library may deliver fewer rows than requested, so target moves by the number
                // it returned.
                const int got = static_cast<int>(jpeg_read_scanlines(d, rows, static_cast<JDIMENSION>(want)));
                target -= static_cast<std::ptrdiff_t>(got) * stride;
            } else {
                const int got = static_cast<int>(jpeg_read_scanlines(d, samples, kSampleRows));
                if (cmyk)
                    StoreRows(samples, got, target, stride);
                else
                    target -= static_cast<std::ptrdiff_t>(got) * stride;  // left as created
            }
            // Reading may have just met the end of the data, so the limit is worked out again
            // after each batch; otherwise the loop would go on decoding rows that are only fill.
            rowsWithData = RowsWithData(d, m_error);
        }
        if (exif != nullptr)
            KeepExif(*exif);
        // Finishing with rows still unread is an error in the library, so a picture that stopped
        // early is filled and its object simply destroyed.
        if (d->output_scanline < d->output_height)
            FillMissingRows(target, stride, direct, cmyk, samples);
        else
            jpeg_finish_decompress(d);
        jpeg_destroy_decompress(d);
    }
    return result;
}

int C_JpgFormat::Read(CFile& file, C_Image& image) {
    AttachFile(file);
    return RunEntry(
        [&] {
            m_image = &image;
            m_grayscale = 0;
            // The start is the current position, not the beginning of the file, which lets
            // ReadEmbedded decode a picture from the middle of one. The probe consumes bytes,
            // hence the seek back.
            const ULONGLONG start = GetPosition();
            int code = ProbeCore(nullptr, nullptr);
            if (code == FMT_OK) {
                Seek(static_cast<LONGLONG>(start), CFile::begin);
                m_scaled = 0;
                code = ReadCore(image);
            }
            if (code != FMT_OK)
                RaiseFormatError(code);
        },
        true);
}

int C_JpgFormat::ReadScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                            int& outHeight) {
    AttachFile(file);
    return RunEntry(
        [&] {
            m_image = &image;
            m_grayscale = 0;
            const ULONGLONG start = GetPosition();
            // The caller gets the full size from the probe; ReadCore later replaces the members
            // with the reduced size.
            int code = ProbeCore(&outWidth, &outHeight);
            if (code == FMT_OK) {
                Seek(static_cast<LONGLONG>(start), CFile::begin);
                m_scaled = 1;
                m_targetWidth = width;
                m_targetHeight = height;
                code = ReadCore(image);
                // Cleared on failure too, because ReadCore returns its code instead of throwing
                // library errors.
                m_scaled = 0;
            }
            if (code != FMT_OK)
                RaiseFormatError(code);
            // The library reduces only by 2, 4 or 8 here, so the remaining step down to the box is
            // done on the decoded image.
            ShrinkImageToFit(image, width, height);
        },
        true);
}

// ---- write ----------------------------------------------------------------

int C_JpgFormat::WriteCore(C_Image& image) {
    PrepareTempSettings();
    int result = FMT_OK;
    int width = 0;
    int height = 0;
    image.GetSize(width, height);
    C_ExifInfo* exif = m_keepExif ? OwnerExif() : nullptr;
    m_compressor.err = JpgInitErrorManager(&m_error);
    if (setjmp(m_error.jump) != 0) {
        jpeg_destroy_compress(&m_compressor);
        result = m_error.code;
    } else {
        j_compress_ptr c = &m_compressor;
        jpeg_create_compress(c);
        InitJpegMemory(reinterpret_cast<j_common_ptr>(c));
        SetDestination(c, this);
        c->image_width = static_cast<JDIMENSION>(width);
        c->image_height = static_cast<JDIMENSION>(height);
        // The input is always three bytes a pixel, even for greyscale output, where the library
        // does the conversion.
        c->input_components = 3;
        c->in_color_space = JCS_EXT_BGR;
        // The defaults depend on the input colour space, and they choose an output colour space
        // that the next call may replace, so this order matters.
        jpeg_set_defaults(c);
        jpeg_set_colorspace(c, m_grayscale ? JCS_GRAYSCALE : JCS_YCbCr);

        const bool direct = image.Is24Bit();
        const RGBQUAD* table = direct ? nullptr : image.GetPalette();
        const int colors = direct ? 0 : image.GetColorCount();
        JSAMPARRAY sample = nullptr;
        if (!direct) {
            sample = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                             static_cast<JDIMENSION>(width) * 3, 1);
            if (sample == nullptr)
                JpgFail(reinterpret_cast<j_common_ptr>(c), FMT_NO_MEMORY);
        }
        // The library pulls the quality into 1 to 100. FALSE lets quantizer steps exceed 255 at
        // low quality instead of clipping them to the baseline range.
        jpeg_set_quality(c, m_quality, FALSE);
        c->optimize_coding = m_optimize ? TRUE : FALSE;
        c->smoothing_factor = 0;
        c->density_unit = m_resolutionUnit == kUnitInch ? 1 : 2;
        // Rounded to the nearest whole number: 299.6 becomes 300. One resolution serves both
        // directions.
        c->X_density = static_cast<UINT16>(static_cast<unsigned>(m_resolution + 0.5));
        c->Y_density = c->X_density;
        // The scan script depends on the number of components, so it is built after the colour
        // space has been set.
        if (m_progressive)
            jpeg_simple_progression(c);
        jpeg_start_compress(c, TRUE);

        if (exif != nullptr && exif->HasTags() && exif->GetRawBlock().GetSize() > 0) {
            // A block too large for one marker fails the whole write; it is neither split nor
            // dropped. Markers must be written after the start and before the first row.
            if (exif->GetRawBlock().GetSize() > kMaxExifMarker)
                JpgFail(reinterpret_cast<j_common_ptr>(c), FMT_NOT_RECOGNIZED);
            jpeg_write_marker(c, JPEG_APP0 + 1, exif->GetRawBlock().GetData(), exif->GetRawBlock().GetSize());
        }

        const int stride = image.GetRowBytes();
        BYTE* source = image.GetPixelAddress(0, 0);
        while (c->next_scanline < c->image_height) {
            JSAMPROW row = source;
            if (!direct) {
                // Palette images through their colour table (indices past it are black).
                BYTE* out = sample[0];
                for (int x = 0; x < width; ++x, out += 3) {
                    const BYTE index = source[x];
                    if (index < colors) {
                        out[0] = table[index].rgbBlue;
                        out[1] = table[index].rgbGreen;
                        out[2] = table[index].rgbRed;
                    } else {
                        out[0] = out[1] = out[2] = 0;
                    }
                }
                row = sample[0];
            }
            jpeg_write_scanlines(c, &row, 1);
            source -= stride;
        }
        jpeg_finish_compress(c);
        jpeg_destroy_compress(c);
    }
    return result;
}

int C_JpgFormat::Write(CFile& file, C_Image& image) {
    AttachFile(file);
    return RunWriteEntry([&] {
        m_image = &image;
        // Checked before WriteCore, which takes the size, the row length and the pixel address
        // from the image.
        if (!image.IsValid())
            RaiseFormatError(FMT_NO_MEMORY);
        const int code = WriteCore(image);
        if (code != FMT_OK)
            RaiseFormatError(code);
    });
}

// ---- embedded blocks ------------------------------------------------------

int C_JpgFormat::WriteEmbedded(CFile& file, C_Image& image, int quality, int grayscale, DWORD dataSize,
                               const BYTE* data) {
    // An embedded block is a 32-bit word with the absolute file position of the block's end,
    // followed by the JPEG data. With the word at 1000 and 500 bytes of data, it holds 1504.
    // Ready-made data is copied as it is; otherwise the image is encoded.
    AttachFile(file);
    if (data != nullptr && dataSize > 0) {
        return RunWriteEntry([&] {
            const ULONGLONG start = GetPosition();
            // Reserves the four bytes; the real value is known only after the data and is then
            // written over this one.
            WriteDword(static_cast<DWORD>(start));
            WriteBytes(data, dataSize);
            const ULONGLONG end = GetPosition();
            // The word has 32 bits, so a block ending beyond that range cannot be described.
            if (end > 0xFFFFFFFFu)
                RaiseFormatError(FMT_WRITE_ERROR);
            Seek(static_cast<LONGLONG>(start), CFile::begin);
            WriteDword(static_cast<DWORD>(end));
            Seek(static_cast<LONGLONG>(end), CFile::begin);
        });
    }
    // These settings stay in the object after the call, so a later Write uses them unless
    // SetOptions is called again.
    m_progressive = 0;
    m_optimize = 0;
    m_keepExif = 0;
    m_quality = quality;
    m_grayscale = grayscale;
    ULONGLONG start = 0;
    // Write runs an entry of its own, so the length word is written in one entry before it and
    // completed in another after it.
    int result = RunWriteEntry([&] {
        start = GetPosition();
        WriteDword(static_cast<DWORD>(start));
    });
    if (result != FMT_OK)
        return result;
    result = Write(file, image);
    if (result != FMT_OK)
        return result;
    return RunWriteEntry([&] {
        const ULONGLONG end = GetPosition();
        if (end > 0xFFFFFFFFu)
            RaiseFormatError(FMT_WRITE_ERROR);
        Seek(static_cast<LONGLONG>(start), CFile::begin);
        WriteDword(static_cast<DWORD>(end));
        // Leaves the file behind the block, ready for whatever follows.
        Seek(static_cast<LONGLONG>(end), CFile::begin);
    });
}

// Decodes the block at the current position and, if both pointers are given, also returns its raw
// bytes. On success the caller owns them, as memory from AllocPages; if a later step fails they
// are freed and the pointer is nulled. If the picture itself does not decode, neither output is
// touched.
int C_JpgFormat::ReadEmbedded(CFile& file, C_Image& image, DWORD* size, BYTE** bytes) {
    AttachFile(file);
    DWORD end = 0;
    ULONGLONG start = 0;
    int result = RunEntry([&] {
        end = ReadDword();
        start = GetPosition();
        // The stored end must lie inside the file, behind the length word.
        if (end < start || end > GetLength())
            RaiseFormatError(FMT_READ_ERROR);
    });
    if (result != FMT_OK)
        return result;
    result = Read(file, image);
    BYTE* block = nullptr;
    if (result == FMT_OK && size != nullptr && bytes != nullptr) {
        // The start was taken behind the length word, so this is the data alone: 1504 - 1004 = 500
        // in the example of WriteEmbedded.
        const DWORD length = static_cast<DWORD>(end - start);
        *size = length;
        // An empty block still asks for one byte, so that it is not taken for a failed allocation.
        block = static_cast<BYTE*>(AllocPages(length == 0 ? 1 : length));
        if (block == nullptr) {
            result = FMT_NO_MEMORY;
        } else {
            result = RunEntry([&] {
                Seek(static_cast<LONGLONG>(start), CFile::begin);
                ReadBytes(block, length);
            });
        }
        *bytes = block;
    }
    // The decoder reads in large bites and may stop well before or beyond the block's end, so the
    // position is set explicitly for the next reader.
    if (result == FMT_OK)
        result = RunEntry([&] { Seek(static_cast<LONGLONG>(end), CFile::begin); });
    if (result != FMT_OK && block != nullptr) {
        FreePages(block);
        *bytes = nullptr;
    }
    // The out-of-memory result above arises outside any entry, so the last result is stored by
    // hand.
    m_lastResult = result;
    return result;
}
