/*
 * Maps type codes to format classes and finds the format of a file by trying them. The kFormats
 * table joins each code to its name, extension, factory and option loader, and the lookups go
 * through FindType. OpenFile probes the formats in a fixed order and, if none knows the file,
 * decodes it once as uuencoded text and probes the result. The filter methods walk a range of
 * resource ids with one cursor for opening and one for saving.
 */
#include "formats/FormatRegistry.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "common/Paths.h"
#include "formats/BmpFormat.h"
#include "formats/FormatOptions.h"
#include "formats/GifFormat.h"
#include "formats/GifOptions.h"
#include "formats/JpgFormat.h"
#include "formats/JpgOptions.h"
#include "formats/NativeFormat.h"
#include "formats/NativeOptions.h"
#include "formats/PcxFormat.h"
#include "formats/PngFormat.h"
#include "formats/PnmFormat.h"
#include "formats/TgaFormat.h"
#include "formats/TifFormat.h"
#include "formats/TifOptions.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/SharedIds.h"

namespace {

template <class T>
std::unique_ptr<C_ImageFormat> Make() {
    // Running out of memory gives an empty pointer instead of an exception, so callers must test
    // the result.
    return std::unique_ptr<C_ImageFormat>(new (std::nothrow) T);
}

void ApplyBmpOptions(C_ImageFormat& format) {
    BmpFormatOptions options;
    LoadBmpFormatOptions(options);
    // The cast is unchecked. It holds because ApplySavedOptions picks the loader by the object's
    // own type code, so a table row must pair a class with its own loader.
    static_cast<C_BmpFormat&>(format).SetWindowsFormat(options.windowsFormat != 0);
}

void ApplyJpgOptions(C_ImageFormat& format) {
    JpgOptions options;
    LoadJpgFormatOptions(options);
    static_cast<C_JpgFormat&>(format).SetOptions(options);
}

void ApplyGifOptions(C_ImageFormat& format) {
    GifFormatOptions options;
    LoadGifFormatOptions(options);
    static_cast<C_GifFormat&>(format).SetOptions(options);
}

void ApplyNativeOptions(C_ImageFormat& format) {
    NativeFormatOptions options;
    LoadNativeFormatOptions(options);
    static_cast<C_KZRFormat&>(format).SetOptions(options.record);
}

void ApplyPbmOptions(C_ImageFormat& format) {
    PbmFormatOptions options;
    LoadPbmFormatOptions(options);
    static_cast<C_PnmFormat&>(format).SetBinary(options.binary != 0);
}

void ApplyTifOptions(C_ImageFormat& format) {
    TifOptions options;
    LoadTifFormatOptions(options);
    static_cast<C_TifFormat&>(format).SetOptions(options);
}

// The formats of the program, by type code. The native format gets its
// factory and option loader with its class.
const FormatTypeInfo kFormats[] = {
    {FORMAT_BMP, 40001, 44500, ".bmp", true, &Make<C_BmpFormat>, &ApplyBmpOptions},
    {FORMAT_GIF, 40002, 44501, ".gif", true, &Make<C_GifFormat>, &ApplyGifOptions},
    {FORMAT_JPG, 40003, 44502, ".jpg", true, &Make<C_JpgFormat>, &ApplyJpgOptions},
    {FORMAT_KZR, 40004, 44503, ".kzr", true, &Make<C_KZRFormat>, &ApplyNativeOptions},
    {FORMAT_PCX, 40005, 44504, ".pcx", false, &Make<C_PcxFormat>, nullptr},
    {FORMAT_PNM, 40006, 44505, ".ppm", true, &Make<C_PnmFormat>, &ApplyPbmOptions},
    {FORMAT_PNG, 40007, 44508, ".png", false, &Make<C_PngFormat>, nullptr},
    {FORMAT_TGA, 40008, 44506, ".tga", false, &Make<C_TgaFormat>, nullptr},
    {FORMAT_TIF, 40009, 44507, ".tif", true, &Make<C_TifFormat>, &ApplyTifOptions},
};

// Steps through consecutive ids and returns 0 after IDS_FILTER_LAST. From then on it keeps
// returning 0 until one of the First methods resets the cursor.
UINT NextFilter(UINT& cursor) {
    if (cursor == 0 || cursor >= IDS_FILTER_LAST)
        cursor = 0;
    else
        ++cursor;
    return cursor;
}

// One uuencoded data line into bytes; false when a character is out of range.
bool DecodeUuLine(const std::string& line, int count, BYTE* out) {
    // An index past the end of the line yields -32, which valid rejects, so short lines fail
    // instead of being read out of bounds. A grave accent (96) yields 64, which the shifts and
    // masks below reduce to 0, the same as a space.
    auto value = [&](std::size_t i) {
        return i < line.size() ? static_cast<unsigned char>(line[i]) - 32 : -32;
    };
    auto valid = [](int v) { return v >= 0 && v <= 64; };
    int written = 0;
    // Starts at 1 because character 0 holds the byte count. The line "#0V%T" has count 3 and
    // values 16, 54, 5 and 52, which give the bytes 67, 97 and 116, "Cat".
    for (std::size_t g = 1; written < count; g += 4) {
        const int c0 = value(g);
        const int c1 = value(g + 1);
        if (!valid(c0) || !valid(c1))
            return false;
        int c2 = 0;
        int c3 = 0;
        // The last group may be incomplete: one remaining byte needs two characters, two bytes
        // need three. Characters beyond that are not checked.
        if (written + 1 < count) {
            c2 = value(g + 2);
            if (!valid(c2))
                return false;
        }
        if (written + 2 < count) {
            c3 = value(g + 3);
            if (!valid(c3))
                return false;
        }
        const BYTE bytes[3] = {static_cast<BYTE>((c0 << 2) | ((c1 >> 4) & 3)),
                               static_cast<BYTE>((c1 << 4) | ((c2 >> 2) & 15)),
                               static_cast<BYTE>((c2 << 6) | (c3 & 63))};
        for (int k = 0; k < 3 && written < count; ++k)
            out[written++] = bytes[k];
    }
    return true;
}

}  // namespace

