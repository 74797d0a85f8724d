#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Pages.h"

TEST(Pages, AllocatesZeroFilledWritableMemory) {
    const std::size_t n = 3 * 4096 + 17;
    auto* p = static_cast<unsigned char*>(AllocPages(n));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::all_of(p, p + n, [](unsigned char b) { return b == 0; }));
    std::memset(p, 0xAB, n);
    EXPECT_EQ(p[n - 1], 0xAB);
    EXPECT_TRUE(FreePages(p));
}

TEST(Pages, RefusesWhatItCannotOrDidNotGive) {
    EXPECT_EQ(AllocPages(0), nullptr);
    EXPECT_EQ(AllocPages(static_cast<std::size_t>(1) << 62), nullptr);
    EXPECT_FALSE(FreePages(nullptr));
    void* p = AllocPages(10);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(FreePages(p));
    EXPECT_FALSE(FreePages(p));  // a second release is refused, not a crash
    int local = 0;
    EXPECT_FALSE(FreePages(&local));
}

TEST(Pages, ManyThreadsAllocateAndFree) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                void* p = AllocPages(4096 * (1 + i % 3));
                ASSERT_NE(p, nullptr);
                ASSERT_TRUE(FreePages(p));
            }
        });
    }
    for (auto& t : threads)
        t.join();
}

namespace {

constexpr std::size_t kHuge = std::size_t{2} << 20;

// True when no page of [p, p + bytes) is mapped any more.
bool Unmapped(void* p, std::size_t bytes) {
    const long page = sysconf(_SC_PAGESIZE);
    unsigned char state = 0;
    for (std::size_t off = 0; off < bytes; off += static_cast<std::size_t>(page)) {
        errno = 0;
        if (mincore(static_cast<char*>(p) + off, 1, &state) == 0 || errno != ENOMEM)
            return false;
    }
    return true;
}

// The VmFlags of the mapping holding p, from /proc/self/smaps.
std::string MappingFlags(void* p) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &from, &to) == 2) {
            inside = at >= from && at < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

}  // namespace

TEST(Pages, LargeBlocksAreHugePageAlignedZeroFilledAndFreedWhole) {
    // Exactly one huge page, a size just past several, and a 24-megapixel picture.
    for (const std::size_t n : {kHuge, 3 * kHuge + 1064, std::size_t{6000} * 4000 * 3 + 1064}) {
        SCOPED_TRACE(n);
        auto* p = static_cast<unsigned char*>(AllocPages(n));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kHuge, 0u);
        EXPECT_TRUE(std::all_of(p, p + n, [](unsigned char b) { return b == 0; }));
        std::memset(p, 0x5A, n);
        EXPECT_EQ(p[0], 0x5A);
        EXPECT_EQ(p[n - 1], 0x5A);
        if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
            EXPECT_NE(MappingFlags(p).find(" hg"), std::string::npos) << MappingFlags(p);
        EXPECT_TRUE(FreePages(p));
        EXPECT_FALSE(FreePages(p));
        ReleaseCachedPages();
        EXPECT_TRUE(Unmapped(p, (n + kHuge - 1) / kHuge * kHuge));
    }
    // Just below the threshold: an ordinary block, freed the same way.
    void* small = AllocPages(kHuge - 1);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(FreePages(small));
    ReleaseCachedPages();
    EXPECT_TRUE(Unmapped(small, kHuge - 1));
}

TEST(Pages, LargeBlocksRefuseInnerAndForeignPointers) {
    auto* p = static_cast<unsigned char*>(AllocPages(4 * kHuge));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(FreePages(p + 4096));
    EXPECT_FALSE(FreePages(p - kHuge));
    p[4 * kHuge - 1] = 1;  // still mapped after the refusals
    EXPECT_TRUE(FreePages(p));
}

// A vector over the page allocator keeps its bytes as it grows past its
// reservation, its large block starts on a huge page and goes back whole,
// and sizes past what memory can describe are refused.
TEST(Pages, PageAllocatorBacksGrowingVectors) {
    std::vector<unsigned char, PageAllocator<unsigned char>> bytes;
    bytes.reserve(3 * kHuge);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes.data()) % kHuge, 0u);
    for (std::size_t i = 0; i < 5 * kHuge; ++i)
        bytes.push_back(static_cast<unsigned char>(i * 7));
    bool same = true;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        same = same && bytes[i] == static_cast<unsigned char>(i * 7);
    EXPECT_TRUE(same);
    void* block = bytes.data();
    const std::size_t capacity = bytes.capacity();
    std::vector<unsigned char, PageAllocator<unsigned char>>().swap(bytes);
    ReleaseCachedPages();
    EXPECT_TRUE(Unmapped(block, capacity));

    PageAllocator<std::uint64_t> words;
    // A count whose size in bytes wraps round to a few bytes.
    EXPECT_THROW(words.allocate(SIZE_MAX / sizeof(std::uint64_t) + 2), std::bad_alloc);
    std::uint64_t* one = words.allocate(0);
    ASSERT_NE(one, nullptr);
    words.deallocate(one, 0);
}

