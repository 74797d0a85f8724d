#pragma once
// Selection-shape files: one shape per file, a 26-byte header text with its
// zero byte, the version (1) and the shape's record. The Custom Shape Editor
// opens and saves single shapes through these.

#include <filesystem>
#include <memory>
#include <vector>

#include "objects/SelectionShape.h"
#include "platform/Win32Types.h"

// The header text and version of a selection-shape file.
inline constexpr char kSelectionShapeFileTag[] = "Quorvista Selection Shape";
inline constexpr int kSelectionShapeFileVersion = 1;

// Reads the file's one shape. 0 with shape set on success; otherwise the
// message id of the failure with shape left null: IDS_ERROR_OPENING when the
// file cannot be opened, IDS_ERROR_READING for a wrong header or version, a
// short read or a bad record. Never throws.
UINT ReadSelectionShapeFile(const std::filesystem::path& fileName, std::unique_ptr<C_SelectionShape>& shape);

// Writes the shape as the whole file through a temporary file beside it, so a
// failure leaves an existing file as it was. 0 on success; otherwise
// IDS_ERROR_CREATING when the file cannot be created, IDS_ERROR_WRITING when
// writing or committing fails. Never throws.
UINT WriteSelectionShapeFile(const std::filesystem::path& fileName, const C_SelectionShape& shape);

// The built-in shapes (the program's data, the layout of the main frame's
// shape store) and the index of the one current after a fresh start. False,
// with shapes empty and defaultIndex 0, when the data are missing or damaged.
bool ReadBuiltinSelectionShapes(std::vector<std::unique_ptr<C_SelectionShape>>& shapes, int& defaultIndex);
