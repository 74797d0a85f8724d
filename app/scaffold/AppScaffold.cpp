// Temporary: deleted when QuorvistApp.cpp lands.
#include "app/QuorvistApp.h"

#include "app/MainFrame.h"

CQuorvistApp::CQuorvistApp() = default;
CQuorvistApp::~CQuorvistApp() = default;
// Creates nothing but reports success, so main goes on to Run.
bool CQuorvistApp::InitInstance() {
    return true;
}
int CQuorvistApp::ExitInstance() {
    return CWinApp::ExitInstance();
}
bool CQuorvistApp::OnIdle(LONG count) {
    return CWinApp::OnIdle(count);
}
void CQuorvistApp::SetCommandLine(std::vector<std::string> args) {
    m_args = std::move(args);
}
// Null even while main's CQuorvistApp object exists, so code reached through here has no
// application object to work with.
CQuorvistApp* GetApp() {
    return nullptr;
}
CMainFrame* GetMainFrame() {
    return nullptr;
}
int ShowOutOfMemoryMessage() {
    return 0;
}
