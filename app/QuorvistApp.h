#pragma once
// The application object: start-up in editor or screen-saver mode, the
// document templates and the application's File commands, idle work and
// exit. One object per process (GetApp). User-interface thread only.

#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "platform/ui/WinApp.h"

class CMainFrame;
class QWidget;

class CQuorvistApp : public CWinApp {
public:
    CQuorvistApp();
    ~CQuorvistApp() override;

    bool InitInstance() override;
    int ExitInstance() override;
    bool OnIdle(LONG count) override;

    CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    // The start's arguments (argv[1..]), given by main before InitInstance.
    void SetCommandLine(std::vector<std::string> args);

private:
    std::vector<std::string> m_args;
    CMainFrame* m_pMainFrame = nullptr;  // observed: the window deletes itself
};

// The one application object; null when there is none.
CQuorvistApp* GetApp();
// The application's main frame; null before it exists (or without an application).
CMainFrame* GetMainFrame();
// "Not enough available memory!" with the warning icon; the box's result.
int ShowOutOfMemoryMessage();
