#pragma once
// A work buffer of fresh zero-filled pages (AllocPages), released on every
// path; empty when the system refuses the memory.

#include <cstddef>

#include "platform/Pages.h"
#include "platform/Win32Types.h"

class PageBuffer {
public:
    explicit PageBuffer(std::size_t bytes) : m_data(static_cast<BYTE*>(AllocPages(bytes))) {}
    ~PageBuffer() {
        if (m_data)
            FreePages(m_data);
    }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    explicit operator bool() const { return m_data != nullptr; }
    BYTE* get() const { return m_data; }

private:
    BYTE* m_data;
};
