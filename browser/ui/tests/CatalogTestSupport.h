#pragma once
// What the catalog document's tests share: files in a folder of their own
// inside a TestEnv (registry and trash included), the dialogs the roads run
// answered by the test, every message box recorded and answered, and a
// stand-in main window that hands the workers' steps to their document the
// way the main frame does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogServices.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace catalog_test {

// Answers to the catalog dialogs; each call is recorded with what the
// document put in, and an edit hook may change the values before OK.
class FakeCatalogDialogs : public C_CatalogDialogs {
public:
    bool PromptNewCatalogPath(QWidget*, const std::string& initialPath, std::string& path) override {
        promptInitial.push_back(initialPath);
        if (!promptOk)
            return false;
        path = promptPath;
        return true;
    }
    int CatalogProperties(QWidget*, CatalogPropertiesValues& values) override {
        propertiesSeen.push_back(values);
        if (propertiesResult == IDOK && editProperties)
            editProperties(values);
        return propertiesResult;
    }
    int SerialFileRename(QWidget*, SerialRenameValues& values) override {
        serialSeen.push_back(values);
        if (serialResult == IDOK && editSerial)
            editSerial(values);
        return serialResult;
    }
    int RecordProperties(QWidget*, RecordPropertiesValues& values) override {
        recordSeen.push_back(values);
        if (recordResult == IDOK && editRecord)
            editRecord(values);
        return recordResult;
    }

    bool promptOk = true;
    std::string promptPath;
    std::vector<std::string> promptInitial;

    int propertiesResult = IDOK;
    std::function<void(CatalogPropertiesValues&)> editProperties;
    std::vector<CatalogPropertiesValues> propertiesSeen;

    int serialResult = IDOK;
    std::function<void(SerialRenameValues&)> editSerial;
    std::vector<SerialRenameValues> serialSeen;

    int recordResult = IDOK;
    std::function<void(RecordPropertiesValues&)> editRecord;
    std::vector<RecordPropertiesValues> recordSeen;
};

// The application comes before the window, even for a window that is a
// member of a fixture.
struct CatalogTestApp {
    CatalogTestApp() { TestApp(); }
};

// The main frame's part for catalogs: the workers' step messages go to the
// block's document, UM_CATALOG_DEFERRED is recorded. It is the main window
// while it lives.
class CatalogNotifyWindow : private CatalogTestApp, public QWidget {
public:
    CatalogNotifyWindow() {
        previous_ = AfxGetMainWnd();
        AfxSetMainWnd(this);
        SetMessageHandler(this, UM_CATALOG_STEP, [this](WPARAM wParam, LPARAM) -> LRESULT {
            auto* block = reinterpret_cast<CatalogWorkerBlock*>(wParam);
            steps.push_back(block->status);
            if (onStep)
                onStep(*block);
            block->document->OnCatalogStep(block);
            return 0;
        });
        SetMessageHandler(this, UM_CATALOG_CONVERT_STEP, [this](WPARAM wParam, LPARAM) -> LRESULT {
            auto* block = reinterpret_cast<CatalogConvertBlock*>(wParam);
            convertSteps.push_back(block->status);
            block->document->OnConversionStep(block);
            return 0;
        });
        SetMessageHandler(this, UM_CATALOG_DEFERRED, [this](WPARAM, LPARAM lParam) -> LRESULT {
            created.push_back(reinterpret_cast<C_BrowseDoc*>(lParam));
            return 0;
        });
    }
    ~CatalogNotifyWindow() override { AfxSetMainWnd(previous_); }

    std::vector<int> steps;         // statuses of UM_CATALOG_STEP, in order
    std::vector<int> convertSteps;  // statuses of UM_CATALOG_CONVERT_STEP
    std::vector<C_BrowseDoc*> created;
    std::function<void(CatalogWorkerBlock&)> onStep;  // before the document sees the step

private:
    QWidget* previous_ = nullptr;
};

// Runs the event loop until the document is no longer busy; false on timeout.
// (The workers' steps are blocking calls the loop must serve.)
inline bool WaitUntilIdle(const C_BrowseDoc& document, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (document.IsBusy()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
    return true;
}

// A fixture with everything above: the dialogs installed while the test runs,
// files in dir_.
class CatalogTest : public ::testing::Test {
protected:
    CatalogTest() { SetCatalogDialogs(&dialogs_); }
    ~CatalogTest() override { SetCatalogDialogs(nullptr); }

    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

    TestEnv env_;
    const std::filesystem::path dir_ = env_.Dir("files");
    FakeCatalogDialogs dialogs_;
    MessageBoxRecorder boxes_;
    CatalogNotifyWindow frame_;
};

// Drives the next modal dialog that the code under test opens itself.
inline void DriveNextDialog(std::function<void(CDialog&)> f) {
    QTimer::singleShot(10, [f = std::move(f)]() mutable {
        auto* dialog = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            DriveNextDialog(std::move(f));
            return;
        }
        f(*dialog);
    });
}

}  // namespace catalog_test
