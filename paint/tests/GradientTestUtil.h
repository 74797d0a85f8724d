#pragma once
// Byte builders for gradient records and a reader over bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "paint/GradientModel.h"
#include "platform/Win32Types.h"

struct GradientBytes {
    std::vector<BYTE> b;

    GradientBytes& U8(int v) {
        b.push_back(static_cast<BYTE>(v));
        return *this;
    }
    GradientBytes& U16(int v) {
        U8(v & 0xFF);
        return U8((v >> 8) & 0xFF);
    }
    GradientBytes& I32(std::int64_t v) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<int>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    GradientBytes& Text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    GradientBytes& Append(const std::vector<BYTE>& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    // A stop set record: magic, count, then stops of kind 2 unless given.
    struct Stop {
        int kind;
        DWORD color;
        int position;
        int midpoint;
    };
    GradientBytes& StopSet(const std::vector<Stop>& stops) {
        U16(GRADIENT_MAGIC).I32(static_cast<std::int64_t>(stops.size()));
        for (const Stop& s : stops) {
            I32(s.kind);
            if (s.kind == 2)
                I32(s.color);
            U8(s.position).U8(s.midpoint);
        }
        return *this;
    }
    GradientBytes& Record(const std::string& name, const std::vector<Stop>& colors,
                          const std::vector<Stop>& opacities) {
        U16(GRADIENT_MAGIC).U8(static_cast<int>(name.size())).Text(name);
        return StopSet(colors).StopSet(opacities);
    }
};

// A small valid gradient record: red to the background colour, opaque to clear.
inline GradientBytes ValidRecord(const std::string& name = "Red-Back") {
    GradientBytes g;
    g.Record(name, {{2, 0x0000FF, 0, 25}, {1, 0, 100, 50}}, {{2, 0xFFFFFF, 0, 50}, {2, 0x000000, 100, 50}});
    return g;
}
