/*
 * Reads one page from an open SANE device into a packed bitmap, and reads and sets the device's
 * mode, source and resolution. ReadSanePage takes the page frame by frame: CheckFrame vets the
 * parameters, ReadFrame collects raw lines, StoreLine turns them into 8-bit samples in a Page, and
 * MakeDib packs the result. The caller starts the first frame; further frames are started here.
 * The option functions look their option up by name on each call, so they keep no state between
 * calls besides the device's own.
 */
#include "platform/twain/SaneScan.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/twain/TwainManager.h"
#include "platform/ui/TwainDialogs.h"

namespace sane_scan {

constexpr std::uint64_t kHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr std::uint64_t kPaletteBytes = 256 * sizeof(RGBQUAD);
// Fills samples before they are read, so rows that a device announces but does not deliver stay
// white.
constexpr BYTE kWhite = 0xFF;

// The page as 8-bit samples, rows top-down, channels interleaved (R, G, B).
struct Page {
    std::int64_t width = 0;
    int channels = 0;
    std::int64_t height = -1;  // -1 until the first frame ends when the device does not know it
    // Has no padding between rows: row y starts at y * width * channels, so row 2 of a 100 pixel
    // colour page starts at 600.
    std::vector<BYTE> samples;
};

SanePageResult Failure(TW_UINT16 condition) {
    return {TWRC_FAILURE, condition, nullptr};
}

// Only for a status other than SANE_STATUS_GOOD, which would end up in the default as an error. A
// cancelled scan is an outcome of its own, not a failure.
SanePageResult FromStatus(SANE_Status status) {
    switch (status) {
        case SANE_STATUS_CANCELLED:
            return {TWRC_CANCEL, TWCC_SUCCESS, nullptr};
        case SANE_STATUS_NO_MEM:
            return Failure(TWCC_LOWMEMORY);
        default:
            return Failure(TWCC_OPERATIONERROR);
    }
}

// The -1 doubles as the test for a frame that is not a single colour band; CheckFrame and
// ReadSanePage both use it that way.
int ChannelOf(SANE_Frame format) {
    switch (format) {
        case SANE_FRAME_RED:
            return 0;
        case SANE_FRAME_GREEN:
            return 1;
        case SANE_FRAME_BLUE:
            return 2;
        default:
            return -1;
    }
}

// One sample of a raw line at the given index: 16-bit samples (native byte
// order) keep their high byte; 1-bit samples are full or none, except grey
// line art where SANE's 1 is black.
BYTE SampleAt(const BYTE* line, std::int64_t index, int depth, bool oneIsBlack) {
    if (depth == 8)
        return line[index];
    if (depth == 16) {
        // Copied bytewise because the sample need not be aligned in the line. 0x1234 becomes 0x12.
        std::uint16_t value;
        std::memcpy(&value, line + index * 2, sizeof value);
        return static_cast<BYTE>(value >> 8);
    }
    // The leftmost pixel is the highest bit: index 10 is bit 5 of byte 1.
    const bool set = ((line[index >> 3] >> (7 - (index & 7))) & 1) != 0;
    return set != oneIsBlack ? 0xFF : 0x00;
}

// The row's samples from a raw line of the frame.
void StoreLine(const BYTE* line, const SANE_Parameters& frame, Page& page, std::int64_t row) {
    // The row must already exist in samples; ReadFrame grows the page or drops the line before it
    // calls this.
    BYTE* out = page.samples.data() + row * page.width * page.channels;
    const int channel = ChannelOf(frame.format);
    if (frame.format == SANE_FRAME_GRAY) {
        for (std::int64_t x = 0; x < page.width; ++x)
            out[x] = SampleAt(line, x, frame.depth, true);
    } else if (frame.format == SANE_FRAME_RGB) {
        // Counts samples, not bytes, so padding at the end of a raw line is never looked at.
        for (std::int64_t i = 0; i < page.width * 3; ++i)
            out[i] = SampleAt(line, i, frame.depth, false);
    } else {
        // A band writes every third sample and leaves the other two alone, so three frames fill
        // the same rows in turn, in whatever order they come.
        for (std::int64_t x = 0; x < page.width; ++x)
            out[x * 3 + channel] = SampleAt(line, x, frame.depth, false);
    }
}

// Checks a frame's parameters against the page so far; the condition code of a mismatch.
TW_UINT16 CheckFrame(const SANE_Parameters& frame, const Page& page, bool first) {
    const bool separate = ChannelOf(frame.format) >= 0;
    if (frame.format != SANE_FRAME_GRAY && frame.format != SANE_FRAME_RGB && !separate)
        return TWCC_OPERATIONERROR;
    if (frame.depth != 1 && frame.depth != 8 && frame.depth != 16)
        return TWCC_OPERATIONERROR;
    // -1 lines means that the device does not know the height yet; it is the only negative value
    // let through.
    if (frame.pixels_per_line <= 0 || frame.lines == 0 || frame.lines < -1 || frame.bytes_per_line <= 0)
        return TWCC_OPERATIONERROR;
    const std::uint64_t perPixel = frame.format == SANE_FRAME_RGB ? 3 : 1;
    // Rounded up to whole bytes: 10 pixels of line art need 2 bytes, 10 RGB pixels at 16 bits need
    // 60. A longer line is fine, but with a shorter one SampleAt would read past the line buffer.
    const std::uint64_t needed =
        (static_cast<std::uint64_t>(frame.pixels_per_line) * perPixel * frame.depth + 7) / 8;
    if (static_cast<std::uint64_t>(frame.bytes_per_line) < needed)
        return TWCC_OPERATIONERROR;
    // Bounds the line buffer that ReadFrame allocates from this number.
    if (static_cast<std::uint64_t>(frame.bytes_per_line) > kTwainMaxDibBytes)
        return TWCC_LOWMEMORY;
    if (first)
        return TWCC_SUCCESS;
    // Only the bands of a three-pass device follow the first frame, each of the page's size.
    if (!separate || page.channels != 3 || frame.pixels_per_line != page.width)
        return TWCC_OPERATIONERROR;
    // A later band may still report -1; ReadFrame then stores no more rows than the page has.
    if (frame.lines != -1 && page.height != -1 && frame.lines != page.height)
        return TWCC_OPERATIONERROR;
    return TWCC_SUCCESS;
}

// Reads one frame's lines until the device reports its end.
SanePageResult ReadFrame(const SaneLibrary& sane, SANE_Handle device, const SANE_Parameters& frame,
                         Page& page) {
    // Holds one raw line. A read may return any part of it, so filled carries over between reads:
    // for a 300 byte line, reads of 200 and 100 bytes store one row, after the second.
    std::vector<BYTE> line(static_cast<std::size_t>(frame.bytes_per_line));
    std::size_t filled = 0;
    std::int64_t row = 0;
    // Settled before the loop, since page.height gets its value only after the last line.
    const bool growing = page.height == -1;  // only the first frame of a page of unknown height
    for (;;) {
        SANE_Int length = 0;
        const SANE_Int room = static_cast<SANE_Int>(line.size() - filled);
        const SANE_Status status = sane.read(device, line.data() + filled, room, &length);
        // The normal end of a frame. A line that is still incomplete is dropped.
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD)
            return FromStatus(status);
        // length moves the write position, so one larger than the room would send the next read
        // past the buffer.
        if (length < 0 || length > room)
            return Failure(TWCC_OPERATIONERROR);
        filled += static_cast<std::size_t>(length);
        if (filled < line.size())
            continue;
        filled = 0;
        if (growing) {
            // Tested for each new row before memory is taken, so a device that never stops sending
            // ends at the size limit.
            if (!TwainPackedDibSize(page.width, row + 1, page.channels))
                return Failure(TWCC_LOWMEMORY);
            try {
                // Rows stored so far are kept, and only the new one is filled with white. Three
                // channels are reserved even when this frame brings just one of them.
                page.samples.resize(static_cast<std::size_t>((row + 1) * page.width * page.channels), kWhite);
            } catch (const std::bad_alloc&) {
                return Failure(TWCC_LOWMEMORY);
            }
        } else if (row >= page.height) {
            continue;  // more lines than announced: not part of the page
        }
        StoreLine(line.data(), frame, page, row);
        ++row;
    }
    if (growing) {
        // Without a single row there is no height to give the page. A page of known height may get
        // fewer rows than announced and still succeeds.
        if (row == 0)
            return Failure(TWCC_OPERATIONERROR);
        page.height = row;
    }
    return {TWRC_XFERDONE, TWCC_SUCCESS, nullptr};
}

