#pragma once
// Accelerator resources as tables: each row is a key with its modifier flags
// and the command it gives. Flags and key codes have the values of the
// platform's accelerator entries (FVIRTKEY, FSHIFT, FCONTROL, FALT and the
// virtual-key codes), so the window layer takes the rows as they are. Keys
// that are letters or digits are their upper-case characters. A row without
// kVirtKey is a character row: its key is the character typed (Ctrl with
// "[" or "]" types the control characters 27 and 29). Any thread may call.

#include <vector>

#include "platform/Win32Types.h"

namespace accel {
constexpr BYTE kVirtKey = 0x01;
constexpr BYTE kShift = 0x04;
constexpr BYTE kControl = 0x08;
constexpr BYTE kAlt = 0x10;

constexpr WORD kBack = 0x08;
constexpr WORD kTab = 0x09;
constexpr WORD kReturn = 0x0D;
constexpr WORD kEscape = 0x1B;
constexpr WORD kSpace = 0x20;
constexpr WORD kPrior = 0x21;  // Page Up
constexpr WORD kNext = 0x22;   // Page Down
constexpr WORD kEnd = 0x23;
constexpr WORD kHome = 0x24;
constexpr WORD kLeft = 0x25;
constexpr WORD kUp = 0x26;
constexpr WORD kRight = 0x27;
constexpr WORD kDown = 0x28;
constexpr WORD kInsert = 0x2D;
constexpr WORD kDelete = 0x2E;
constexpr WORD kMultiply = 0x6A;  // numeric keypad *
constexpr WORD kAdd = 0x6B;       // numeric keypad +
constexpr WORD kSubtract = 0x6D;  // numeric keypad -
constexpr WORD kDivide = 0x6F;    // numeric keypad /
constexpr WORD kF1 = 0x70;        // kF1 + n - 1 for Fn
}  // namespace accel

struct AcceleratorRow {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

struct AcceleratorResource {
    UINT id;
    std::vector<AcceleratorRow> rows;
};

// The program's accelerator tables, in id order.
const std::vector<AcceleratorResource>& BuiltInAcceleratorTables();
// The table with the id; null when there is none.
const AcceleratorResource* FindAcceleratorResource(UINT id);
