// qv_open <file>: opens one picture the way the program does (the format
// registry probes the file, the chosen format reads it into a C_Image) and
// exits; 0 when a picture came out. Timed and measured as a whole process
// (through qv_peak) by qv_jpeg_open_bench and qv_png_bench beside
// qv_open_peer.

#include <cstdio>

#include "formats/FormatRegistry.h"
#include "image/Image.h"
#include "platform/File.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_open <file>\n");
        return 2;
    }
    InitDibLayout();
    CFile file;
    int result = FMT_OK;
    int width = 0, height = 0;
    std::unique_ptr<C_ImageFormat> format =
        C_FormatRegistry::Instance().OpenFile(argv[1], file, result, width, height);
    if (!format) {
        std::fprintf(stderr, "qv_open: not opened (%d)\n", result);
        return 1;
    }
    // The probe has moved on; the read starts at the top, as the document's does.
    file.Seek(0, CFile::begin);
    C_Image image;
    result = format->Read(file, image);
    format->CloseFile(file);
    if (result != FMT_OK || !image.IsValid()) {
        std::fprintf(stderr, "qv_open: not read (%d)\n", result);
        return 1;
    }
    return 0;
}