// Lays out the header, then for grey the palette, then the rows. The result is null when the size
// is out of range or the allocation fails; otherwise the handle passes to the caller.
TW_HANDLE MakeDib(const Page& page, int dpi) {
    const std::optional<std::uint64_t> size = TwainPackedDibSize(page.width, page.height, page.channels);
    if (!size)
        return nullptr;
    TW_HANDLE handle = TwainAllocHandle(static_cast<std::size_t>(*size));
    if (handle == nullptr)
        return nullptr;
    auto* bytes = static_cast<BYTE*>(TwainLockHandle(handle));
    const int bitCount = page.channels == 1 ? 8 : 24;
    // Rows are padded to four bytes: 10 colour pixels are 240 bits, hence 32 bytes. The formula
    // must stay the same as in TwainPackedDibSize, which sized the allocation.
    const std::uint64_t stride = (static_cast<std::uint64_t>(page.width) * bitCount + 31) / 32 * 4;
    // An inch is 0.0254 metres, so 300 dpi becomes 11811. An unknown resolution of 0 stays 0.
    const LONG perMeter = static_cast<LONG>(std::lround(dpi / 0.0254));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = static_cast<LONG>(page.width);
    header.biHeight = static_cast<LONG>(page.height);
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitCount);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(stride * static_cast<std::uint64_t>(page.height));
    header.biXPelsPerMeter = perMeter;
    header.biYPelsPerMeter = perMeter;
    header.biClrUsed = page.channels == 1 ? 256 : 0;
    std::memcpy(bytes, &header, sizeof header);
    BYTE* bits = bytes + kHeaderBytes;
    if (page.channels == 1) {
        // Entry i is grey level i, so samples can be copied unchanged as palette indexes.
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD grey{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
            std::memcpy(bits + i * sizeof(RGBQUAD), &grey, sizeof grey);
        }
        bits += kPaletteBytes;
    }
    const std::size_t rowSamples = static_cast<std::size_t>(page.width * page.channels);
    for (std::int64_t y = 0; y < page.height; ++y) {
        const BYTE* in = page.samples.data() + y * static_cast<std::int64_t>(rowSamples);
        // A positive biHeight means bottom-up rows: on a page of 3 rows, the top one goes to place
        // 2.
        BYTE* out = bits + static_cast<std::uint64_t>(page.height - 1 - y) * stride;
        if (page.channels == 1) {
            std::memcpy(out, in, rowSamples);
            continue;
        }
        for (std::int64_t x = 0; x < page.width; ++x) {
            // Bitmaps store blue, green, red, so the outer two samples change places.
            out[x * 3] = in[x * 3 + 2];
            out[x * 3 + 1] = in[x * 3 + 1];
            out[x * 3 + 2] = in[x * 3];
        }
    }
    return handle;
}

