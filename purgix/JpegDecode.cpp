/*
 * Decodes a JPEG picture from memory into a DibImage through libjpeg, with custom error and source
 * managers plugged into the library. The entry point clears the image, sets up temporary storage
 * and the error manager, then hands over to Decode, which reads the header, picks the output
 * format, checks the size and copies the rows in batches. A fatal library error at any point in
 * Decode jumps back to its start, where the library object is destroyed and the image cleared. The
 * Decoder must therefore outlive that call, and the error manager must be set before the library
 * object is created.
 */
#include "purgix/JpegDecode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "browser/exif/MemBuffer.h"
#include "formats/JpegMemory.h"
#include "platform/Path.h"
#include "purgix/DibImage.h"

namespace {

constexpr std::size_t kInputBlock = 4096;
constexpr int kRowsPerRead = 16;

// The library's error manager with its fatal exit jumping back to the decoder
// and its messages silenced.
struct JpegErrors {
    // Must stay the first member: the library knows only this part, and ErrorExit casts its
    // address back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The library requires that this function does not return. The jump runs no destructors, so code
// between setjmp and a library call must not hold objects that need them.
void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void OutputMessage(j_common_ptr) {}

// The library's source manager over a MemBuffer.
struct JpegMemorySource {
    // First member for the same reason as in JpegErrors: cinfo->src points here and is cast back
    // to the whole source.
    jpeg_source_mgr manager;
    const MemBuffer* buffer;
    std::uint32_t position;
    JOCTET* block;
    bool startOfFile;

    static void InitSource(j_decompress_ptr cinfo) {
        reinterpret_cast<JpegMemorySource*>(cinfo->src)->startOfFile = true;
    }

    // Called by the library when its input runs out. It refills the block from the buffer and
    // always supplies at least two bytes, since returning TRUE promises new data.
    static boolean FillInputBuffer(j_decompress_ptr cinfo) {
        auto* source = reinterpret_cast<JpegMemorySource*>(cinfo->src);
        const std::uint32_t size = source->buffer->GetSize();
        // The comparison keeps the unsigned subtraction from wrapping when the position is past
        // the end.
        const std::uint32_t left = source->position < size ? size - source->position : 0;
        std::uint32_t n = std::min<std::uint32_t>(kInputBlock, left);
        if (n > 0 && source->buffer->ReadAt(source->position, n, source->block) != 0)
            n = 0;
        if (n == 0) {
            // No data at the very start is a fatal error, and ERREXIT does not come back. Later on
            // it is only a warning, and decoding continues with the fake marker.
            if (source->startOfFile)
                ERREXIT(cinfo, JERR_INPUT_EMPTY);
            WARNMS(cinfo, JWRN_JPEG_EOF);
            // A fake end-of-image marker: the decoder fills the rest.
            source->block[0] = 0xFF;
            source->block[1] = JPEG_EOI;
            n = 2;
        }
        source->startOfFile = false;
        source->manager.next_input_byte = source->block;
        source->manager.bytes_in_buffer = n;
        return TRUE;
    }

    // Skips through the same fill function, so that skipping past the end
    // meets the fake end marker.
    static void SkipInputData(j_decompress_ptr cinfo, long count) {
        if (count <= 0)
            return;
        jpeg_source_mgr* manager = cinfo->src;
        // With 100 bytes buffered and a skip of 5000, 4900 remain; a full refill of 4096 leaves
        // 804, and after the next full refill the pointer moves on by 804. Each refill discards
        // what was still buffered.
        while (count > long(manager->bytes_in_buffer)) {
            count -= long(manager->bytes_in_buffer);
            FillInputBuffer(cinfo);
        }
        manager->next_input_byte += count;
        manager->bytes_in_buffer -= std::size_t(count);
    }

    static void TermSource(j_decompress_ptr) {}
};

void SetMemorySource(j_decompress_ptr cinfo, const MemBuffer* buffer) {
    // The permanent pool belongs to the library object, so jpeg_destroy_decompress frees the
    // source and its block on every exit path.
    auto* source = static_cast<JpegMemorySource*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    source->block = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kInputBlock));
    source->manager.init_source = JpegMemorySource::InitSource;
    source->manager.fill_input_buffer = JpegMemorySource::FillInputBuffer;
    source->manager.skip_input_data = JpegMemorySource::SkipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = JpegMemorySource::TermSource;
    // An empty buffer makes the library call FillInputBuffer at its first read.
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    source->buffer = buffer;
    source->position = 0;
    source->startOfFile = true;
    cinfo->src = &source->manager;
}

