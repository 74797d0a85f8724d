#pragma once
// The saved JPEG writer options: option group "FileTypes" / "Jpg", five
// integers each followed by a comma, in field order.

struct JpgOptions {
    int progressive = 0;
    int optimize = 1;
    int grayscale = 0;
    int quality = 75;  // 20..95
    int keepExif = 1;
};

constexpr int kJpgMinQuality = 20;
constexpr int kJpgMaxQuality = 95;

// Defaults, then the stored numbers in field order (a missing or short text
// keeps the defaults of the rest); the quality is clamped to 20..95.
void LoadJpgFormatOptions(JpgOptions& options);
void SaveJpgFormatOptions(const JpgOptions& options);
