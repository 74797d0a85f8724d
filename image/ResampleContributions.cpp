/*
 * Turns a filter kernel into lists of source pixels and weights, one list per destination pixel
 * along one axis. Build calls Allocate, which drops the previous tables, then samples the kernel
 * around each destination position and divides the weights by their sum. The lists point into a
 * single entry block owned by the object, so a list reference must not be used after the next
 * Build, Allocate or Free.
 */
#include "image/ResampleContributions.h"

#include <cmath>
#include <new>

C_ResampleContributions::~C_ResampleContributions() {
    Free();
}

void C_ResampleContributions::Free() {
    m_lists.reset();
    m_entries.reset();
    m_length = 0;
}

bool C_ResampleContributions::Allocate(int dstLength, int capacity) {
    Free();
    if (dstLength < 1 || capacity < 1) {
        return false;
    }
    // One block for all entries: every list has the same capacity.
    const std::size_t total = static_cast<std::size_t>(dstLength) * static_cast<std::size_t>(capacity);
    m_lists.reset(new (std::nothrow) ResampleContributionList[dstLength]);
    m_entries.reset(new (std::nothrow) ResampleContribution[total]);
    if (!m_lists || !m_entries) {
        Free();
        return false;
    }
    for (int i = 0; i < dstLength; ++i) {
        m_lists[i].entries = m_entries.get() + static_cast<std::size_t>(i) * capacity;
        m_lists[i].count = 0;
        m_lists[i].capacity = capacity;
    }
    m_length = dstLength;
    return true;
}

bool C_ResampleContributions::Build(FilterKernel kernel, double support, double scale, int srcLength,
                                    int dstLength) {
    const bool shrinking = scale < 1.0;
    const double window = shrinking ? support / scale : support;
    // Room for the whole window plus spare: support 3 at scale 0.5 gives window 6 and capacity 22,
    // while centre 4 visits pixels -2 to 10, which is 13.
    if (!Allocate(dstLength, static_cast<int>(2.0 * window + 10.0))) {
        return false;
    }
    const double step = 1.0 / scale;
    for (int i = 0; i < dstLength; ++i) {
        ResampleContributionList& list = m_lists[i];
        const double centre = i * step;
        const int left = static_cast<int>(std::floor(centre - window));
        const int right = static_cast<int>(std::ceil(centre + window));
        for (int j = left; j <= right && list.count < list.capacity; ++j) {
            int n;
            if (j < 0) {
                n = -j < srcLength ? -j : srcLength - 1;
            } else if (j >= srcLength) {
                // Reflects at the far end: with srcLength 10, j = 10 reads pixel 9 and j = 11
                // reads 8. A pixel can therefore occur more than once in a list.
                n = 2 * srcLength - j - 1;
                if (n < 0) {
                    n = 0;
                }
            } else {
                n = j;
            }
            // Shrinking widens the kernel by 1 / scale, so its height is multiplied by scale to
            // keep the sum near one.
            const double weight = shrinking ? scale * kernel(scale * (centre - j)) : kernel(centre - j);
            if (weight != 0.0) {
                list.entries[list.count++] = {n, weight};
            }
        }
        // The sampled kernel's weights sum to about one only; held to one, a
        // constant area keeps its value instead of losing a level or two.
        double sum = 0.0;
        for (int k = 0; k < list.count; ++k) {
            sum += list.entries[k].weight;
        }
        if (sum != 0.0) {
            for (int k = 0; k < list.count; ++k) {
                list.entries[k].weight /= sum;
            }
        }
    }
    return true;
}
