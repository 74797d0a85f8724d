#pragma once
// Lets the pattern and texture libraries ask the user for item names: the
// "Name:" prompt, after message 60091 when the name was taken.

// Called once at start-up (and by tests) on the user-interface thread.
void InstallLibraryNamePrompt();
