#pragma once
// Helpers of the pattern and texture library tests: tiles, library bytes
// made independently of the library's writer, a scripted name prompt and a
// host that keeps fill styles.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "image/FillStyle.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/ImageLibrary.h"
#include "paint/LibraryLinks.h"

// A tile whose bytes depend on the seed (24-bit colour or 8-bit grey).
inline std::unique_ptr<C_Image> MakeTile(int width, int height, bool is24, int seed) {
    InitImageCore();
    auto image = std::make_unique<C_Image>();
    const bool made =
        is24 ? image->Create(width, height, true, nullptr, 0) : image->CreateGrey(width, height);
    if (!made)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        BYTE* row = image->GetPixelAddress(0, y);
        for (int i = 0; i < width * (is24 ? 3 : 1); ++i)
            row[i] = static_cast<BYTE>(seed * 31 + y * 7 + i * 3);
    }
    return image;
}

inline bool SamePixels(const C_Image& a, const C_Image& b) {
    return a.IsSameSizeAndFormat(b) && a.GetBitsSize() == b.GetBitsSize() &&
           std::memcmp(a.GetBits(), b.GetBits(), static_cast<std::size_t>(a.GetBitsSize())) == 0;
}

// Little-endian byte building, written here from the file layout rather
// than with the library's writer.
struct Bytes {
    std::vector<BYTE> data;
    Bytes& Raw(const std::string& s) {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& U8(BYTE v) {
        data.push_back(v);
        return *this;
    }
    // The native record of a continuous-tone image: sizes, flags, count, bottom-up rows.
    Bytes& Image(int width, int height, bool is24, BYTE fill) {
        I32(width).I32(height);
        if (width < 1 || height < 1)
            return *this;
        const int rowBytes = (width * (is24 ? 3 : 1) + 3) / 4 * 4;
        U8(is24 ? 1 : 0).U8(1).I32(rowBytes * height);
        data.insert(data.end(), static_cast<std::size_t>(rowBytes * height), fill);
        return *this;
    }
    Bytes& Item(const std::string& tag, const std::string& cp1252Name, int width, int height, bool is24,
                bool withMask = false) {
        Raw(tag)
            .I32(1)
            .I32(static_cast<std::int32_t>(cp1252Name.size()))
            .Raw(cp1252Name)
            .I32(withMask ? 1 : 0);
        Image(width, height, is24, 0x5A);
        if (withMask)
            Image(width, height, false, 0x80);
        return *this;
    }
};

// Library bytes holding items of the given names (16 x 8 tiles).
inline std::vector<BYTE> LibraryBytes(bool texture, const std::vector<std::string>& names) {
    Bytes b;
    b.Raw(texture ? "KZRTXF" : "KZRPTF").I32(1).I32(static_cast<std::int32_t>(names.size()));
    for (const std::string& name : names)
        b.Item(texture ? "KZRTX" : "KZRPT", name, 16, 8, !texture);
    return b.data;
}

template <class Library>
void FillLibrary(Library& library, const std::vector<std::string>& names) {
    const bool texture = std::is_same_v<Library, C_TextureLibrary>;
    const std::vector<BYTE> bytes = LibraryBytes(texture, names);
    ASSERT_EQ(library.ReadLibraryMemory(bytes.data(), bytes.size()), 42100);
}

template <class Library>
std::vector<std::string> Names(const Library& library) {
    std::vector<std::string> names;
    for (int i = 0; i < library.GetCount(); ++i)
        names.push_back(library.GetName(i));
    return names;
}

// Answers the name prompt from a script: each entry is a name typed and OK,
// or nullopt for Cancel; every call is recorded.
class ScriptedNamePrompt {
public:
    struct Call {
        UINT messageId;
        UINT titleId;
        std::string shownName;
        int maxLength;
    };
    explicit ScriptedNamePrompt(std::deque<std::optional<std::string>> answers)
        : answers_(std::move(answers)) {
        SetLibraryNamePrompt([this](UINT messageId, UINT titleId, std::string& name, int maxLength) {
            calls.push_back({messageId, titleId, name, maxLength});
            if (answers_.empty() || !answers_.front()) {
                if (!answers_.empty())
                    answers_.pop_front();
                return false;
            }
            name = *answers_.front();
            answers_.pop_front();
            return true;
        });
    }
    ~ScriptedNamePrompt() { SetLibraryNamePrompt(nullptr); }
    std::vector<Call> calls;

private:
    std::deque<std::optional<std::string>> answers_;
};

// The main frame's part: fill-style pairs that follow the library's items.
class StyleKeepingHost : public C_ImageLibraryHost {
public:
    explicit StyleKeepingHost(const C_ImageLibrary* owned) : owned_(owned) { SetImageLibraryHost(this); }
    ~StyleKeepingHost() override { SetImageLibraryHost(nullptr); }

    void RemapPatternIndexes(const C_ImageLibrary& library, int mode, int index) override {
        calls.push_back({'P', mode, index});
        if (&library == owned_)
            for (auto& pair : pairs)
                library.UpdatePatternRefs(pair, mode, index);
    }
    void RemapTextureIndexes(const C_ImageLibrary& library, int mode, int index) override {
        calls.push_back({'T', mode, index});
        if (&library == owned_)
            for (auto& pair : pairs)
                library.UpdateTextureRefs(pair, mode, index);
    }

    struct Call {
        char kind;
        int mode;
        int index;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    std::vector<std::array<C_FillStyle, 2>> pairs;

private:
    const C_ImageLibrary* owned_;
};
