#pragma once
// The linear stretch's sampling table: per destination column (or row) the
// source column, its neighbour and the 8-bit fraction between them; the
// neighbour is the column itself at the last column or for a zero fraction.

struct StretchTap {
    int a, b, f;
};

// Fills taps[0 .. dst - 1] for dst positions over src source positions.
void FillStretchTaps(StretchTap* taps, int dst, int src);
