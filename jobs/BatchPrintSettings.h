#pragma once
// BatchPrintSettings: the page settings of a batch print job (centring,
// scaling, automatic rotation, one print job or one per file, resampling
// and the custom size in inches), kept in the "Batch Print" section and in
// the job file's settings block. Values read from the settings or a block
// are clamped; one thread at a time (the view fills it, the print job reads
// it while the view is disabled).

#include <cstdint>

#include "platform/Win32Types.h"
#include "resources/Resource.h"

class CFile;

struct BatchPrintSettings {
    static constexpr std::int32_t kFixedOne = 65535;  // one inch of the fixed-point sizes
    static constexpr double kMinInches = 0.5;
    static constexpr double kMaxInches = 100.0;
    static constexpr double kDefaultWidth = 8.0;
    static constexpr double kDefaultHeight = 10.0;
    // The job-file block: the current layout and the older three-byte one.
    static constexpr std::uint32_t kBlockVersion = 2;
    static constexpr std::uint32_t kOldBlockVersion = 1;
    static constexpr UINT kBlockSize = 20;

    BYTE center = 1;      // centre the image in the printable area
    BYTE scaling = 1;     // 0 actual size, 1 fit to the page, 2 fit to the custom size
    BYTE autoRotate = 1;  // turn the image when that suits the page or box
    BYTE singleJob = 0;   // all files as one print document
    int resample = 0;     // 0 none; 1, 2, 3: 1/3, 1/2, 1/1 of the printer's resolution
    UINT sectionId = IDS_SEC_BATCH_PRINT;
    std::int32_t fitWidth = static_cast<std::int32_t>(kDefaultWidth * kFixedOne);
    std::int32_t fitHeight = static_cast<std::int32_t>(kDefaultHeight * kFixedOne);

    // Inches as the integer part of inches x 65535, and back.
    static std::int32_t ToFixed(double inches);
    static double FromFixed(std::int32_t fixed) { return static_cast<double>(fixed) / kFixedOne; }
    double GetFitWidth() const { return FromFixed(fitWidth); }
    double GetFitHeight() const { return FromFixed(fitHeight); }
    // Clamped to 0.5..100 inches.
    void SetFitWidth(double inches);
    void SetFitHeight(double inches);

    // 1, 1, 1, 0, 0, 8 x 10 inches (the form's "Defaults").
    void SetDefaults();
    // The five ints (scaling clamped to 0..2, resample to 0..3) and the two
    // sizes as reals clamped to 0.5..100; missing values take the defaults.
    void Load();
    // The five ints, then the two sizes as reals.
    void Save() const;

    // The job-file block (version 2, 20 bytes, little-endian).
    BOOL WriteBlock(CFile& file) const;
    // Version 2, or version 1's three bytes with the sizes at their
    // defaults; FALSE for any other version or a short block, with the
    // fields read so far kept.
    BOOL ReadBlock(CFile& file);
};
