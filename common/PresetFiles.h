#pragma once
// The palette text file (.pal), levels presets (.kzh, "histogram" settings in
// the program's texts) and curves presets (.kzv). Readers never trust the
// file: counts are checked, lines are bounded, and a bad file gives false.
// Writers replace the file whole or not at all.

#include <cstdint>
#include <filesystem>

#include "platform/Win32Types.h"

constexpr const char* kPaletteFileFilter = "Palette files (*.pal)|*.pal|All Files (*.*)|*.*||";
constexpr const char* kHistogramFileFilter = "Histogram files (*.kzh)|*.kzh|All Files (*.*)|*.*||";
constexpr const char* kCurvesFileFilter = "Curves files (*.kzv)|*.kzv|All Files (*.*)|*.*||";
constexpr const char* kHistogramPresetTag = "Quorvist Histogram 1.0";
constexpr const char* kCurvesPresetTag = "Quorvist Curves 1.0";

// One input or output range of the levels dialog.
struct LevelsRange {
    std::int32_t low;
    std::int32_t high;
};

// Reads up to 256 entries into destination (red, green, blue; the fourth byte
// is not touched). A count outside 2..256 stores nothing and gives false;
// otherwise count receives the announced count and the result is true when
// every announced entry was read (entries read before a failure stay stored).
bool ReadPaletteTextFile(const std::filesystem::path& path, RGBQUAD* destination, int& count);
// Writes the count line and one "r g b" line per entry, CR LF ended. Nothing
// is written when the file cannot be made.
void WritePaletteTextFile(const std::filesystem::path& path, const RGBQUAD* entries, int count);

// Four channels in the levels dialog's order, then five reals (two fractions,
// three mid-points). The values are normalised and handed out only when the
// whole file was read; otherwise the arrays are untouched.
bool ReadHistogramPresetFile(const std::filesystem::path& path, LevelsRange* inputRanges, double* midPoints,
                             LevelsRange* outputRanges, double* extra);
bool WriteHistogramPresetFile(const std::filesystem::path& path, const LevelsRange* inputRanges,
                              const double* midPoints, const LevelsRange* outputRanges, const double* extra);

// Four 256-entry curves (1,024 bytes); the low byte of each number is stored,
// and only when all four curves were read.
bool ReadCurvesPresetFile(const std::filesystem::path& path, BYTE* destination);
bool WriteCurvesPresetFile(const std::filesystem::path& path, const BYTE* curves);
