/*
 * Reads and writes three kinds of line-based text file: palettes, levels presets and curves
 * presets. Each reader opens the file for shared reading, pulls lines through LineReader and scans
 * numbers from them, and any exception on the way becomes a false result. The two preset readers
 * first compare the tag line and gather everything in local arrays, so the caller's data changes
 * only after the last line was accepted; the palette reader stores entry by entry. The writers
 * build the complete text in memory and pass it to WriteWholeFile in a single call, in the layout
 * the readers expect.
 */
#include "common/PresetFiles.h"

#include <algorithm>
#include <string>

#include "common/Numbers.h"
#include "common/TextFormats.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"

namespace {

// Lines of a text file, LF or CR LF ended. A line longer than kMaxLine is
// reported as overlong (its text is not kept), so a file without line ends
// never grows a string of its whole size.
class LineReader {
public:
    static constexpr std::size_t kMaxLine = 4096;

    explicit LineReader(CFile& file) : file_(file) {}

    // False at the end of the file when nothing was read.
    bool ReadLine(std::string& line, bool& overlong) {
        line.clear();
        overlong = false;
        bool any = false;
        for (;;) {
            // The buffer is refilled only when used up, and pos_ and len_ survive between calls,
            // so a line may span two blocks and the next call goes on right after the last '\n'.
            if (pos_ == len_) {
                len_ = file_.Read(buf_, sizeof buf_);
                pos_ = 0;
                if (len_ == 0)
                    break;
            }
            // Set for a bare '\n' as well, which tells an empty line (true) from the end of the
            // file (false). A last line without a line end also counts as read.
            any = true;
            const char c = buf_[pos_++];
            if (c == '\n')
                break;
            // Characters beyond the limit are dropped but still consumed up to the '\n', so the
            // following call starts at the next line and not in the middle of this one.
            if (line.size() < kMaxLine)
                line += c;
            else
                overlong = true;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return any;
    }

    // A line that is there and short enough to parse.
    bool ReadLine(std::string& line) {
        bool overlong = false;
        return ReadLine(line, overlong) && !overlong;
    }

private:
    CFile& file_;
    char buf_[4096];
    UINT pos_ = 0;
    UINT len_ = 0;
};

// ScanInt moves p along the line, so each round takes the next number. Values found before a
// failure are already stored, and anything after the n-th number is ignored.
bool ScanInts(const std::string& line, int* values, int n) {
    const char* p = line.c_str();
    for (int i = 0; i < n; ++i) {
        if (!ScanInt(p, values[i]))
            return false;
    }
    return true;
}

// Brings a range into 0..255 with high at least 2 above low. When they are too close or reversed,
// high wins and low moves: 100..50 becomes 48..50, and 300..300 is clamped to 253..255.
void NormaliseRange(LevelsRange& r) {
    ClampLong(r.low, 0, 253);
    ClampLong(r.high, 2, 255);
    if (r.low >= r.high - 1) {
        r.low = r.high - 2;
        if (r.low < 0) {
            r.high = 2;
            r.low = 0;
        }
    }
}

}  // namespace

bool ReadPaletteTextFile(const std::filesystem::path& path, RGBQUAD* destination, int& count) {
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
            return false;
        LineReader reader(file);
        std::string line;
        if (!reader.ReadLine(line))
            return false;
        const char* p = line.c_str();
        int announced = 0;
        // This check must come before the loop, because announced is the only bound on the writes
        // into destination.
        if (!ScanInt(p, announced) || announced < 2 || announced > 256)
            return false;
        int read = 0;
        for (; read < announced; ++read) {
            int rgb[3];
            if (!reader.ReadLine(line) || !ScanInts(line, rgb, 3))
                break;
            // The cast keeps the low byte, so 256 is stored as 0 and -1 as 255.
            destination[read].rgbRed = static_cast<BYTE>(rgb[0]);
            destination[read].rgbGreen = static_cast<BYTE>(rgb[1]);
            destination[read].rgbBlue = static_cast<BYTE>(rgb[2]);
        }
        count = announced;
        return read == announced;
    } catch (...) {
        return false;
    }
}

void WritePaletteTextFile(const std::filesystem::path& path, const RGBQUAD* entries, int count) {
    // A negative count is written as 0, with no entry lines.
    count = std::max(count, 0);
    std::string text = std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i) {
        // The colour bytes promote to int in to_string, so they come out as decimal digits and not
        // as characters.
        text += std::to_string(entries[i].rgbRed) + ' ' + std::to_string(entries[i].rgbGreen) + ' ' +
                std::to_string(entries[i].rgbBlue) + "\r\n";
    }
    WriteWholeFile(path, text);
}

