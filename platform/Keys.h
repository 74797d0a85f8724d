#pragma once
// The key state asked for while no message loop runs (a plug-in's Esc).
// GetAsyncKeyState asks the installed key-state source whether the key is down
// now. The default source says nothing is down; the program installs the X
// server's key map at start-up (platform/ui/KeyState.h), tests install their
// own. Any thread may call; the source is called on the caller's thread.

#include <cstdint>
#include <functional>

#include "platform/Win32Types.h"

using SHORT = std::int16_t;

constexpr WORD VK_ESCAPE = 0x1B;

// Answers whether the key with that virtual-key code is down now.
using AsyncKeySource = std::function<bool(int vk)>;

// Replaces the source; an empty function restores the default. Returns the previous source
// (empty when it was the default), so a test can put it back.
AsyncKeySource SetAsyncKeySource(AsyncKeySource source);

// High bit set (the value is negative) when the key is down; 0 otherwise.
SHORT GetAsyncKeyState(int vk);
