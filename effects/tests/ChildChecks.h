#pragma once
// Checks that need a process of their own: the same bytes when the row-band
// pool has one thread (or another count), and failures when memory runs out.
// Both run their statement in a death-test child started with QV_THREADS set
// (the pool reads it once, at its first use, so it must be in the child's
// environment from the start).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/Image.h"
#include "platform/Pages.h"
#include "platform/ParallelRows.h"

// FNV-1a over every pixel's bytes, top row first; allocates nothing.
inline std::uint64_t PixelDigest(const C_Image& image, std::uint64_t digest = 1469598103934665603ull) {
    if (!image.IsValid())
        return digest;
    int w = 0, h = 0;
    image.GetSize(w, h);
    const int n = image.Is24Bit() ? 3 : 1;
    for (int y = 0; y < h; ++y) {
        const BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < w * n; ++x)
            digest = (digest ^ p[x]) * 1099511628211ull;
    }
    return digest;
}

// Sets QV_THREADS=threads for the children of a death test while it lives.
class ChildThreads {
public:
    explicit ChildThreads(int threads) {
        const char* old = std::getenv("QV_THREADS");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        ::setenv("QV_THREADS", std::to_string(threads).c_str(), 1);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    ~ChildThreads() {
        if (m_had)
            ::setenv("QV_THREADS", m_old.c_str(), 1);
        else
            ::unsetenv("QV_THREADS");
    }
    ChildThreads(const ChildThreads&) = delete;
    ChildThreads& operator=(const ChildThreads&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

// Expects `compute` (an expression giving a non-zero std::uint64_t digest) to
// give the same value here, on the pool's threads, and in a child whose pool
// has `threads` threads (the child checks that it has). The parent's value
// travels to the child in the environment, under a name of its line and count.
// Skipped where this process's pool has one thread: there is nothing to compare.
#define EXPECT_SAME_DIGEST_ON_THREADS(compute, threads)                                      \
    do {                                                                                     \
        const int threads_ = (threads);                                                      \
        const std::uint64_t digest_ = (compute);                                             \
        ASSERT_NE(digest_, 0u);                                                              \
        const std::string name_ =                                                            \
            "QV_PARENT_DIGEST_" + std::to_string(__LINE__) + "_" + std::to_string(threads_); \
        if (::getenv(name_.c_str()) == nullptr && ParallelThreadCount() < 2)                 \
            GTEST_SKIP() << "the pool has one thread here";                                  \
        ::setenv(name_.c_str(), std::to_string(digest_).c_str(), 0);                         \
        {                                                                                    \
            ChildThreads childThreads_(threads_);                                            \
            EXPECT_EXIT(                                                                     \
                {                                                                            \
                    const char* parent_ = std::getenv(name_.c_str());                        \
                    std::_Exit(ParallelThreadCount() == threads_ && parent_ != nullptr &&    \
                                       std::to_string(digest_) == parent_                    \
                                   ? 0                                                       \
                                   : 1);                                                     \
                },                                                                           \
                testing::ExitedWithCode(0), "")                                              \
                << threads_ << " threads";                                                   \
        }                                                                                    \
        ::unsetenv(name_.c_str());                                                           \
    } while (false)

#define EXPECT_SAME_DIGEST_ON_ONE_THREAD(compute) EXPECT_SAME_DIGEST_ON_THREADS(compute, 1)

// Caps this process's address space at what it maps now plus `spare` bytes,
// after returning the page cache, so that larger new blocks cannot be had.
// For death-test children only.
inline bool LimitAddressSpace(std::size_t spare) {
    ReleaseCachedPages();
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return false;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    if (!read)
        return false;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + spare;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// Runs `statement` (which must end the process with std::_Exit(0) when it
// sees the expected failure) in a one-thread child whose address space is
// capped by LimitAddressSpace(spare) where the statement calls it.
#define EXPECT_IN_ONE_THREAD_CHILD(statement)                   \
    do {                                                        \
        ChildThreads oneThread_(1);                             \
        EXPECT_EXIT(statement, testing::ExitedWithCode(0), ""); \
    } while (false)
