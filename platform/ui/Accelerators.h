#pragma once
// Accelerator tables: keys that become commands. A key is a virtual-key code
// (VK_*, or the upper-case letter or digit) with modifier flags; a key press
// whose key and modifiers match an entry sends WM_COMMAND with the entry's
// command to the frame. An entry without FVIRTKEY is a character entry: it
// matches a key press that no virtual-key entry took and that types its
// character (Ctrl with a letter or [ \ ] ^ _ types the control character),
// with FALT as its only modifier flag. User-interface thread only.

#include <vector>

#include "platform/Keys.h"  // VK_ESCAPE
#include "platform/Win32Types.h"

class QKeyEvent;
class QWidget;

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DIVIDE = 0x6F;
constexpr WORD VK_F1 = 0x70;  // VK_F1 + n - 1 for Fn, up to F24
constexpr WORD VK_OEM_PLUS = 0xBB;
constexpr WORD VK_OEM_MINUS = 0xBD;

struct ACCEL {
    BYTE fVirt;  // FVIRTKEY with FSHIFT, FCONTROL, FALT
    WORD key;
    WORD cmd;
};

// The virtual-key code of a Qt key press; 0 for keys without one.
WORD VirtualKeyOf(const QKeyEvent& event);
// The FSHIFT, FCONTROL and FALT flags of its modifiers.
BYTE ModifierFlagsOf(const QKeyEvent& event);
// The character a key press types (0 for none or one above 255).
WORD CharacterOf(const QKeyEvent& event);

class CAcceleratorTable {
public:
    CAcceleratorTable() = default;
    explicit CAcceleratorTable(std::vector<ACCEL> entries) : m_entries(std::move(entries)) {}
    const std::vector<ACCEL>& GetEntries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    // The command of the first entry matching the key press; 0 when none does.
    WORD Find(const QKeyEvent& event) const;

private:
    std::vector<ACCEL> m_entries;
};

// Sends WM_COMMAND (high word 1, as accelerators do) with the matching
// command to the window; false when no entry matches.
bool TranslateAccelerator(QWidget* window, const CAcceleratorTable& table, const QKeyEvent& event);

// The program's accelerator resource with the id; empty when there is none.
CAcceleratorTable LoadAcceleratorTable(UINT resourceId);