// Copies decoded lines into the image from the given top row down; colour
// lines come from the library in blue, green, red order already.
void JpegCopyRows(DibImage& image, JSAMPARRAY lines, int count, int firstRow, int rowBytes) {
    // The address is asked for row by row, so the image's own row order and padding stay its
    // concern. Only rowBytes are copied, for example 15 for a colour row 5 pixels wide.
    for (int i = 0; i < count; ++i)
        std::memcpy(image.PixelAddress(0, firstRow + i), lines[i], std::size_t(rowBytes));
}

// Everything that lives across the jump back is held here, never in locals
// of the function that calls setjmp.
struct Decoder {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
};

bool Decode(Decoder& d, const MemBuffer* jpeg, DibImage& image) {
    // Must come before the first library call, because any of them may end in ErrorExit. The
    // direct return gives 0; a jump arrives here again with 1.
    if (setjmp(d.errors.jump) != 0) {
        jpeg_destroy_decompress(&d.cinfo);
        image.Clear();
        return false;
    }
    // Creation zeroes the struct except for the error manager pointer and client data, so the
    // source can be attached only afterwards.
    jpeg_create_decompress(&d.cinfo);
    InitJpegMemory(reinterpret_cast<j_common_ptr>(&d.cinfo));
    SetMemorySource(&d.cinfo, jpeg);
    jpeg_read_header(&d.cinfo, TRUE);
    // These settings must follow jpeg_read_header, which fills in defaults, and precede
    // jpeg_start_decompress, which acts on them.
    d.cinfo.do_fancy_upsampling = TRUE;
    d.cinfo.dct_method = JDCT_IFAST;
    d.cinfo.quantize_colors = FALSE;
    d.cinfo.scale_num = 1;
    d.cinfo.scale_denom = 1;
    d.cinfo.out_color_space = d.cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_EXT_BGR;
    // A picture too large to make is refused before the library sizes its buffers for it.
    jpeg_calc_output_dimensions(&d.cinfo);
    // At 24 bits, the pixels of a 30000 x 30000 picture alone take 2,700,000,000 bytes, more than
    // INT32_MAX (2,147,483,647).
    if (DibImage::ImageBytes(d.cinfo.out_color_components == 1 ? 8 : 24, int(d.cinfo.output_width),
                             int(d.cinfo.output_height)) > INT32_MAX) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    jpeg_start_decompress(&d.cinfo);
    const int width = int(d.cinfo.output_width);
    const int height = int(d.cinfo.output_height);
    const bool grey = d.cinfo.output_components == 1;
    if (!(grey ? image.CreateGrey(width, height) : image.Create(width, height, 24))) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    const int rowBytes = width * d.cinfo.output_components;
    // Image pool memory is released with the decompression, so no path frees these rows
    // explicitly.
    JSAMPARRAY lines = (*d.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.cinfo), JPOOL_IMAGE,
                                                    JDIMENSION(rowBytes), kRowsPerRead);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        // Taken before the read because jpeg_read_scanlines advances output_scanline. It may
        // return fewer than 16 rows, so the returned count decides how many are copied.
        const int top = int(d.cinfo.output_scanline);
        const int read = int(jpeg_read_scanlines(&d.cinfo, lines, kRowsPerRead));
        JpegCopyRows(image, lines, read, top, rowBytes);
    }
    jpeg_finish_decompress(&d.cinfo);
    jpeg_destroy_decompress(&d.cinfo);
    return true;
}

}  // namespace

bool DecodeJpegToDib(const MemBuffer* jpeg, DibImage* image) {
    // Clearing comes before the buffer check, so a missing buffer also leaves the image empty.
    if (image != nullptr)
        image->Clear();
    if (jpeg == nullptr || image == nullptr)
        return false;
    std::string folder;
    GetTempFolder(folder);
    SetJpegTempFolder(folder);
    AllowJpegTempFiles(1);
    Decoder decoder;
    // jpeg_std_error fills in every handler, so the two replacements have to be assigned after it.
    decoder.cinfo.err = jpeg_std_error(&decoder.errors.manager);
    decoder.errors.manager.error_exit = ErrorExit;
    decoder.errors.manager.output_message = OutputMessage;
    return Decode(decoder, jpeg, *image);
}