// The option of that name when the device offers it and lets it be set.
struct Option {
    SANE_Int index = 0;
    // Points to the backend's own memory; it is not freed here.
    const SANE_Option_Descriptor* descriptor = nullptr;
};

std::optional<Option> FindOption(const SaneLibrary& sane, SANE_Handle device, const char* name) {
    // Option 0 holds the number of options, itself included, so the named ones run from 1 to count
    // - 1.
    SANE_Int count = 0;
    if (sane.controlOption(device, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* descriptor = sane.getOptionDescriptor(device, i);
        if (descriptor == nullptr || descriptor->name == nullptr || std::strcmp(descriptor->name, name) != 0)
            continue;
        // An option that is inactive or read-only is reported just like one that does not exist.
        if (!SANE_OPTION_IS_ACTIVE(descriptor->cap) || !SANE_OPTION_IS_SETTABLE(descriptor->cap))
            return std::nullopt;
        return Option{i, descriptor};
    }
    return std::nullopt;
}

// A string-list option: its choices and the index of its value (-1 when not among them).
std::vector<std::string> ReadChoices(const SaneLibrary& sane, SANE_Handle device, const Option& option,
                                     int& current) {
    std::vector<std::string> choices;
    current = -1;
    const SANE_Option_Descriptor& descriptor = *option.descriptor;
    // Any other kind of option gives an empty list and -1, which ApplySaneSettings takes as
    // nothing to set.
    if (descriptor.type != SANE_TYPE_STRING || descriptor.constraint_type != SANE_CONSTRAINT_STRING_LIST ||
        descriptor.size <= 0)
        return choices;
    for (const SANE_String_Const* item = descriptor.constraint.string_list; item && *item; ++item)
        choices.emplace_back(*item);
    // The extra zero byte ends the text even when the device fills the whole size.
    std::vector<char> value(static_cast<std::size_t>(descriptor.size) + 1, '\0');
    if (sane.controlOption(device, option.index, SANE_ACTION_GET_VALUE, value.data(), nullptr) ==
        SANE_STATUS_GOOD) {
        // The match is exact, including case.
        const auto found = std::find(choices.begin(), choices.end(), std::string(value.data()));
        if (found != choices.end())
            current = static_cast<int>(found - choices.begin());
    }
    return choices;
}

// Fixed-point words carry 16 fraction bits: 300 dpi arrives as 19660800 and is scaled back and
// rounded, while an integer word is the value itself.
int ToDpi(const SANE_Option_Descriptor& descriptor, SANE_Word word) {
    if (descriptor.type == SANE_TYPE_FIXED)
        return static_cast<int>(std::lround(SANE_UNFIX(word)));
    return static_cast<int>(word);
}

// The size must be exactly one word, because callers hand the device the address of a single
// SANE_Word; an array option would run over it.
bool IsResolution(const SANE_Option_Descriptor& descriptor) {
    return (descriptor.type == SANE_TYPE_INT || descriptor.type == SANE_TYPE_FIXED) &&
           descriptor.size == static_cast<SANE_Int>(sizeof(SANE_Word));
}

bool SetString(const SaneLibrary& sane, SANE_Handle device, const char* name, const std::string& text) {
    const std::optional<Option> option = FindOption(sane, device, name);
    if (!option || option->descriptor->type != SANE_TYPE_STRING || option->descriptor->size <= 0)
        return false;
    // The device gets a buffer of exactly the option's size. The text is cut to one byte less, so
    // the zero at the end remains: "Color" fits a size of 6 whole.
    std::vector<char> value(static_cast<std::size_t>(option->descriptor->size), '\0');
    std::copy_n(text.begin(), std::min(text.size(), value.size() - 1), value.begin());
    return sane.controlOption(device, option->index, SANE_ACTION_SET_VALUE, value.data(), nullptr) ==
           SANE_STATUS_GOOD;
}

}  // namespace sane_scan

