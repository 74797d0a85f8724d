#pragma once
// What the job list's tests share: a host double, a parent view that
// answers the job messages as a job view does (progress window on
// UM_JOB_STARTED, wait for the thread on UM_JOB_ENDED, stop on
// UM_JOB_CANCEL) and records them in order, the pictures the jobs read (JPEG
// files and native files with print areas), and the Scan Sub-Folders?
// responder.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QRect>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/ui/CatalogDialogs.h"
#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "document/layers/PrintArea.h"
#include "formats/NativeFormat.h"
#include "formats/NativeOptions.h"
#include "image/Image.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "jobs/ui/tests/JobViewTestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/ui/Messages.h"
#include "resources/Resource.h"
#include "resources/ids/JobIds.h"

namespace joblist_test {

// The application's side as the jobs see it: the AutoScan preference and
// the files sent to the image editor.
class TestJobHost : public jobtest::JobHostStub {
public:
    CDocument* OpenDocumentFile(const std::string& path) override {
        opened.push_back(path);
        return nullptr;
    }

    std::vector<std::string> opened;
};

// Installs the host for the lifetime of the object.
struct HostScope {
    TestJobHost host;
    C_JobHost* previous = SetJobHost(&host);
    ~HostScope() { SetJobHost(previous); }
};

// A job view's part in the job handshake, with the messages it received in order.
class JobParent : public QWidget {
public:
    JobParent() {
        resize(400, 300);
        list = new C_FileJobList(this, this);
        list->setGeometry(10, 10, 380, 280);
        SetMessageHandler(this, UM_JOB_STARTED, [this](WPARAM w, LPARAM) {
            messages.push_back(UM_JOB_STARTED);
            // Sent before the worker exists.
            threadAtStart = list->IsRunning();
            if (w == IDC_JOB_LIST && showProgress) {
                progress = std::make_unique<C_MultiOpenProgressWnd>();
                progress->Create(this, list->geometry(), this);
                progress->CreateControls();
                progress->show();
                list->SetProgressWindow(progress.get());
            }
            return 0;
        });
        SetMessageHandler(this, UM_JOB_ENDED, [this](WPARAM w, LPARAM) {
            messages.push_back(UM_JOB_ENDED);
            if (w != IDC_JOB_LIST || list == nullptr)
                return 0;
            list->WaitForEnd();
            rowsAtEnd = list->GetRowCount();
            if (progress) {
                if (auto* title = progress->findChild<QLabel*>(QString::number(IDC_JOB_TITLE_TEXT)))
                    titleAtEnd = title->text().toStdString();
                if (auto* bar = progress->findChild<QProgressBar*>(QString::number(IDC_JOB_PROGRESS_BAR)))
                    barAtEnd = bar->isVisibleTo(progress.get()) ? bar->value() : -1;
            }
            progress.reset();
            list->SetProgressWindow(nullptr);
            ++ends;
            return 0;
        });
        SetMessageHandler(this, UM_FILE_LIST_CHANGED, [this](WPARAM w, LPARAM) {
            if (w == IDC_JOB_LIST)
                messages.push_back(UM_FILE_LIST_CHANGED);
            return 0;
        });
        SetMessageHandler(this, UM_JOB_CANCEL, [this](WPARAM, LPARAM) {
            messages.push_back(UM_JOB_CANCEL);
            if (list)
                list->RequestStop();
            return 0;
        });
    }
    ~JobParent() override { delete list; }

    // Runs the event loop until the job's UM_JOB_ENDED was handled.
    bool WaitForJobEnd(int endsBefore, int timeoutMs = 30000) {
        QElapsedTimer timer;
        timer.start();
        while (ends == endsBefore && timer.elapsed() < timeoutMs)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return ends > endsBefore;
    }

    // The rows as "name|label|page".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int row = 0; row < list->GetRowCount(); ++row) {
            const FileItemRecord* record = list->GetRecord(row);
            rows.push_back(std::string(record->name) + "|" + record->label + "|" +
                           std::to_string(record->pageIndex));
        }
        return rows;
    }

    C_FileJobList* list = nullptr;
    std::unique_ptr<C_MultiOpenProgressWnd> progress;
    bool showProgress = true;
    std::vector<UINT> messages;
    int threadAtStart = -1;
    int rowsAtEnd = -1;
    std::string titleAtEnd;
    int barAtEnd = -1;  // -1: the bar was not shown
    int ends = 0;
};

// A small JPEG picture.
inline std::string WriteJpeg(const std::filesystem::path& path, int side = 8) {
    std::filesystem::create_directories(path.parent_path());
    QImage picture(side, side, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    EXPECT_TRUE(picture.save(QString::fromStdString(path.string()), "JPG")) << path;
    return path.string();
}

// A native file of 48 x 32 with the print areas (named by the strings, each
// a vertical strip), the selected one (-1 none), saved in the print-area mode.
inline std::string WriteNative(const std::filesystem::path& path, const std::vector<std::string>& areaNames,
                               int selected, int mode) {
    C_LayeredImage doc;
    const int count = static_cast<int>(areaNames.size());
    for (int i = 0; i < count; ++i) {
        auto* area = new C_PrintArea;  // the document's list owns it
        area->name = areaNames[static_cast<size_t>(i)];
        const int left = 48 * i / count, right = 48 * (i + 1) / count;
        area->corners[0] = {left, 0};
        area->corners[1] = {right, 0};
        area->corners[2] = {right, 32};
        area->corners[3] = {left, 32};
        doc.GetPrintAreas().Add(area);
    }
    doc.SetSelectedPrintArea(selected);
    C_Image picture;
    EXPECT_TRUE(picture.Create(48, 32, true, nullptr, 0));
    picture.FillColor(RGB(30, 140, 90));
    C_KZRFormat format;
    NativeFormatOptions options;
    options.SetQuality(90);
    options.SetMode(mode);
    format.SetOptions(options.record);
    format.SetOwner(&doc);
    format.SetCompositeImage(&picture);
    format.SetLayerCount(1);
    CAtomicFile file;
    int result = format.OpenForWrite(file, path.string());
    if (result == FMT_OK)
        result = format.BeginLayeredWrite(file);
    C_LayerProps props;
    if (result == FMT_OK)
        result = format.WriteLayer(0, picture, props, nullptr);
    if (result == FMT_OK)
        result = format.WriteDocumentExtension(doc);
    EXPECT_TRUE(format.CloseFile(file));
    EXPECT_EQ(result, FMT_OK) << path;
    return path.string();
}

// Answers every Scan Sub-Folders? question that comes with the button (IDOK
// scans, IDCANCEL does not), counting the questions; `before` runs first
// with the dialog shown. Stops when the object goes.
class ScanQuestionResponder : public QObject {
public:
    explicit ScanQuestionResponder(int button, std::function<void()> before = {})
        : m_button(button), m_before(std::move(before)) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Poll(); });
        timer->start(5);
    }
    int asked = 0;

private:
    void Poll() {
        auto* question = dynamic_cast<C_ScanSubFoldersDlg*>(QApplication::activeModalWidget());
        if (question == nullptr || question->property("answered").toBool())
            return;
        question->setProperty("answered", true);
        ++asked;
        if (m_before)
            m_before();
        if (auto* button = question->GetDlgItem<QAbstractButton>(m_button))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    int m_button;
    std::function<void()> m_before;
};

}  // namespace joblist_test
