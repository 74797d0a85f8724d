#pragma once
// Saved writer options of the BMP and PBM formats: one option group each
// under the settings section "FileTypes", stored as integers each followed by
// a comma ("1,"). Loading sets the defaults first, then takes the stored
// numbers in field order; a missing or damaged text keeps the defaults.

struct BmpFormatOptions {
    int windowsFormat = 1;  // 0 writes the OS/2 format
};

struct PbmFormatOptions {
    int binary = 1;  // 0 writes ASCII files
};

void LoadBmpFormatOptions(BmpFormatOptions& options);
void SaveBmpFormatOptions(const BmpFormatOptions& options);
void LoadPbmFormatOptions(PbmFormatOptions& options);
void SavePbmFormatOptions(const PbmFormatOptions& options);
