#pragma once
// The process-wide normal-mode flag: true when the program runs as the
// editor, false as a screen saver. Written once at start-up, read anywhere.

void SetNormalModeFlag(bool normal);
bool IsNormalMode();
