#pragma once
// C_FormatRegistry: the one entry point to the image file formats. It creates
// format objects by type code, opens a file by letting the formats probe it
// in a fixed order (with one retry through uudecoding), names the formats,
// gives their extensions and file-dialog filters, applies each format's saved
// writer options and runs the "File Format Options" sheet.
//
// The formats are rows of one table (FormatRegistry.cpp): a new format adds
// its row. Types whose row has no factory yet are named and listed but never
// created or probed. One instance per process, used from the user-interface
// thread, except FindType and OpenFile, which touch no state of the registry
// (each call makes its own format objects and temporary file) and also serve
// the browser's thumbnail workers; the format objects it creates belong to
// the caller.

#include <filesystem>
#include <memory>
#include <string>

#include "formats/ImageFormat.h"

// One row of the format table.
struct FormatTypeInfo {
    int type;
    UINT filterId;  // "description\npatterns" for the file dialogs
    UINT nameId;    // descriptive name
    const char* extension;
    bool hasOptions;
    // Null while the format is not part of the program.
    std::unique_ptr<C_ImageFormat> (*create)();
    // Loads the type's option group and hands it to the object; null: no options.
    void (*applySavedOptions)(C_ImageFormat& format);
};

class C_FormatRegistry {
public:
    static C_FormatRegistry& Instance();

    // The row of a type, or null.
    static const FormatTypeInfo* FindType(int type);

    // A new BMP object (the default format).
    std::unique_ptr<C_ImageFormat> CreateDefaultFormat();

    // Opens the file for reading with `file` and lets every format probe it.
    // The object whose probe answered FMT_OK comes back with the file open and
    // attached (close it through the object); otherwise null with the file
    // closed. result: FMT_OK, FMT_OPEN_ERROR, FMT_NO_MEMORY, the first probe
    // code other than FMT_OK and FMT_NOT_RECOGNIZED, or FMT_NOT_RECOGNIZED.
    // A file no format takes is tried once as uuencoded text.
    std::unique_ptr<C_ImageFormat> OpenFile(const std::filesystem::path& name, CFile& file, int& result,
                                            int& width, int& height);

    // Filter string ids 40001..40009 for the open and the save dialog, each
    // with its own cursor; 0 after the last.
    UINT FirstOpenFilter();
    UINT NextOpenFilter();
    UINT FirstSaveFilter();
    UINT NextSaveFilter();

    // The type's name (empty for an unknown type) and extension with its dot
    // (".bmp" for an unknown type).
    void GetFormatName(int type, std::string& name) const;
    void GetDefaultExtension(int type, std::string& extension) const;

    void SetChosenType(int type) { m_chosenType = type; }
    int GetChosenType() const { return m_chosenType; }

    bool HasOptions(int type) const;
    // Runs the "File Format Options" sheet modally at the type's page; the
    // dialog's result. Built in qv_formats_ui (formats/ui/FormatOptionsSheet.cpp).
    int ShowOptions(int type);
    // Loads the option group of the object's type and hands it over.
    void ApplySavedOptions(C_ImageFormat& format);

    // Decodes a uuencoded file into a new temporary file; true with its name
    // when a start line was found. Never writes beside the input file.
    bool DecodeUuencoded(const std::filesystem::path& name, std::string& decodedName);

    // The order in which OpenFile probes.
    static constexpr int kProbeOrder[] = {FORMAT_KZR, FORMAT_JPG, FORMAT_GIF, FORMAT_BMP, FORMAT_PNG,
                                          FORMAT_PCX, FORMAT_TIF, FORMAT_PNM, FORMAT_TGA};

private:
    C_FormatRegistry() = default;

    UINT m_openFilter = 0;
    UINT m_saveFilter = 0;
    int m_chosenType = FORMAT_KZR;
};
