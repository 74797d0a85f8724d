// The selection-shape record.

#include "objects/SelectionShape.h"

#include <cstdint>
#include <cstring>

#include "platform/File.h"
#include "platform/LittleEndian.h"

namespace {

constexpr int kValueCount = 14;

}  // namespace

C_SelectionShape::C_SelectionShape()
    : m_name{},
      m_outline(std::make_unique<C_CompoundPath>()),
      m_fillRule(1),
      m_fitMode(0),
      m_refA{},
      m_refB{},
      m_horzStart{},
      m_horzEnd{},
      m_vertStart{},
      m_vertEnd{},
      m_displayX(0),
      m_displayY(0),
      m_displayWidth(0),
      m_displayHeight(0),
      m_outlineWidth(0),
      m_outlineHeight(0),
      m_outlineBounds{} {}

C_SelectionShape::~C_SelectionShape() = default;

int* C_SelectionShape::SubIndex(int k) {
    C_ShapeRef* refs[6] = {&m_refA, &m_refB, &m_horzStart, &m_horzEnd, &m_vertStart, &m_vertEnd};
    return &refs[k]->sub;
}

bool C_SelectionShape::RemapSubIndices() {
    const int count = m_outline->GetSubPathCount();
    for (int k = 0; k < 6; ++k) {
        const int sub = *SubIndex(k);
        if (sub < 0 || sub >= count) {
            return false;
        }
    }
    for (int k = 0; k < 6; ++k) {
        int* sub = SubIndex(k);
        *sub = count - *sub - 1;
    }
    return true;
}

BOOL C_SelectionShape::Write(CFile& f) const {
    try {
        const size_t length = strnlen(m_name, kNameSize - 1);
        const BYTE lengthByte = static_cast<BYTE>(length);
        f.Write(&lengthByte, 1);
        f.Write(m_name, static_cast<UINT>(length));
        const int values[kValueCount] = {m_fillRule,     m_fitMode,     m_refA.node,      m_refA.sub,
                                         m_refB.node,    m_refB.sub,    m_horzStart.node, m_horzStart.sub,
                                         m_horzEnd.node, m_horzEnd.sub, m_vertStart.node, m_vertStart.sub,
                                         m_vertEnd.node, m_vertEnd.sub};
        BYTE buffer[kValueCount * 4];
        for (int k = 0; k < kValueCount; ++k) {
            StoreI32LE(buffer + 4 * k, values[k]);
        }
        f.Write(buffer, sizeof buffer);
        return m_outline->Write(f);
    } catch (const CException&) {
        return FALSE;
    }
}

BOOL C_SelectionShape::Read(CFile& f) {
    try {
        BYTE lengthByte = 0;
        if (f.Read(&lengthByte, 1) != 1 || lengthByte == 0 || lengthByte >= kNameSize) {
            return FALSE;
        }
        char name[kNameSize] = {};
        if (f.Read(name, lengthByte) != lengthByte) {
            return FALSE;
        }
        std::memcpy(m_name, name, kNameSize);
        BYTE buffer[kValueCount * 4];
        for (int k = 0; k < kValueCount; ++k) {
            if (f.Read(buffer + 4 * k, 4) != 4) {
                return FALSE;
            }
        }
        int* targets[kValueCount] = {&m_fillRule,     &m_fitMode,     &m_refA.node,      &m_refA.sub,
                                     &m_refB.node,    &m_refB.sub,    &m_horzStart.node, &m_horzStart.sub,
                                     &m_horzEnd.node, &m_horzEnd.sub, &m_vertStart.node, &m_vertStart.sub,
                                     &m_vertEnd.node, &m_vertEnd.sub};
        for (int k = 0; k < kValueCount; ++k) {
            *targets[k] = LoadI32LE(buffer + 4 * k);
        }
        const BOOL ok = m_outline->Read(f);
        if (!ok || !RemapSubIndices()) {
            return FALSE;
        }
        return ok;
    } catch (const CException&) {
        return FALSE;
    }
}

void C_SelectionShape::ReadFromMemory(const BYTE* base, int& offset, int blockSize) {
    const bool checked = blockSize >= 0;
    if (checked && (offset < 0 || offset >= blockSize)) {
        offset = blockSize < 0 ? offset : blockSize;
        return;
    }
    const int length = base[offset];
    offset += 1;
    if (checked && blockSize - offset < length + kValueCount * 4) {
        offset = blockSize;
        return;
    }
    // The name field holds 49 characters; a longer name is cut there.
    const int kept = length < kNameSize ? length : kNameSize - 1;
    std::memcpy(m_name, base + offset, static_cast<size_t>(kept));
    m_name[kept] = '\0';
    offset += length;
    int* targets[kValueCount] = {&m_fillRule,     &m_fitMode,     &m_refA.node,      &m_refA.sub,
                                 &m_refB.node,    &m_refB.sub,    &m_horzStart.node, &m_horzStart.sub,
                                 &m_horzEnd.node, &m_horzEnd.sub, &m_vertStart.node, &m_vertStart.sub,
                                 &m_vertEnd.node, &m_vertEnd.sub};
    for (int k = 0; k < kValueCount; ++k) {
        *targets[k] = LoadI32LE(base + offset);
        offset += 4;
    }
    m_outline->ReadFromMemory(base, offset, blockSize);
    if (!RemapSubIndices()) {
        // Refused like a damaged record; with no result to give, the outline is left empty.
        m_outline->Clear();
        if (checked) {
            offset = blockSize;
        }
    }
}
