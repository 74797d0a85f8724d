#pragma once
// A conversion log for the catalog conversion tests: the lines appended, in
// order, and how often the conversion was reported done.

#include <string>
#include <vector>

#include "browser/ui/CatalogServices.h"

class CatalogLogFake : public C_CatalogConversionLog {
public:
    void AppendLog(const std::string& text) override { lines.push_back(text); }
    void OnConversionDone() override { ++doneCount; }

    std::vector<std::string> lines;
    int doneCount = 0;
};
