#pragma once
// Per-axis weight tables of the two-pass resampler: for every destination
// pixel, the source pixels (0-based in the source rectangle) and the kernel
// weights that make it. Built once per call; each list's weights sum to one.

#include <memory>

#include "effects/FilterKernels.h"

struct ResampleContribution {
    int pixel;
    double weight;
};

struct ResampleContributionList {
    ResampleContribution* entries = nullptr;
    int count = 0;
    int capacity = 0;
};

class C_ResampleContributions {
public:
    C_ResampleContributions() = default;
    ~C_ResampleContributions();
    C_ResampleContributions(const C_ResampleContributions&) = delete;
    C_ResampleContributions& operator=(const C_ResampleContributions&) = delete;

    // dstLength empty lists of the given capacity; false (nothing kept) when memory runs out.
    bool Allocate(int dstLength, int capacity);
    // scale is destination over source length along this axis.
    bool Build(FilterKernel kernel, double support, double scale, int srcLength, int dstLength);
    void Free();

    int GetLength() const { return m_length; }
    const ResampleContributionList& operator[](int i) const { return m_lists[i]; }

private:
    std::unique_ptr<ResampleContributionList[]> m_lists;
    std::unique_ptr<ResampleContribution[]> m_entries;
    int m_length = 0;
};
