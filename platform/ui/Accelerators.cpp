/*
 * Turns Qt key presses into command ids and sends them to a window as WM_COMMAND. A press is first
 * reduced to a virtual-key code plus modifier flags and compared with the virtual-key entries;
 * failing that, it is reduced to the character it types and compared with the character entries.
 * Zero means "nothing" at each stage: no code, no character, no command. Tables are built from
 * resource rows, whose order is kept because the first matching entry wins.
 */
#include "platform/ui/Accelerators.h"

#include <QKeyEvent>

#include "platform/ui/Messages.h"
#include "resources/AcceleratorTables.h"

// Letters and digits pass through, since Qt and Windows give them the same numbers, and function
// keys are shifted as a block: F5 is four past F1, so 0x70 + 4 = 0x74. A result of 0 makes Find
// skip its virtual-key pass.
WORD VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<WORD>(key);  // the same codes
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab. Both map to VK_TAB, and the Shift flag from
        // ModifierFlagsOf tells them apart.
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Plus:
            return (event.modifiers() & Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
        // Off the keypad, slash and asterisk have no code here, so such a press can only match a
        // character entry.
        case Qt::Key_Slash:
            return (event.modifiers() & Qt::KeypadModifier) ? VK_DIVIDE : 0;
        case Qt::Key_Asterisk:
            return (event.modifiers() & Qt::KeypadModifier) ? VK_MULTIPLY : 0;
        // The = key and the main + give the same code, so an entry for VK_OEM_PLUS matches either,
        // provided the modifiers agree.
        case Qt::Key_Equal:
            return VK_OEM_PLUS;
        case Qt::Key_Minus:
            return (event.modifiers() & Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
        default:
            return 0;
    }
}

BYTE ModifierFlagsOf(const QKeyEvent& event) {
    BYTE flags = 0;
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & Qt::ShiftModifier)
        flags |= FSHIFT;
    if (mods & Qt::ControlModifier)
        flags |= FCONTROL;
    if (mods & Qt::AltModifier)
        flags |= FALT;
    return flags;
}

// The control character is computed from the key, not read from the event's text: Ctrl+A is 0x41 &
// 0x1F = 1, and Ctrl+[ is 0x5B & 0x1F = 0x1B.
WORD CharacterOf(const QKeyEvent& event) {
    const int key = event.key();
    // Ctrl with @, a letter or one of [ \ ] ^ _ types a control character.
    if ((event.modifiers() & Qt::ControlModifier) && key >= Qt::Key_At && key <= Qt::Key_Underscore)
        return static_cast<WORD>(key & 0x1F);
    const QString text = event.text();
    if (text.size() != 1 || text.at(0).unicode() > 0xFF)
        return 0;
    return text.at(0).unicode();
}

WORD CAcceleratorTable::Find(const QKeyEvent& event) const {
    const BYTE mods = ModifierFlagsOf(event);
    if (const WORD key = VirtualKeyOf(event); key != 0) {
        constexpr BYTE kMods = FSHIFT | FCONTROL | FALT;
        for (const ACCEL& entry : m_entries) {
            // Modifiers must match exactly, so a Ctrl+S entry does not take Ctrl+Shift+S. The mask
            // drops FVIRTKEY, which mods never contains.
            if ((entry.fVirt & FVIRTKEY) && entry.key == key && (entry.fVirt & kMods) == mods)
                return entry.cmd;
        }
    }
    // A key no virtual-key entry took may still type the character of a
    // character entry; Shift and Ctrl are part of the character there.
    const WORD character = CharacterOf(event);
    // Without this check, a press that types nothing would match a character entry whose key is 0.
    if (character == 0)
        return 0;
    for (const ACCEL& entry : m_entries) {
        if (!(entry.fVirt & FVIRTKEY) && entry.key == character && (entry.fVirt & FALT) == (mods & FALT))
            return entry.cmd;
    }
    return 0;
}

bool TranslateAccelerator(QWidget* window, const CAcceleratorTable& table, const QKeyEvent& event) {
    const WORD command = table.Find(event);
    if (!window || command == 0)
        return false;
    // True means that an entry matched and the message was sent; the result of SendMessage is not
    // looked at.
    SendMessage(window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return true;
}

// The resource rows carry the entries' own values.
static_assert(accel::kVirtKey == FVIRTKEY && accel::kShift == FSHIFT && accel::kControl == FCONTROL &&
              accel::kAlt == FALT);
// LoadAcceleratorTable copies row values unconverted, so a constant that differs between the two
// headers must stop the build.
static_assert(accel::kBack == VK_BACK && accel::kReturn == VK_RETURN && accel::kSpace == VK_SPACE &&
              accel::kInsert == VK_INSERT && accel::kDelete == VK_DELETE && accel::kF1 == VK_F1);
static_assert(accel::kEscape == VK_ESCAPE && accel::kPrior == VK_PRIOR && accel::kNext == VK_NEXT &&
              accel::kEnd == VK_END && accel::kHome == VK_HOME && accel::kLeft == VK_LEFT &&
              accel::kUp == VK_UP && accel::kRight == VK_RIGHT && accel::kDown == VK_DOWN &&
              accel::kAdd == VK_ADD && accel::kSubtract == VK_SUBTRACT);

// An unknown id gives an empty table, in which Find matches nothing.
CAcceleratorTable LoadAcceleratorTable(UINT resourceId) {
    const AcceleratorResource* resource = FindAcceleratorResource(resourceId);
    if (!resource)
        return {};
    std::vector<ACCEL> entries;
    entries.reserve(resource->rows.size());
    for (const AcceleratorRow& row : resource->rows)
        entries.push_back(ACCEL{row.fVirt, row.key, row.cmd});
    return CAcceleratorTable(std::move(entries));
}
