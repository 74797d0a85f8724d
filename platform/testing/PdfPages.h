#pragma once
// A printed job's pages as pictures: pdftoppm rasterises the PDF at the
// resolution into <prefix>-N.png and the pages come back in page order
// (empty, with a test failure, when pdftoppm fails). The prefix's folder
// holds nothing else.

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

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
