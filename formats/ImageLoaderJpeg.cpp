// The loader's JPEG reader: libjpeg scaled down to the preview box, rows
// stored as they arrive, the first APP1 block kept as Exif information.

#include <algorithm>
#include <cstring>
#include <memory>

#include "browser/exif/ExifInfo.h"
#include "common/Sizes.h"
#include "formats/ImageLoader.h"
#include "formats/JpegMemory.h"
#include "formats/JpgFormat.h"

namespace loader_jpeg {

constexpr int kSampleRows = 16;
constexpr std::uint32_t kExifGrowStep = 1000;
constexpr unsigned kMarkerLimit = 0xFFFF;

// The progress monitor ends a decode that a newer request made stale (a
// progressive file is read whole inside jpeg_start_decompress) and bounds the
// number of scans.
struct QuickProgress {
    jpeg_progress_mgr pub;
    const C_ImageLoader* loader;
};

// Everything libjpeg touches lives here, outside the frames a jump unwinds.
struct QuickDecoder {
    jpeg_decompress_struct d;
    JpgErrorManager error;
    QuickProgress progress;
};

}  // namespace loader_jpeg

bool C_ImageLoader::IsAbortPending() const {
    return m_requestsWhileBusy.load(std::memory_order_acquire) != 0 ||
           m_stop.load(std::memory_order_acquire) != 0;
}

int C_ImageLoader::JpegScaleDenominator(int imageWidth, int imageHeight, int boxWidth, int boxHeight) {
    int fittedWidth = imageWidth, fittedHeight = imageHeight;
    ShrinkToFit(fittedWidth, fittedHeight, std::max(boxWidth, 1), std::max(boxHeight, 1));
    fittedWidth = std::max(fittedWidth, 1);
    fittedHeight = std::max(fittedHeight, 1);
    const double r = std::max(static_cast<double>(imageWidth) / fittedWidth,
                              static_cast<double>(imageHeight) / fittedHeight);
    return r > 8 ? 8 : r > 4 ? 4 : r > 2 ? 2 : 1;
}

// Only trivially destructible state lives between the setjmp and a jump back;
// CheckAbort's throw leaves from this frame, never from inside libjpeg.
void C_ImageLoader::DecodeQuickJpeg(loader_jpeg::QuickDecoder& q) {
    using namespace loader_jpeg;
    j_decompress_ptr d = &q.d;
    if (setjmp(q.error.jump) != 0)
        return;
    jpeg_create_decompress(d);
    InitJpegMemory(reinterpret_cast<j_common_ptr>(d));
    q.progress.pub.progress_monitor = [](j_common_ptr cinfo) {
        auto* progress = reinterpret_cast<QuickProgress*>(cinfo->progress);
        auto* decompressor = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (decompressor->input_scan_number > kJpgMaxScans || progress->loader->IsAbortPending())
            JpgFail(cinfo, FMT_NOT_RECOGNIZED);
    };
    q.progress.loader = this;
    d->progress = &q.progress.pub;
    JpgSetSource(d, nullptr, m_file);
    if (m_loadWantsExif) {
        jpeg_save_markers(d, JPEG_APP0 + 1, kMarkerLimit);
        m_workerExif->Empty();
    }
    jpeg_read_header(d, TRUE);
    // A file too short for the picture its header claims is refused before the picture is made.
    if (JpgBytesLeft(d) < JpgMinimumDataBytes(d))
        return;
    d->dct_method = JDCT_IFAST;
    d->do_fancy_upsampling = FALSE;
    d->quantize_colors = FALSE;
    d->scale_num = 1;
    d->scale_denom = 1;
    if (m_loadScaleToBox != 0)
        d->scale_denom = static_cast<unsigned>(JpegScaleDenominator(static_cast<int>(d->image_width),
                                                                    static_cast<int>(d->image_height),
                                                                    m_loadBoxWidth, m_loadBoxHeight));
    if (d->num_components == 3 && d->out_color_space == JCS_RGB)
        d->out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(d);
    CheckAbort();
    const bool grey = d->out_color_space == JCS_GRAYSCALE && d->output_components == 1;
    const bool color = d->out_color_space == JCS_EXT_BGR && d->output_components == 3;
    const bool cmyk = d->out_color_space == JCS_CMYK && d->output_components == 4;
    if (!grey && !color && !cmyk)
        return;
    RGBQUAD ramp[256];
    for (int i = 0; i < 256; ++i)
        ramp[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    const int width = static_cast<int>(d->output_width), height = static_cast<int>(d->output_height);
    if (!CreatePicture(width, height, grey ? 0 : 1, ramp, grey ? 256 : 0))
        return;
    JSAMPARRAY samples =
        (*d->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(d), JPOOL_IMAGE,
                                d->output_width * static_cast<JDIMENSION>(d->output_components), kSampleRows);
    if (samples == nullptr)
        return;
    while (d->output_scanline < d->output_height) {
        CheckAbort();
        const int first = static_cast<int>(d->output_scanline);
        const int got = static_cast<int>(jpeg_read_scanlines(d, samples, kSampleRows));
        for (int r = 0; r < got; ++r) {
            BYTE* out = RowAddress(0, first + r);
            const JSAMPLE* in = samples[r];
            if (!cmyk) {
                std::memcpy(out, in, std::size_t(width) * (grey ? 1 : 3));
                continue;
            }
            // Inverted Adobe CMYK as the library delivers it.
            for (int x = 0; x < width; ++x, in += 4, out += 3) {
                const unsigned k = in[3];
                out[0] = static_cast<BYTE>(in[2] * k / 255);
                out[1] = static_cast<BYTE>(in[1] * k / 255);
                out[2] = static_cast<BYTE>(in[0] * k / 255);
            }
        }
        m_rowsDone.fetch_add(got, std::memory_order_acq_rel);
        NotifyProgress();
        if (got == 0)
            break;
    }
    // Before jpeg_finish_decompress, which lets the saved markers go. The
    // call makes no library call, so no jump passes its frame.
    if (m_loadWantsExif)
        KeepQuickExif(q.d);
    jpeg_finish_decompress(d);
}

void C_ImageLoader::KeepQuickExif(jpeg_decompress_struct& d) {
    for (jpeg_saved_marker_ptr marker = d.marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1 || marker->data_length == 0 || marker->data == nullptr)
            continue;
        bool kept = false;
        try {
            MemBuffer block(loader_jpeg::kExifGrowStep);
            if (block.Append(marker->data_length, marker->data) == 0 &&
                m_workerExif->Load(m_loadPath.c_str(), &block) != 0)
                kept = true;
        } catch (...) {
            std::lock_guard<std::timed_mutex> lock(m_requestMutex);
            m_exifTarget = nullptr;
            return;
        }
        if (!kept)
            return;
        // Only while this is still the newest request does its target get the information.
        std::lock_guard<std::timed_mutex> lock(m_requestMutex);
        if (m_exifTarget != nullptr && m_requestCount == m_takenCount)
            m_exifTarget->TakeFrom(*m_workerExif);
        return;
    }
}

void C_ImageLoader::ReadQuickJpeg() {
    auto q = std::make_unique<loader_jpeg::QuickDecoder>();
    std::memset(q.get(), 0, sizeof *q);
    q->d.err = JpgInitErrorManager(&q->error);
    try {
        DecodeQuickJpeg(*q);
    } catch (int) {
        // A newer request: the reader ends as on any library error.
    }
    jpeg_destroy_decompress(&q->d);
    CloseFile();
}
