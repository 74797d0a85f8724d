#include "app/QuorvistApp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <cerrno>

#include "app/AppSlideShowHost.h"
#include "app/MainFrame.h"
#include "colour/ui/AdjustmentsView.h"
#include "colour/ui/ColorAdjustSpecDlg.h"
#include "colour/ui/CurveGraphRegistration.h"
#include "common/AppMode.h"
#include "common/GlobalHelpers.h"
#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/SaverSwitch.h"
#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogPlacement.h"
#include "effects/ModalTools.h"
#include "formats/BrushPictureCodec.h"
#include "formats/FormatRegistry.h"
#include "objects/ui/ObjProperties.h"
#include "paint/ui/LibraryNamePrompt.h"
#include "platform/Registry.h"
#include "platform/dde/DdeChannel.h"
#include "platform/ui/Document.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Printing.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"

namespace {

constexpr const char* kRunningMarker = "Quorvista Mutex";
constexpr const char* kProgramName = "Quorvist";

// The shell's answers (above 32 is success) and their texts.
constexpr int kShellFileNotFound = 2;
constexpr int kShellPathNotFound = 3;
constexpr int kShellAccessDenied = 5;
constexpr int kShellSharingViolation = 26;
constexpr int kShellNoAssociation = 31;
constexpr int kShellSuccess = 42;

bool IEquals(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

// "-Name" or "/Name": the name; empty for anything else. A "/" start is a
// switch only where it cannot be a path: one name, naming nothing at the root.
std::string SwitchName(const std::string& arg) {
    if (arg.size() < 2)
        return {};
    if (arg[0] == '-')
        return arg.substr(1);
    if (arg[0] == '/' && arg.find('/', 1) == std::string::npos && !PathExists(arg))
        return arg.substr(1);
    return {};
}

// Whether any program is associated with the file's type.
bool HasAssociation(const QString& path) {
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (!query.waitForStarted(3000) || !query.waitForFinished(5000))
        return false;
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

// Opens the file of the folder with its associated program; the shell's
// result code.
int ShellOpen(const std::string& folder, const std::string& name) {
    if (!folder.empty() && !IsFolder(folder))
        return kShellPathNotFound;
    std::string path = name;
    if (!folder.empty())
        path = folder.back() == '/' ? folder + name : folder + "/" + name;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == EACCES ? kShellAccessDenied : kShellFileNotFound;
    if (::access(path.c_str(), R_OK) != 0)
        return kShellAccessDenied;
    const QString file = QString::fromStdString(path);
    if (!HasAssociation(file))
        return kShellNoAssociation;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file)) ? kShellSuccess : 0;
}

// Ends the message loop when the watched frame is destroyed or hidden by its
// own destruction (a closed frame hides; it is not deleted).
class MainWindowEndWatch : public QObject {
public:
    explicit MainWindowEndWatch(CFrameWnd* frame) : m_frame(frame) {
        frame->installEventFilter(this);
        connect(frame, &QObject::destroyed, this, [] { QCoreApplication::quit(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_frame && event->type() == QEvent::Hide && m_frame->IsDestroying())
            QCoreApplication::quit();
        return false;
    }

private:
    QPointer<CFrameWnd> m_frame;
};

UINT ShellErrorText(int result) {
    switch (result) {
        case kShellFileNotFound:
            return IDS_FILE_NOT_FOUND;
        case kShellPathNotFound:
            return IDS_PATH_NOT_FOUND;
        case kShellAccessDenied:
            return IDS_ACCESS_DENIED;
        case kShellSharingViolation:
            return IDS_SHARING_VIOLATION;
        case kShellNoAssociation:
            return IDS_NO_ASSOCIATION;
        default:
            return IDS_NOT_ENOUGH_MEMORY;
    }
}

}  // namespace

CQuorvistApp::CQuorvistApp() {
    GetProgramFolder(m_strProgramFolder);
    RegisterCommands();
}

CQuorvistApp::~CQuorvistApp() {
    m_pDdeServer.reset();
    delete m_pMainFrame.data();
    CloseHelpViewer();
}

CQuorvistApp* GetApp() {
    return dynamic_cast<CQuorvistApp*>(AfxGetApp());
}

CMainFrame* CQuorvistApp::GetMainFrame() const {
    return static_cast<CMainFrame*>(m_pMainFrame.data());
}

CMainFrame* GetMainFrame() {
    CQuorvistApp* app = GetApp();
    return app ? app->GetMainFrame() : nullptr;
}

int ShowOutOfMemoryMessage() {
    return AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
}

void ShellOpenFile(const std::string& path, QWidget*) {
    std::string name = path;
    StripFolder(name);
    std::string folder = path;
    StripFileName(folder);
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();  // the root keeps its slash
    const int result = ShellOpen(folder, name);
    if (result > 32)
        return;
    AfxMessageBox(path + "\n\n" + LoadStr(ShellErrorText(result)), MB_OK | MB_ICONEXCLAMATION);
}

void CQuorvistApp::SetCommandLine(std::vector<std::string> args) {
    m_args = std::move(args);
}

void CQuorvistApp::CloseMainWindow() {
    if (QWidget* window = AfxGetMainWnd())
        window->close();
}

bool CQuorvistApp::InitInstance() {
    // There is no control container or OLE here: embedding starts are refused below.
    InitGlobalHelpers();
    InstallDialogPlacement();
    InstallBrushPictureCodec();
    InstallLibraryNamePrompt();
    RegisterCurveGraphControl();
    InstallModalTools();
    RegisterColorAdjustSpecDlg();
    RegisterAdjustmentsPanel();
    RegisterObjectPropertySheet();
    InstallAppSlideShowHost();

    SetRegistryKey(kDefaultRegistryKey);
    SetProfileName(kDefaultProfileName);

    m_strHelpPath = LoadStr(IDS_HELP_FILE_NAME);
    ChangeFileFolder(m_strHelpPath, m_strProgramFolder);
    FindFileData info;
    if (!FindFileInfo(m_strHelpPath, info)) {
        AfxMessageBox(IDS_HELP_FILE_MISSING, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SetHelpFilePath(m_strHelpPath);

    C_FormatRegistry::Instance();  // made here, before any window asks for it
    RegisterDocTemplates();

    for (const std::string& arg : m_args) {
        const std::string name = SwitchName(arg);
        if (IEquals(name, "Embedding") || IEquals(name, "Automation"))
            return false;
    }

    std::vector<std::string> argv{kProgramName};
    argv.insert(argv.end(), m_args.begin(), m_args.end());
    const int saverMode = ParseSaverSwitch(argv);
    m_bNormalMode = saverMode == SAVER_MODE_NORMAL ? 1 : 0;
    SetNormalModeFlag(m_bNormalMode != 0);

    // The desktop opens a file by starting the program with it: an instance
    // already running takes the file, as shell open would hand it over, and
    // this start ends before it makes a window or touches any setting.
    if (m_bNormalMode && HandOffToRunningInstance())
        return false;

    // Esc cancels a running filter plug-in, read from the X server's key map
    // while no event loop runs.
    InstallX11KeyStateSource();

    auto* frame = new CMainFrame;
    frame->SetNormalMode(m_bNormalMode);
    if (!frame->LoadFrame(IDR_MAINFRAME)) {
        delete frame;
        return false;
    }
    m_pMainFrame = frame;
    AfxSetMainWnd(frame);

    const int show = m_bNormalMode ? static_cast<int>(SW_SHOWNORMAL) : static_cast<int>(SW_HIDE);
    m_nCmdShow = SW_HIDE;
    frame->InitAndShow(show);

    m_pDdeServer = std::make_unique<C_DdeServer>([this](const std::string& command) {
        const bool done = RunDdeCommand(command);
        if (QWidget* window = AfxGetMainWnd(); window && done) {
            if (window->isMinimized())
                window->showNormal();
            window->raise();
            window->activateWindow();
        }
        return done;
    });
    // Only the editor serves shell open: files handed to a screen saver's
    // hidden frame would open where nobody sees them.
    if (m_bNormalMode)
        m_pDdeServer->Listen();  // false when an instance already serves: it keeps serving

    int recentFiles = ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, 4);
    ClampInt(recentFiles, 0, 16);
    LoadStdProfileSettings(recentFiles);

    if (m_bNormalMode && !ProcessShellCommand())
        return false;

    m_nCmdShow = show;
    frame->update();

    m_runningMarker.Create(kRunningMarker);

    if (m_bNormalMode)
        return true;
    return RunScreenSaver(saverMode) != FALSE;
}

bool CQuorvistApp::HandOffToRunningInstance() {
    std::vector<std::string> argv{kProgramName};
    argv.insert(argv.end(), m_args.begin(), m_args.end());
    std::vector<std::string> commands;
    if (!ParseDdeStart(argv, commands)) {
        // Files alone; a start with any switch (printing among them) runs here.
        for (const std::string& arg : m_args) {
            if (!SwitchName(arg).empty())
                return false;
            if (!arg.empty())
                commands.push_back(MakeDdeOpenCommandForArg(arg));
        }
        if (commands.empty())
            return false;  // a plain start runs anew
    }
    switch (SendDdeCommands(commands)) {
        case DdeSendResult::NoInstance:
            return false;
        case DdeSendResult::Refused:
            // The running instance said why; this start only reports it.
            m_handOff = HandOff::Refused;
            return true;
        case DdeSendResult::Accepted:
        case DdeSendResult::NoAnswer:  // still opening them, or asking the user
            m_handOff = HandOff::Taken;
            return true;
    }
    return false;
}

bool CQuorvistApp::ProcessShellCommand() {
    std::vector<std::string> argv{kProgramName};
    argv.insert(argv.end(), m_args.begin(), m_args.end());
    std::vector<std::string> commands;
    if (ParseDdeStart(argv, commands)) {
        // An instance already serving takes the commands and this start ends;
        // without one they run here.
        if (!m_pDdeServer || !m_pDdeServer->IsListening()) {
            if (SendDdeCommands(commands) != DdeSendResult::NoInstance)
                return false;
        }
        for (const std::string& command : commands) {
            if (!RunDdeCommand(command))
                return false;
        }
        return true;
    }
    // "/p file" prints the file on the application's printer, "/pt file
    // printer [driver port]" on the named queue; either start then ends.
    bool print = false;
    bool printTo = false;
    std::vector<std::string> params;
    for (const std::string& arg : m_args) {
        const std::string name = SwitchName(arg);
        if (IEquals(name, "p"))
            print = true;
        else if (IEquals(name, "pt"))
            printTo = true;
        else if (name.empty())
            params.push_back(arg);
    }
    if (print || printTo) {
        if (!params.empty())
            PrintDocumentFile(params[0], printTo && params.size() > 1 ? params[1] : std::string());
        return false;
    }
    for (const std::string& arg : m_args) {
        if (!SwitchName(arg).empty())
            continue;  // other switches (unregistering among them) do nothing
        if (!OpenDocumentFile(arg))
            return false;
    }
    return true;
}

bool CQuorvistApp::RunDdeCommand(const std::string& command) {
    std::vector<DdeCall> calls;
    if (!ParseDdeCommand(command, calls))
        return false;
    for (const DdeCall& call : calls) {
        if (call.args.empty())
            return false;
        if (IEquals(call.verb, "open")) {
            if (!OpenDocumentFile(call.args[0]))
                return false;
        } else if (IEquals(call.verb, "print") || IEquals(call.verb, "printto")) {
            const bool printTo = IEquals(call.verb, "printto");
            if (printTo && call.args.size() < 2)
                return false;
            if (!PrintDocumentFile(call.args[0], printTo ? call.args[1] : std::string()))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool CQuorvistApp::PrintDocumentFile(const std::string& path, const std::string& printer) {
    // A window already showing the file stays open, with whatever changes it holds.
    std::vector<CDocument*> open;
    for (const auto& docTemplate : GetDocManager().GetTemplates()) {
        for (CDocument* document : docTemplate->GetDocuments())
            open.push_back(document);
    }
    CDocument* document = OpenDocumentFile(path);
    if (!document)
        return false;
    bool sent = false;
    if (!document->GetViews().empty()) {
        CPrintInfo info;
        info.m_bDirect = TRUE;
        info.m_strPrinterName = printer;
        sent = document->GetViews().front()->RunPrintJob(&info);
    }
    if (std::find(open.begin(), open.end(), document) == open.end())
        document->OnCloseDocument();
    return sent;
}

bool CQuorvistApp::OnIdle(LONG count) {
    if (CWinApp::OnIdle(count))
        return true;
    if (!m_bNormalMode)
        return false;
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->OnIdleUpdate())
        return true;
    // The active image view animates its marquee and does its idle work
    // here once it exists; the active editor view checks its hover feedback.
    if (frame)
        frame->CheckEditorHover();
    return false;
}

int CQuorvistApp::Run() {
    std::unique_ptr<MainWindowEndWatch> watch;
    if (CMainFrame* frame = GetMainFrame())
        watch = std::make_unique<MainWindowEndWatch>(frame);
    // A saver's window is the main window while the hidden frame stays: the
    // loop ends when that window goes, without asking the frame (quit would).
    QMetaObject::Connection saverEnd;
    if (!m_bNormalMode) {
        if (QWidget* window = AfxGetMainWnd(); window && window != GetMainFrame())
            saverEnd = QObject::connect(window, &QObject::destroyed, [] { QCoreApplication::exit(0); });
    }
    const int result = CWinApp::Run();
    QObject::disconnect(saverEnd);
    return result;
}

int CQuorvistApp::ExitInstance() {
    const int result = CWinApp::ExitInstance();
    m_pDdeServer.reset();
    m_runningMarker.Close();
    return m_handOff == HandOff::Refused ? 1 : result;
}