// Returns an empty pointer for an unknown type as well as for lack of memory.
std::unique_ptr<C_ImageFormat> C_ImageFormat::Create(int type) {
    const FormatTypeInfo* info = C_FormatRegistry::FindType(type);
    if (info == nullptr || info->create == nullptr)
        return nullptr;
    return info->create();
}

C_FormatRegistry& C_FormatRegistry::Instance() {
    static C_FormatRegistry registry;
    return registry;
}

const FormatTypeInfo* C_FormatRegistry::FindType(int type) {
    for (const FormatTypeInfo& info : kFormats) {
        if (info.type == type)
            return &info;
    }
    return nullptr;
}

std::unique_ptr<C_ImageFormat> C_FormatRegistry::CreateDefaultFormat() {
    return C_ImageFormat::Create(FORMAT_BMP);
}

// On success the file stays open for the caller, and result is FMT_OK. On failure the answer is
// empty, a file opened here has been closed again, and result tells why.
std::unique_ptr<C_ImageFormat> C_FormatRegistry::OpenFile(const std::filesystem::path& name, CFile& file,
                                                          int& result, int& width, int& height) {
    // Serves only to open and close the file; the formats tried below are separate objects.
    std::unique_ptr<C_ImageFormat> scratch(new (std::nothrow) C_ImageFormat);
    if (!scratch) {
        result = FMT_NO_MEMORY;
        return nullptr;
    }
    std::filesystem::path current = name;
    std::string decoded;  // the temporary file of a uuencoded input
    bool decodingTried = false;
    std::unique_ptr<C_ImageFormat> answer;
    for (;;) {
        if (scratch->OpenForRead(file, current) != FMT_OK) {
            result = FMT_OPEN_ERROR;
            break;
        }
        result = FMT_NOT_RECOGNIZED;
        for (int type : kProbeOrder) {
            const FormatTypeInfo* info = FindType(type);
            if (info == nullptr || info->create == nullptr)
                continue;
            std::unique_ptr<C_ImageFormat> format = info->create();
            if (!format) {
                result = FMT_NO_MEMORY;
                continue;
            }
            result = format->Probe(file, width, height);
            if (result == FMT_OK) {
                answer = std::move(format);
                break;
            }
            // Any other error means that the format knew the file but could not take it, so later
            // formats are not asked and no decoding is tried.
            if (result != FMT_NOT_RECOGNIZED)
                break;
        }
        if (answer)
            break;
        scratch->CloseFile(file);
        if (result != FMT_NOT_RECOGNIZED || decodingTried)
            break;
        // Set before the attempt, so the loop runs at most twice. If decoding fails, result still
        // says that the file was not recognized.
        decodingTried = true;
        if (!DecodeUuencoded(name, decoded))
            break;
        current = decoded;
    }
    // The decoded copy is read through the open file only; nothing is left behind.
    if (!decoded.empty())
        ::unlink(decoded.c_str());
    return answer;
}

