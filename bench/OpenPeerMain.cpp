// qv_open_peer jpeg|png <file>: the plain library doing the work of qv_open on
// the same file, so that the two processes can be set side by side: the whole
// picture decoded into one buffer kept in memory until the end, B,G,R rows
// padded to four bytes. JPEG: libjpeg-turbo with our reader's settings (fast
// integer transform, fancy upsampling); PNG: libpng's simplified API. Exits 0
// when the picture came out, 2 on a usage error (a run without arguments
// measures the bare process).

// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace {

// A library error ends the process: the bench only asks whether the picture came out.
void JpegFail(j_common_ptr common) {
    (*common->err->output_message)(common);
    std::exit(1);
}

bool DecodeJpeg(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr)
        return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr error;
    d.err = jpeg_std_error(&error);
    error.error_exit = JpegFail;
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, in);
    jpeg_read_header(&d, TRUE);
    d.dct_method = JDCT_IFAST;
    d.do_fancy_upsampling = TRUE;
    if (d.num_components == 3)
        d.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&d);
    const std::size_t stride = (std::size_t(d.output_width) * d.output_components + 3) & ~std::size_t(3);
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[stride * d.output_height]);
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION want =
            d.output_height - d.output_scanline < 16 ? d.output_height - d.output_scanline : 16;
        for (JDIMENSION r = 0; r < want; ++r)
            rows[r] = pixels.get() + (d.output_scanline + r) * stride;
        jpeg_read_scanlines(&d, rows, want);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(in);
    return true;
}

bool DecodePng(const char* path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return false;
    image.format = PNG_FORMAT_BGR;
    const png_int_32 stride = (PNG_IMAGE_ROW_STRIDE(image) + 3) & ~3;
    std::unique_ptr<png_byte[]> pixels(new png_byte[std::size_t(stride) * image.height]);
    const bool ok = png_image_finish_read(&image, nullptr, pixels.get(), stride, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "jpeg") != 0 && std::strcmp(argv[1], "png") != 0)) {
        std::fprintf(stderr, "usage: qv_open_peer jpeg|png <file>\n");
        return 2;
    }
    const bool ok = std::strcmp(argv[1], "jpeg") == 0 ? DecodeJpeg(argv[2]) : DecodePng(argv[2]);
    if (!ok) {
        std::fprintf(stderr, "qv_open_peer: not read\n");
        return 1;
    }
    return 0;
}
