/*
 * Compresses a top-down pixel buffer to a JPEG in memory with libjpeg and returns the finished
 * bytes.
 */
#include "purgix/tools/JpegPicture.h"

#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include <cstdlib>

std::vector<BYTE> EncodeBgrJpeg(int width, int height, const BYTE* pixels, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);  // an error ends the program: these are build and test tools
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    // Set before jpeg_set_defaults, which derives the file's colour space from it.
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes a non-const row but only reads it.
        JSAMPROW row = const_cast<BYTE*>(pixels) + static_cast<std::size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<BYTE> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress leaves the buffer that jpeg_mem_dest allocated to the caller, hence
    // the copy above and this free.
    std::free(out);
    return bytes;
}
