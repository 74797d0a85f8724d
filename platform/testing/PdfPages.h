#pragma once
// Printing tests' paper: a private print server's raw queue "paper" as the
// application's printer at Letter and 300 dots per inch, and a printed job's
// pages as pictures: pdftoppm rasterises the PDF at the resolution into
// <prefix>-N.png and the pages come back in page order (empty, with a test
// failure, when pdftoppm fails). The prefix's folder holds nothing else.

#include <QImage>
#include <QPageSize>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/PrivateCups.h"
#include "platform/ui/WinApp.h"

inline std::vector<QImage> RasterisePdf(const std::filesystem::path& pdf, const std::filesystem::path& prefix,
                                        int dpi) {
    const int rc = QProcess::execute(
        "pdftoppm", {"-r", QString::number(dpi), "-png", QString::fromStdString(pdf.string()),
                     QString::fromStdString(prefix.string())});
    EXPECT_EQ(rc, 0) << "pdftoppm " << pdf;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(prefix.parent_path()))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<QImage> pages;
    for (const auto& file : files)
        pages.emplace_back(QString::fromStdString(file.string()));
    return pages;
}

// Makes "paper" the server's default and the application's printer; call
// it from SetUp (it asserts).
inline void SelectPaperPrinter(PrivateCups& cups, CWinApp& app) {
    cups.AddRawQueue("paper");
    cups.SetDefault("paper");
    app.UpdatePrinterSelection(FALSE);
    ASSERT_TRUE(app.m_hDevNames && app.m_hDevMode);
    app.m_hDevMode->resolution = 300;
    app.m_hDevMode->pageSize = QPageSize(QPageSize::Letter);
}

// The pages of the one job printed, at the resolution.
inline std::vector<QImage> PrintedPages(const PrivateCups& cups, const std::filesystem::path& prefix,
                                        int dpi) {
    const auto jobs = cups.WaitForJobs(1, std::chrono::seconds(60));
    EXPECT_EQ(jobs.size(), 1u);
    if (jobs.empty())
        return {};
    return RasterisePdf(jobs[0], prefix, dpi);
}