std::optional<std::uint64_t> TwainPackedDibSize(std::int64_t width, std::int64_t height, int channels) {
    using namespace sane_scan;
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3))
        return std::nullopt;
    // Both numbers go into LONG fields of the header. The limit also keeps the stride calculation
    // below from overflowing.
    if (width > std::numeric_limits<LONG>::max() || height > std::numeric_limits<LONG>::max())
        return std::nullopt;
    // For 10 x 2 pixels: in colour the stride is 32 and the total 40 + 64 = 104 bytes; in grey the
    // stride is 12 and the total 40 + 1024 + 24 = 1088.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * (channels * 8) + 31) / 32 * 4;
    std::uint64_t bits = 0;
    if (__builtin_mul_overflow(stride, static_cast<std::uint64_t>(height), &bits))
        return std::nullopt;
    const std::uint64_t total = kHeaderBytes + (channels == 1 ? kPaletteBytes : 0) + bits;
    // bits is tested by itself too, because adding the header to a value near the 64-bit limit
    // could wrap total round to a small number.
    if (bits > kTwainMaxDibBytes || total > kTwainMaxDibBytes)
        return std::nullopt;
    return total;
}

SanePageResult ReadSanePage(const SaneLibrary& sane, SANE_Handle device, int dpi) {
    using namespace sane_scan;
    Page page;
    for (bool first = true;; first = false) {
        // The first frame must already have been started by the caller, which is why only later
        // ones are started here.
        if (!first) {
            const SANE_Status started = sane.start(device);
            if (started != SANE_STATUS_GOOD)
                return FromStatus(started);
        }
        SANE_Parameters frame{};
        const SANE_Status status = sane.getParameters(device, &frame);
        if (status != SANE_STATUS_GOOD)
            return FromStatus(status);
        if (const TW_UINT16 condition = CheckFrame(frame, page, first); condition != TWCC_SUCCESS)
            return Failure(condition);
        if (first) {
            // The first frame settles the page's shape. A single band counts as colour, since the
            // other two follow in frames of their own.
            page.width = frame.pixels_per_line;
            page.channels = frame.format == SANE_FRAME_GRAY ? 1 : 3;
            page.height = frame.lines;
            // A known height is checked and allocated in one go; for -1 samples stays empty and
            // ReadFrame grows it.
            if (page.height != -1) {
                if (!TwainPackedDibSize(page.width, page.height, page.channels))
                    return Failure(TWCC_LOWMEMORY);
                try {
                    page.samples.assign(static_cast<std::size_t>(page.width * page.height * page.channels),
                                        kWhite);
                } catch (const std::bad_alloc&) {
                    return Failure(TWCC_LOWMEMORY);
                }
            }
        }
        // A cancel or an error in any frame gives up the whole page. No handle exists yet, so
        // there is nothing to release.
        if (SanePageResult read = ReadFrame(sane, device, frame, page); read.returnCode != TWRC_XFERDONE)
            return read;
        // A grey or colour frame is the whole page; bands go on to the last one.
        if (frame.last_frame || ChannelOf(frame.format) < 0)
            break;
    }
    TW_HANDLE dib = MakeDib(page, dpi);
    if (dib == nullptr)
        return Failure(TWCC_LOWMEMORY);
    return {TWRC_XFERDONE, TWCC_SUCCESS, dib};
}

