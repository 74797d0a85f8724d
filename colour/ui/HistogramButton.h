#pragma once
// C_HistogramButton: the owner-drawn histogram display of the levels
// dialog. It keeps a copy of the counts and draws one column per pixel of the
// area inside its frame, each the count of the level under it scaled between
// the smallest and the largest count. Drawing goes through a back buffer of
// the client size, made again when the size changes; without one it draws
// straight onto the window. User-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/OwnerDrawButton.h"

class CBitmap;
class CDC;

class C_HistogramButton : public COwnerDrawButton {
public:
    explicit C_HistogramButton(QWidget* parent = nullptr);
    ~C_HistogramButton() override;

    // Copies count values, shows levels first..last, finds the largest and
    // the smallest count and redraws. A null or empty set shows an empty frame.
    void SetData(const std::int32_t* counts, int count, int first, int last);
    // Paints the display onto the context (the window's own size).
    void Draw(CDC* dc);

    const std::vector<std::int32_t>& GetCounts() const { return m_counts; }
    std::int32_t GetLargest() const { return m_largest; }
    std::int32_t GetSmallest() const { return m_smallest; }
    // The level column x shows (x inside the frame), and the top row of its line.
    int LevelAtColumn(int x) const;
    int ColumnTop(int x) const;

private:
    void DrawInto(CDC* dc, int width, int height);

    std::vector<std::int32_t> m_counts;
    int m_first = 0;
    int m_last = 255;
    std::int32_t m_largest = 0;
    std::int32_t m_smallest = 0;
    std::unique_ptr<CBitmap> m_back;
    int m_backWidth = 0;
    int m_backHeight = 0;
};