// Released blocks come back for the next request of their size, zero-filled
// as fresh pages are (for AllocPages), and the kept memory stays bounded.
TEST(Pages, ReleasedBlocksAreReusedZeroFilled) {
    ReleaseCachedPages();
    for (const std::size_t n : {std::size_t{5000}, 3 * kHuge + 1064}) {
        SCOPED_TRACE(n);
        auto* p = static_cast<unsigned char*>(AllocPages(n));
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xAB, n);
        ASSERT_TRUE(FreePages(p));
        EXPECT_GE(CachedPageBytes(), n);
        auto* again = static_cast<unsigned char*>(AllocPages(n - 100));
        ASSERT_EQ(again, p);  // the same mapping, taken back from the cache
        EXPECT_TRUE(std::all_of(again, again + n - 100, [](unsigned char b) { return b == 0; }));
        EXPECT_EQ(CachedPageBytes(), 0u);
        ASSERT_TRUE(FreePages(again));

        // For callers that overwrite everything: the same mapping, not cleared.
        auto* overwrite = static_cast<unsigned char*>(AllocPagesForOverwrite(n));
        ASSERT_EQ(overwrite, p);
        std::memset(overwrite, 0x11, n);
        ASSERT_TRUE(FreePages(overwrite));
        ReleaseCachedPages();
    }
    // A much smaller request does not pin a big mapping; a fresh block is zero.
    auto* big = AllocPages(64 * 4096);
    ASSERT_NE(big, nullptr);
    std::memset(big, 0xCD, 64 * 4096);
    ASSERT_TRUE(FreePages(big));
    auto* small = static_cast<unsigned char*>(AllocPages(4096));
    ASSERT_NE(small, nullptr);
    EXPECT_NE(static_cast<void*>(small), big);
    EXPECT_TRUE(std::all_of(small, small + 4096, [](unsigned char b) { return b == 0; }));
    EXPECT_TRUE(FreePages(small));
    ReleaseCachedPages();
    EXPECT_EQ(CachedPageBytes(), 0u);
    EXPECT_TRUE(Unmapped(big, 64 * 4096));
}

TEST(Pages, CachedBlocksCannotBeFreedAgainOrByForeignPointers) {
    ReleaseCachedPages();
    auto* p = static_cast<unsigned char*>(AllocPages(3 * kHuge));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(FreePages(p));
    EXPECT_FALSE(FreePages(p));  // in the cache, not handed out
    EXPECT_FALSE(FreePages(p + 4096));
    int local = 0;
    EXPECT_FALSE(FreePages(&local));
    auto* again = static_cast<unsigned char*>(AllocPages(3 * kHuge));
    ASSERT_EQ(again, p);
    EXPECT_FALSE(FreePages(again + 1));
    EXPECT_TRUE(FreePages(again));
    ReleaseCachedPages();
}

TEST(Pages, TheCacheIsBounded) {
    ReleaseCachedPages();
    // More blocks than the cache keeps: the oldest go back to the system.
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < kPageCacheEntries + 8; ++i) {
        blocks.push_back(AllocPages(4096));
        ASSERT_NE(blocks.back(), nullptr);
    }
    for (void* p : blocks)
        ASSERT_TRUE(FreePages(p));
    EXPECT_EQ(CachedPageBytes(), kPageCacheEntries * 4096);
    EXPECT_TRUE(Unmapped(blocks.front(), 4096));
    EXPECT_FALSE(Unmapped(blocks.back(), 4096));

    // More bytes than it keeps: still no more than the bound.
    const std::size_t chunk = kPageCacheBytes / 3;
    std::vector<void*> large;
    for (int i = 0; i < 5; ++i) {
        large.push_back(AllocPages(chunk));
        ASSERT_NE(large.back(), nullptr);
    }
    for (void* p : large) {
        ASSERT_TRUE(FreePages(p));
        EXPECT_LE(CachedPageBytes(), kPageCacheBytes);
    }
    EXPECT_TRUE(Unmapped(large.front(), chunk));

    // A block past the bound is never kept.
    void* huge = AllocPages(kPageCacheBytes + 1);
    ASSERT_NE(huge, nullptr);
    const std::size_t before = CachedPageBytes();
    ASSERT_TRUE(FreePages(huge));
    EXPECT_EQ(CachedPageBytes(), before);
    EXPECT_TRUE(Unmapped(huge, kPageCacheBytes + 1));
    ReleaseCachedPages();
    EXPECT_EQ(CachedPageBytes(), 0u);
    EXPECT_TRUE(Unmapped(large.back(), chunk));
}