bool ReadHistogramPresetFile(const std::filesystem::path& path, LevelsRange* inputRanges, double* midPoints,
                             LevelsRange* outputRanges, double* extra) {
    // Holds the parsed values until the file is complete, so that a bad last line cannot leave the
    // caller with half a preset.
    LevelsRange in[4], out[4];
    double mid[4], five[5];
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
            return false;
        LineReader reader(file);
        std::string line;
        // The match is exact, letter case included; LineReader has already removed a '\r', so both
        // kinds of line end pass.
        if (!reader.ReadLine(line) || line != kHistogramPresetTag)
            return false;
        for (int c = 0; c < 4; ++c) {
            if (!reader.ReadLine(line))
                return false;
            const char* p = line.c_str();
            // Field order in a channel line: input low, input high, mid-point, output low, output
            // high. It has to match WriteHistogramPresetFile.
            if (!ScanInt(p, in[c].low) || !ScanInt(p, in[c].high) || !ScanReal(p, mid[c]) ||
                !ScanInt(p, out[c].low) || !ScanInt(p, out[c].high))
                return false;
        }
        if (!reader.ReadLine(line))
            return false;
        const char* p = line.c_str();
        for (double& v : five) {
            if (!ScanReal(p, v))
                return false;
        }
    } catch (...) {
        return false;
    }
    // Parsing is over and nothing below returns false, so the caller gets all the arrays together.
    // Out-of-range numbers are corrected here, not rejected.
    for (int c = 0; c < 4; ++c) {
        NormaliseRange(in[c]);
        NormaliseRange(out[c]);
        ClampDouble(mid[c], 0.01, 0.99);
        inputRanges[c] = in[c];
        outputRanges[c] = out[c];
        midPoints[c] = mid[c];
    }
    // The first two reals are limited to 0..0.2 and the other three to 0.01..0.99: a 0.5 becomes
    // 0.2 at index 1 but stays 0.5 at index 2.
    for (int i = 0; i < 5; ++i) {
        if (i < 2)
            ClampDouble(five[i], 0.0, 0.2);
        else
            ClampDouble(five[i], 0.01, 0.99);
        extra[i] = five[i];
    }
    return true;
}

bool WriteHistogramPresetFile(const std::filesystem::path& path, const LevelsRange* inputRanges,
                              const double* midPoints, const LevelsRange* outputRanges, const double* extra) {
    std::string text = std::string(kHistogramPresetTag) + "\r\n";
    for (int c = 0; c < 4; ++c) {
        text += std::to_string(inputRanges[c].low) + ' ' + std::to_string(inputRanges[c].high) + ' ' +
                RealToText(midPoints[c]) + ' ' + std::to_string(outputRanges[c].low) + ' ' +
                std::to_string(outputRanges[c].high) + "\r\n";
    }
    // All five reals share one line, since the reader scans them from a single ReadLine.
    for (int i = 0; i < 5; ++i)
        text += RealToText(extra[i]) + (i < 4 ? " " : "\r\n");
    return WriteWholeFile(path, text);
}

bool ReadCurvesPresetFile(const std::filesystem::path& path, BYTE* destination) {
    int values[1024];
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
            return false;
        LineReader reader(file);
        std::string line;
        if (!reader.ReadLine(line) || line != kCurvesPresetTag)
            return false;
        for (int curve = 0; curve < 4; ++curve) {
            // The two-argument overload is used because only the presence of the separator line
            // matters; its content and length are not checked.
            bool overlong = false;
            if (!reader.ReadLine(line, overlong))  // the empty line before each curve
                return false;
            for (int row = 0; row < 16; ++row) {
                // Each row fills 16 values in place: curve 2, row 3 starts at 2 * 256 + 3 * 16 =
                // 560 and ends at 575.
                if (!reader.ReadLine(line) || !ScanInts(line, values + curve * 256 + row * 16, 16))
                    return false;
            }
        }
    } catch (...) {
        return false;
    }
    // Reached only with all 1,024 values set. The cast keeps the low byte, so 300 is stored as 44.
    for (int i = 0; i < 1024; ++i)
        destination[i] = static_cast<BYTE>(values[i]);
    return true;
}

bool WriteCurvesPresetFile(const std::filesystem::path& path, const BYTE* curves) {
    std::string text = std::string(kCurvesPresetTag) + "\r\n";
    for (int curve = 0; curve < 4; ++curve) {
        // The separator line that ReadCurvesPresetFile skips before each curve.
        text += "\r\n";
        for (int row = 0; row < 16; ++row) {
            for (int i = 0; i < 16; ++i) {
                text += std::to_string(curves[curve * 256 + row * 16 + i]);
                text += i < 15 ? " " : "\r\n";
            }
        }
    }
    return WriteWholeFile(path, text);
}
