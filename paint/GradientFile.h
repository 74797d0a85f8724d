#pragma once
// Gradient files: the single-gradient file ".kzg" that the gradient editor
// opens and saves, the gradient data file that holds a whole list (the
// built-in set and the main frame's store "Quorvist.kzg"), and the built-in
// set compiled in as ":/rcdata/2516".
//
// Path-taking functions return the result codes of paint/FileResults.h.
// Writers write a temporary file beside the target and rename it, so a failed
// save leaves the old file whole. Readers never throw and never allocate by a
// count they read: a list grows one record at a time, as records are actually
// read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "paint/GradientModel.h"

class CFile;

// Written with their terminating zero: 19 and 29 bytes.
inline constexpr char GRADIENT_FILE_TAG[] = "Quorvista Gradient";
inline constexpr char GRADIENT_DATA_TAG[] = "Quorvista Gradient Data File";
constexpr std::int32_t GRADIENT_FILE_VERSION = 1;

// Single-gradient file: the 19-byte tag, int32 version 1, one gradient record.
// Write: kPaintFileOk, or kPaintFileWriteError when the file throws or the
// record fails.
int WriteGradientFile(CFile& file, const C_GradientModel& gradient);
// Read over a cleared gradient: kPaintFileOk, or kPaintFileReadError for a
// short read, a wrong tag or version or a record that is not accepted (the
// gradient then holds what was read and must be cleared again before use).
int ReadGradientFile(CFile& file, C_GradientModel& gradient);
// The same by path; kPaintFileCreateError / kPaintFileOpenError when the file
// cannot be created or opened. Load clears the gradient first; it gets
// storeIndex -1.
int SaveGradientFile(const std::filesystem::path& path, const C_GradientModel& gradient);
int LoadGradientFile(const std::filesystem::path& path, C_GradientModel& gradient);

// A gradient list with the index of the gradient to select by default.
struct C_GradientList {
    std::vector<C_GradientModel> gradients;
    std::int32_t defaultIndex = 0;
};

// Gradient data file: the 29-byte tag, int32 version 1, int32 count, int32
// default index, then count gradient records.
//
// Read: the tag (the stored bytes up to their first zero equal the tag text),
// the version and both numbers must be there, else false with an empty list.
// Then records are read until count are read or one fails; the list keeps
// those read before the failure. Every gradient read gets storeIndex -1.
bool ReadGradientData(CFile& file, C_GradientList& list);
// Header and every record; false when the file throws or a record fails.
bool WriteGradientData(CFile& file, const C_GradientModel* gradients, int count, int defaultIndex);
int SaveGradientData(const std::filesystem::path& path, const C_GradientModel* gradients, int count,
                     int defaultIndex);

// The main frame's store: the data file at path through ReadGradientData,
// falling back to the built-in set read the same way when the file gives no
// gradient (so the store gets the same gradients as from a file written from
// the resource). False when neither gave one (the list is then empty).
bool LoadGradientStore(const std::filesystem::path& path, C_GradientList& list);
// Writes the store with default index 0.
int SaveGradientStore(const std::filesystem::path& path, const std::vector<C_GradientModel>& gradients);

// The built-in set's bytes; empty when the resource is missing.
std::vector<BYTE> LoadBuiltinGradientBytes();
// The built-in set through ReadGradientData, as the store file reads it.
bool ReadBuiltinGradients(C_GradientList& list);

// The gradient editor's reading of a data file in memory: the count at offset
// 33 and the default index at 37, then records whose magic numbers are skipped
// unchecked, kinds outside 0..2 taken as 0, and stop counts, positions and
// midpoints taken as they stand (no validity check). Parsing stops, keeping
// what it has, where the bytes end or a record cannot be held (a name over
// 50 characters or a stop count outside 0..256). False for data shorter than
// the header. bytesUsed (when given) gets the offset after the last record taken.
bool ParseGradientDataBytes(const BYTE* data, std::size_t size, C_GradientList& list,
                            std::size_t* bytesUsed = nullptr);
// The built-in set as the editor reads it: false when the resource is missing.
bool LoadBuiltinGradients(C_GradientList& list);