TwainScanSettings ReadSaneSettings(const SaneLibrary& sane, SANE_Handle device) {
    using namespace sane_scan;
    TwainScanSettings settings;
    if (const std::optional<Option> mode = FindOption(sane, device, SANE_NAME_SCAN_MODE))
        settings.modes = ReadChoices(sane, device, *mode, settings.mode);
    if (const std::optional<Option> source = FindOption(sane, device, SANE_NAME_SCAN_SOURCE))
        settings.sources = ReadChoices(sane, device, *source, settings.source);
    const std::optional<Option> resolution = FindOption(sane, device, SANE_NAME_SCAN_RESOLUTION);
    // With neither a range nor a list, only the current value is filled in.
    if (resolution && IsResolution(*resolution->descriptor)) {
        const SANE_Option_Descriptor& descriptor = *resolution->descriptor;
        if (descriptor.constraint_type == SANE_CONSTRAINT_RANGE && descriptor.constraint.range) {
            settings.resolutionMin = ToDpi(descriptor, descriptor.constraint.range->min);
            settings.resolutionMax = ToDpi(descriptor, descriptor.constraint.range->max);
            settings.resolutionStep = ToDpi(descriptor, descriptor.constraint.range->quant);
        } else if (descriptor.constraint_type == SANE_CONSTRAINT_WORD_LIST &&
                   descriptor.constraint.word_list) {
            const SANE_Word* list = descriptor.constraint.word_list;
            // The first word is the number of values after it: {3, 75, 150, 300} gives 75, 150 and
            // 300.
            for (SANE_Word i = 1; i <= list[0]; ++i)
                settings.resolutions.push_back(ToDpi(descriptor, list[i]));
        }
        settings.resolution = SaneResolution(sane, device);
    }
    return settings;
}

