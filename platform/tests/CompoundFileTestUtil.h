#pragma once
// What the compound file tests share: byte patterns, whole-stream reads and
// writes, a walk over every element of a file, and an independent look at the
// raw directory that checks its red-black sibling trees.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/CompoundFile.h"

namespace compound_test {

// Bytes that differ between streams and positions.
inline std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 23);
    }
    return bytes;
}

inline std::string ReadAll(CompoundStream& stream) {
    std::string bytes(static_cast<std::size_t>(stream.GetSize()), '\0');
    std::size_t done = 0;
    EXPECT_EQ(stream.Read(0, bytes.data(), bytes.size(), &done), CompoundError::None);
    EXPECT_EQ(done, bytes.size());
    return bytes;
}

inline void WriteStream(CompoundFolder& folder, const std::string& name, const std::string& bytes) {
    CompoundError error = CompoundError::Io;
    auto stream = folder.CreateStream(name, true, &error);
    ASSERT_TRUE(stream) << name << ": " << CompoundErrorName(error);
    ASSERT_EQ(stream->Write(0, bytes.data(), bytes.size()), CompoundError::None) << name;
}

inline std::string ReadStream(CompoundFolder& folder, const std::string& name) {
    CompoundError error = CompoundError::Io;
    auto stream = folder.OpenStream(name, true, &error);
    EXPECT_TRUE(stream) << name << ": " << CompoundErrorName(error);
    return stream ? ReadAll(*stream) : std::string();
}

// Every stream below the folder by its path ("a/b/c"), with its bytes.
inline void Collect(CompoundFolder& folder, const std::string& prefix,
                    std::map<std::string, std::string>& out) {
    std::vector<CompoundEntry> entries;
    ASSERT_EQ(folder.List(&entries), CompoundError::None);
    for (const CompoundEntry& e : entries) {
        if (e.isFolder) {
            auto sub = folder.OpenFolder(e.name);
            ASSERT_TRUE(sub) << e.name;
            Collect(*sub, prefix + e.name + "/", out);
        } else {
            out[prefix + e.name] = ReadStream(folder, e.name);
        }
    }
}

inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void PutFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The raw directory of a file: entries with their sibling and child links.
struct RawEntry {
    std::u16string name;
    int type = 0;
    int color = 0;
    std::uint32_t left = 0, right = 0, child = 0;
};

inline std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Reads the directory chain through the header's FAT sectors (at most 109:
// the tests' files stay below that).
inline std::vector<RawEntry> RawDirectory(const std::string& file) {
    std::vector<std::uint32_t> fat;
    const std::uint32_t fatCount = U32(file, 44);
    for (std::uint32_t i = 0; i < fatCount && i < 109; ++i) {
        const std::size_t base = (static_cast<std::size_t>(U32(file, 76 + 4 * i)) + 1) * 512;
        for (std::size_t j = 0; j < 128; ++j)
            fat.push_back(U32(file, base + 4 * j));
    }
    std::vector<RawEntry> entries;
    for (std::uint32_t s = U32(file, 48); s < fat.size() && entries.size() < 1000000; s = fat[s]) {
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t at = (static_cast<std::size_t>(s) + 1) * 512 + k * 128;
            RawEntry e;
            const std::size_t units = (static_cast<unsigned char>(file[at + 64]) | file[at + 65] << 8) / 2;
            for (std::size_t i = 0; i + 1 < units; ++i)
                e.name.push_back(
                    static_cast<char16_t>(static_cast<unsigned char>(file[at + 2 * i]) |
                                          static_cast<unsigned char>(file[at + 2 * i + 1]) << 8));
            e.type = static_cast<unsigned char>(file[at + 66]);
            e.color = static_cast<unsigned char>(file[at + 67]);
            e.left = U32(file, at + 68);
            e.right = U32(file, at + 72);
            e.child = U32(file, at + 76);
            entries.push_back(e);
        }
    }
    return entries;
}

// The format's order: length, then upper case (ASCII names in these tests).
inline bool RawLess(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size())
        return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char16_t x = a[i] >= u'a' && a[i] <= u'z' ? a[i] - 32 : a[i];
        const char16_t y = b[i] >= u'a' && b[i] <= u'z' ? b[i] - 32 : b[i];
        if (x != y)
            return x < y;
    }
    return false;
}

// Checks one sibling tree: search order, no red entry with a red child, the
// same number of black entries on every path. Returns the black height and
// appends the entries in order.
inline int CheckTree(const std::vector<RawEntry>& dir, std::uint32_t e, std::vector<std::uint32_t>& inOrder,
                     bool parentRed, int& maxDepth, int depth) {
    if (e == 0xFFFFFFFFu)
        return 0;
    EXPECT_LT(e, dir.size());
    if (e >= dir.size())
        return 0;
    maxDepth = std::max(maxDepth, depth);
    const bool red = dir[e].color == 0;
    EXPECT_FALSE(red && parentRed) << "red entry under a red one";
    const int left = CheckTree(dir, dir[e].left, inOrder, red, maxDepth, depth + 1);
    inOrder.push_back(e);
    const int right = CheckTree(dir, dir[e].right, inOrder, red, maxDepth, depth + 1);
    EXPECT_EQ(left, right) << "black heights differ below entry " << e;
    return left + (red ? 0 : 1);
}

// Checks every storage's tree below entry e; returns the deepest tree's depth.
inline int CheckTrees(const std::vector<RawEntry>& dir, std::uint32_t e = 0) {
    std::vector<std::uint32_t> inOrder;
    int depth = 0;
    if (dir[e].child < dir.size() && dir[dir[e].child].color == 0)
        ADD_FAILURE() << "a tree's root is red";
    CheckTree(dir, dir[e].child, inOrder, false, depth, 0);
    for (std::size_t i = 1; i < inOrder.size(); ++i)
        EXPECT_TRUE(RawLess(dir[inOrder[i - 1]].name, dir[inOrder[i]].name)) << "siblings out of order";
    for (const std::uint32_t c : inOrder) {
        if (dir[c].type == 1)
            depth = std::max(depth, CheckTrees(dir, c));
    }
    return depth;
}

}  // namespace compound_test
