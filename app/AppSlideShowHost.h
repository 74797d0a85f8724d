#pragma once
// The application's side of the slide-show windows and the screen-saver
// dialogs (C_SlideShowAppHost), registered once at start-up.

// Registers the application's host; it lives as long as the process.
void InstallAppSlideShowHost();