bool ApplySaneSettings(const SaneLibrary& sane, SANE_Handle device, const TwainScanSettings& settings) {
    using namespace sane_scan;
    // Turns false as soon as one setting fails, but the rest are still tried: each call stands
    // left of the &&, so an earlier failure does not skip it. An index outside its list is passed
    // over and is no failure.
    bool applied = true;
    // The mode first: it may change which of the others the device offers.
    if (settings.mode >= 0 && settings.mode < static_cast<int>(settings.modes.size()))
        applied = SetString(sane, device, SANE_NAME_SCAN_MODE, settings.modes[settings.mode]) && applied;
    if (settings.source >= 0 && settings.source < static_cast<int>(settings.sources.size()))
        applied =
            SetString(sane, device, SANE_NAME_SCAN_SOURCE, settings.sources[settings.source]) && applied;
    // 0 or less means no wish. Any other value counts as failed when the device offers no
    // resolution that can be set.
    if (settings.resolution > 0) {
        const std::optional<Option> option = FindOption(sane, device, SANE_NAME_SCAN_RESOLUTION);
        bool set = false;
        if (option && IsResolution(*option->descriptor)) {
            SANE_Word word = option->descriptor->type == SANE_TYPE_FIXED
                                 ? SANE_FIX(settings.resolution)
                                 : static_cast<SANE_Word>(settings.resolution);
            // The device may round the value, and with a null last argument that goes unnoticed;
            // SaneResolution tells what is really in force.
            set = sane.controlOption(device, option->index, SANE_ACTION_SET_VALUE, &word, nullptr) ==
                  SANE_STATUS_GOOD;
        }
        applied = set && applied;
    }
    return applied;
}

// Asks the device for its present value; 0 stands for no usable resolution option or a failed
// read.
int SaneResolution(const SaneLibrary& sane, SANE_Handle device) {
    using namespace sane_scan;
    const std::optional<Option> option = FindOption(sane, device, SANE_NAME_SCAN_RESOLUTION);
    if (!option || !IsResolution(*option->descriptor))
        return 0;
    SANE_Word word = 0;
    if (sane.controlOption(device, option->index, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD)
        return 0;
    return ToDpi(*option->descriptor, word);
}

// Empty when there is no source option that can be set or the read fails, and IsFeederSource takes
// an empty name as no feeder.
std::string SaneSource(const SaneLibrary& sane, SANE_Handle device) {
    using namespace sane_scan;
    const std::optional<Option> option = FindOption(sane, device, SANE_NAME_SCAN_SOURCE);
    if (!option || option->descriptor->type != SANE_TYPE_STRING || option->descriptor->size <= 0)
        return {};
    std::vector<char> value(static_cast<std::size_t>(option->descriptor->size) + 1, '\0');
    if (sane.controlOption(device, option->index, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return {};
    return value.data();
}

// Looks for either word anywhere in the name, whatever its case: "ADF Duplex" and "Automatic
// Document Feeder" match, "Flatbed" does not. The lambda takes unsigned char because tolower is
// undefined for negative values.
bool IsFeederSource(const std::string& source) {
    std::string lower(source);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("feeder") != std::string::npos || lower.find("adf") != std::string::npos;
}
