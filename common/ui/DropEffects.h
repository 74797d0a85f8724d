#pragma once
// Drop effects shared by every drop target of the program (the main window,
// the browser's panes): the effects as numbers, the MK_ key state of a Qt
// drag event, and the effect the keys ask for. User-interface thread only.

#include <Qt>

#include "platform/Win32Types.h"
#include "platform/ui/WindowMessages.h"  // MK_ key-state bits of a drag

// Alt in a drag's key state (mouse messages have no bit for it).
constexpr DWORD MK_ALT = 0x0020;

// Drop effects.
constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;

// The effect of a drag that moves or copies files: Shift and Ctrl link,
// Ctrl copies, Shift or neither moves.
DWORD DropEffectFromKeyState(DWORD keyState);

// The MK_ bits of the buttons and keys a drag event carries (Alt as MK_ALT).
DWORD KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Effects to Qt's drop actions and back (several bits: several actions).
Qt::DropActions DropActionsOf(DWORD effects);
DWORD DropEffectsOf(Qt::DropActions actions);
// The single action of one effect, Qt::IgnoreAction for none.
Qt::DropAction DropActionOf(DWORD effect);
