#pragma once
// PiPL resources as bytes for the tests: header, then properties with any
// data and any stated length.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "effects/plugins/PiPLScanner.h"
#include "platform/LittleEndian.h"

class PiPLBytes {
public:
    // count: the stated property count; by default the number added.
    std::vector<BYTE> Build(std::optional<std::int32_t> count = std::nullopt) const {
        std::vector<BYTE> bytes(kPiPLHeaderSize, 0);
        StoreLE<std::int16_t>(bytes.data(), 1);
        StoreLE<std::int32_t>(bytes.data() + 2, 0);
        StoreLE<std::int32_t>(bytes.data() + 6, count.value_or(m_count));
        bytes.insert(bytes.end(), m_properties.begin(), m_properties.end());
        return bytes;
    }

    // One property; the stated length defaults to the data's, the data is
    // padded to a multiple of 4 unless pad is false.
    PiPLBytes& Add(std::uint32_t key, const std::string& data,
                   std::optional<std::uint32_t> statedLength = std::nullopt, bool pad = true) {
        BYTE header[kPiPLPropertyHeaderSize];
        StoreU32LE(header, PiPLCode('8', 'B', 'I', 'M'));
        StoreU32LE(header + 4, key);
        StoreU32LE(header + 8, 0);
        StoreU32LE(header + 12, statedLength.value_or(static_cast<std::uint32_t>(data.size())));
        m_properties.insert(m_properties.end(), header, header + sizeof header);
        m_properties.insert(m_properties.end(), data.begin(), data.end());
        while (pad && m_properties.size() % 4 != 0) {
            m_properties.push_back(0);
        }
        ++m_count;
        return *this;
    }
    PiPLBytes& AddCode(std::uint32_t key, std::uint32_t code) { return Add(key, Code(code)); }
    // kind 8BFM, wx86 entry and vers major.minor.
    PiPLBytes& AddFilter(const std::string& entry = "PluginMain", int major = 4, int minor = 0) {
        AddCode(kPiPLKeyKind, kPiPLKindFilter);
        Add(kPiPLKeyEntryX86, entry + std::string(1, '\0'));
        return AddCode(kPiPLKeyVersion,
                       static_cast<std::uint32_t>(major) << 16 | static_cast<std::uint32_t>(minor));
    }

    // A 32-bit number as the resource stores it.
    static std::string Code(std::uint32_t value) {
        BYTE bytes[4];
        StoreU32LE(bytes, value);
        return std::string(reinterpret_cast<const char*>(bytes), 4);
    }

private:
    std::vector<BYTE> m_properties;
    std::int32_t m_count = 0;
};
