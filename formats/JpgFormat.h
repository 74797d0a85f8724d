#pragma once
// C_JpgFormat (type 3, ".jpg"): baseline and progressive JPEG through the
// system's libjpeg (6b interface, B,G,R rows through its extended colour
// spaces). Reads greyscale, colour and inverted-Adobe CMYK/YCCK files, whole
// or scaled by 1/2, 1/4 or 1/8 for a box; writes colour or greyscale files
// with the options of JpgOptions. A read keeps the file's first APP1 block
// (Exif) in the owning layered image's Exif information, and a write can
// store it back right after the JFIF header. WriteEmbedded and ReadEmbedded
// store a JPEG stream (or the caller's bytes) as a block inside another file:
// a u32 absolute end position followed by the payload.
//
// Library errors end an entry through the library's documented
// setjmp/longjmp recovery: every fatal libjpeg error gives 42101, a failing
// file read 42103, a failing write 42104. The decompressor and compressor
// live only inside one call. Not shared between threads.
//
// Damaged files: a read refuses (42101), before the image is made, a file
// too short to hold the picture its header claims even at the best
// compression the coding allows (JpgMinimumDataBytes). When the coded data
// ends before the picture is complete, decoding stops there: if not even the
// first band of rows (one row of MCUs) of a picture of several bands was in
// the data the file is refused (42101); otherwise the picture opens with the
// rows past the end in the library's mid-grey fill, written without decoding
// them.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "formats/ImageFormat.h"
#include "formats/JpgOptions.h"

#ifndef JCS_EXTENSIONS
#error "libjpeg with extended colour spaces (libjpeg-turbo) is required"
#endif

class C_ExifInfo;

// libjpeg's error manager with the jump back to the entry and the result code
// that the jump carries. A decompressor's warnings also note where its coded
// data ran out for good (endScan 0 while it has not): the scan number and the
// row of MCUs being decoded at that moment.
struct JpgErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code;
    int endScan;
    JDIMENSION endRow;
};

// Fills the standard error manager and replaces error_exit (jump with 42101),
// output_message (silent) and emit_message (notes the end of the data).
// Returns &manager->pub for cinfo->err.
jpeg_error_mgr* JpgInitErrorManager(JpgErrorManager* manager);
// Ends the operation: jumps back to the entry with the code.
[[noreturn]] void JpgFail(j_common_ptr cinfo, int code);
// A source manager reading through the file (or, when file is null, the
// stdio stream) in 4096-byte blocks from libjpeg's permanent pool.
void JpgSetSource(j_decompress_ptr cinfo, CFile* file, std::FILE* stream);
// Bytes of the input that the library has not consumed yet (buffered and
// still in the file), for the source of JpgSetSource; UINT64_MAX when the
// file cannot tell.
std::uint64_t JpgBytesLeft(j_decompress_ptr cinfo);
// After jpeg_read_header: the fewest bytes any valid coding of the frame
// takes (0 for arithmetic coding, which has no such floor). A file with
// fewer bytes left cannot hold the picture it claims.
std::uint64_t JpgMinimumDataBytes(j_decompress_ptr cinfo);
// Limits progressive files to a sane number of scans (so a crafted file
// cannot make decoding take forever).
void JpgSetScanLimit(j_decompress_ptr cinfo);
constexpr int kJpgMaxScans = 1000;
// The decoding scale 1/n of a scaled read: with r the larger of the two
// ratios image / box, n is 8 when r > 8, 4 when r > 4, 2 when r > 2, else 1.
int JpgScaleDenominator(unsigned imageWidth, unsigned imageHeight, int boxWidth, int boxHeight);

class C_JpgFormat : public C_ImageFormat {
public:
    C_JpgFormat() = default;
    ~C_JpgFormat() override = default;

    int GetType() override { return FORMAT_JPG; }
    int Probe(CFile& file, int& width, int& height) override;
    int Read(CFile& file, C_Image& image) override;
    // Decodes at 1/2, 1/4 or 1/8 so that the image still covers the box, then
    // shrinks it into the box; the outputs get the full size.
    int ReadScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                   int& outHeight) override;
    int Write(CFile& file, C_Image& image) override;
    int GetLastResult() override { return m_lastResult; }

    void SetOptions(const JpgOptions& options);
    void GetOptions(JpgOptions& options) const;
    // After a read: whether the decoded image is greyscale.
    bool IsGrayscale() const { return m_grayscale != 0; }

    // Writes one embedded block at the file's position: the data when given,
    // else the image as a baseline JPEG of that quality and greyness.
    int WriteEmbedded(CFile& file, C_Image& image, int quality, int grayscale, DWORD dataSize,
                      const BYTE* data);
    // Reads one embedded block at the file's position into the image; with
    // both outputs also the payload (page-allocated, FreePages to release).
    // The block's end must lie inside the file (else 42103).
    int ReadEmbedded(CFile& file, C_Image& image, DWORD* size, BYTE** bytes);

private:
    // The owner's Exif information (GetExifInfo), or null without an owner:
    // a read then keeps no Exif block and a write stores none.
    C_ExifInfo* OwnerExif() const;
    int ProbeCore(int* outWidth, int* outHeight);
    int ReadCore(C_Image& image);
    int WriteCore(C_Image& image);
    void StoreRows(JSAMPARRAY rows, int count, BYTE*& target, int stride);
    void FillMissingRows(BYTE* target, int stride, bool direct, bool cmyk, JSAMPARRAY samples);
    void KeepExif(C_ExifInfo& target);

    // Made with the saved options' defaults.
    int m_quality = JpgOptions{}.quality;
    int m_grayscale = JpgOptions{}.grayscale;
    int m_progressive = JpgOptions{}.progressive;
    int m_optimize = JpgOptions{}.optimize;
    int m_keepExif = JpgOptions{}.keepExif;
    JpgErrorManager m_error = {};
    jpeg_decompress_struct m_decompressor = {};
    jpeg_compress_struct m_compressor = {};
    int m_scaled = 0;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
};