UINT C_FormatRegistry::FirstOpenFilter() {
    m_openFilter = IDS_FILTER_FIRST;
    return m_openFilter;
}

UINT C_FormatRegistry::NextOpenFilter() {
    return NextFilter(m_openFilter);
}

UINT C_FormatRegistry::FirstSaveFilter() {
    m_saveFilter = IDS_FILTER_FIRST;
    return m_saveFilter;
}

UINT C_FormatRegistry::NextSaveFilter() {
    return NextFilter(m_saveFilter);
}

void C_FormatRegistry::GetFormatName(int type, std::string& name) const {
    name.clear();
    if (const FormatTypeInfo* info = FindType(type))
        ::LoadString(info->nameId, name);
}

void C_FormatRegistry::GetDefaultExtension(int type, std::string& extension) const {
    const FormatTypeInfo* info = FindType(type);
    // An unknown type gets the extension of the default format.
    extension = info != nullptr ? info->extension : ".bmp";
}

bool C_FormatRegistry::HasOptions(int type) const {
    const FormatTypeInfo* info = FindType(type);
    return info != nullptr && info->hasOptions;
}

void C_FormatRegistry::ApplySavedOptions(C_ImageFormat& format) {
    const FormatTypeInfo* info = FindType(format.GetType());
    if (info != nullptr && info->applySavedOptions != nullptr)
        info->applySavedOptions(format);
}

// Writes the decoded bytes to a temporary file that the caller must delete. decodedName is set
// only on success, and OpenFile relies on that when it decides whether there is a file to remove.
bool C_FormatRegistry::DecodeUuencoded(const std::filesystem::path& name, std::string& decodedName) {
    if (name.empty())
        return false;
    std::FILE* in = std::fopen(name.c_str(), "r");
    if (in == nullptr)
        return false;
    std::string tempName;
    MakeTempFileName(tempName);
    std::FILE* out = tempName.empty() ? nullptr : std::fopen(tempName.c_str(), "wb");
    if (out == nullptr) {
        std::fclose(in);
        if (!tempName.empty())
            ::unlink(tempName.c_str());
        return false;
    }

    bool started = false;
    bool writeFailed = false;
    char buffer[511];
    while (std::fgets(buffer, sizeof buffer, in) != nullptr) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.empty())
            continue;
        // A line this long is taken as a sign that the input is not uuencoded text, and reading
        // stops.
        if (line.size() >= 502)
            break;
        if (!started) {
            // "begin <mode> <name>": the name is not used; the data stays in
            // the temporary file and nothing is written beside the input.
            if (line.compare(0, 5, "begin") == 0)
                started = true;
            continue;
        }
        // No data line is lost by this test: an "e" in front would mean a count of 101 - 32 = 69,
        // above the limit of 45.
        if (line.compare(0, 3, "end") == 0)
            break;
        // The longest data line has 1 count character and 60 more for 45 bytes.
        if (line.size() > 61)
            continue;
        const int count = static_cast<unsigned char>(line[0]) - 32;
        if (count < 1 || count > 45)
            continue;
        const int q = 4 * count / 3;
        const int length = static_cast<int>(line.size());
        if (q > length - 1 || q < length - 4)
            continue;
        BYTE bytes[45];
        if (!DecodeUuLine(line, count, bytes))
            continue;
        if (std::fwrite(bytes, 1, static_cast<std::size_t>(count), out) != static_cast<std::size_t>(count))
            writeFailed = true;
    }
    std::fclose(in);
    // Buffered bytes may reach the disk only now, so a failing close counts as a failed write.
    if (std::fclose(out) != 0)
        writeFailed = true;
    if (!started || writeFailed) {
        ::unlink(tempName.c_str());
        return false;
    }
    decodedName = tempName;
    return true;
}
