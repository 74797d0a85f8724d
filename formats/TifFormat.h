#pragma once
// C_TifFormat (type 9, ".tif"): TIFF through libtiff. Recognises a file by
// its own scan of the first directory; reads the first image (strips or
// tiles; 1-, 4- and 8-bit palette or grey, 8-bit RGB with further samples
// dropped, JPEG-compressed YCbCr converted to RGB by libtiff); writes
// uncompressed, PackBits or LZW files of 1, 4 or 8 bits with a palette or
// grey ramp, or 24-bit RGB, one row a strip.
//
// libtiff reads and writes through the caller's CFile. Its error and warning
// reports go to handlers of each open file (never the process-wide ones), so
// other threads may read and write other files at the same time; one object
// serves one thread. Layouts the reader does not handle (other photometrics,
// separate sample planes, two samples, depths other than 1, 4 and 8) give
// FMT_UNSUPPORTED. Every row written and the final flush are checked; a
// failure is FMT_WRITE_ERROR and the file does not replace its target.

#include "formats/ImageFormat.h"
#include "formats/TifOptions.h"

struct tiff;

class C_TifFormat : public C_ImageFormat {
public:
    C_TifFormat() = default;
    ~C_TifFormat() override;

    int GetType() override { return FORMAT_TIF; }
    int Probe(CFile& file, int& width, int& height) override;
    int Read(CFile& file, C_Image& image) override;
    int Write(CFile& file, C_Image& image) override;
    int GetLastResult() override { return m_lastResult; }

    void SetOptions(const TifOptions& options) { m_compression = options.compression; }

    // Per-open state that libtiff's callbacks see (TifFormat.cpp).
    struct Client;

private:
    void ProbeCore(int& width, int& height);
    void ReadImage(C_Image& image, Client& client);
    void ConvertRow(BYTE* destination, const BYTE* source, int pixels) const;
    void WriteImage(C_Image& image, Client& client);
    void CloseTiff();

    WORD m_samplesPerPixel = 0;
    WORD m_bitsPerSample = 0;
    WORD m_photometric = 0;
    int m_littleEndian = 1;
    int m_compression = TifOptions{}.compression;
    tiff* m_tiff = nullptr;
};
