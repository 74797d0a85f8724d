#pragma once
// The X server's key map as the source of GetAsyncKeyState (platform/Keys.h).

// Installs it when the application runs on the xcb platform and returns true;
// otherwise (offscreen, another platform) leaves the source as it is and
// returns false. Call on the user-interface thread once the application
// exists. The source asks the server (XQueryKeymap) at each call and knows
// VK_ESCAPE; other keys read as up. It says nothing is down once the
// application is gone. It talks to Qt's X connection, so GetAsyncKeyState is
// asked on the user-interface thread while it is installed (the plug-in runs
// there).
bool InstallX11KeyStateSource();
