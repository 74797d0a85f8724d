#pragma once
// The catalog's format conversion, one file and a whole list; the Convert
// Files worker (CatalogConvertThreadProc) runs it, and it needs no window.
//
// ConvertCatalogFile opens one file and saves it in the target format:
// over the file itself (same name and extension) when overwriting, else in
// the target's folder under the file's name with the format's extension.
// It appends the file's log steps (CatalogConvertStatus with their texts,
// "\r\r\n" ends included) to steps. Any thread; picture is the caller's,
// reused from file to file.
//
// ConvertCatalogList converts a list several files at once, on lanes of the
// ParallelRows pool (platform/ParallelRows.h; QV_THREADS=1: one lane, on the
// caller's thread). Files start in list order; the lanes never hold more
// than kConversionAheadPerLane files per lane past the last one reported.
// report gets every step in list order, one call at a time, from whichever
// lane is free (it may block, e.g. on the user-interface thread). keepGoing
// is asked before each file starts: once it answers false (or, with stop on
// errors, a file has failed) no further file starts, the files in hand
// finish and their steps are reported. Returns the number of files started,
// all of them reported. Blocks until done; must not be called from a band.

#include <functional>
#include <string>
#include <vector>

#include "common/OptionGroups.h"  // CatalogConversionOptions
#include "platform/Win32Types.h"

class C_LayeredImage;

// One log step of a file: a CatalogConvertStatus (CatalogWorkers.h) and, for
// kConvertStepFailed and kConvertStepProgress, its line.
struct CatalogConversionStep {
    int status = 0;
    std::string text;
};

// A file to convert: its title (for the log) and full path.
struct CatalogConversionItem {
    std::string title;
    std::string path;
};

constexpr int kConversionAheadPerLane = 2;

// TRUE when the file was converted.
BOOL ConvertCatalogFile(C_LayeredImage& picture, const CatalogConversionItem& item,
                        const CatalogConversionOptions& target, std::vector<CatalogConversionStep>& steps);

using CatalogConversionReport = std::function<void(int index, const CatalogConversionStep& step)>;

int ConvertCatalogList(const std::vector<CatalogConversionItem>& items,
                       const CatalogConversionOptions& target, const std::function<bool()>& keepGoing,
                       const CatalogConversionReport& report);
