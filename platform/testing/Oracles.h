#pragma once
// Other programs the tests compare our results with (ImageMagick, exiftool,
// the TIFF and JPEG tools, the desktop file tools). On a developer's machine
// a missing one leaves its checks out and the test skips; with
// QV_REQUIRE_ORACLES=1 (scripts/test.sh sets it) a missing one fails the
// test with its name, so a full run never passes with checks left out.
// A test that records a failure and then skips counts as failed.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>

inline bool OraclesRequired() {
    const char* value = ::getenv("QV_REQUIRE_ORACLES");
    return value != nullptr && std::string_view(value) == "1";
}

// A name with a slash is a path; a bare name is looked for on PATH.
inline bool OracleFound(const std::string& tool) {
    if (tool.empty())
        return false;
    if (tool.find('/') != std::string::npos)
        return ::access(tool.c_str(), X_OK) == 0;
    const char* path = ::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + tool;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            return false;
        rest.remove_prefix(colon + 1);
    }
}

// True when the tool can be run. When it cannot and oracles are required, the
// current test fails naming it; the caller leaves its checks out (or skips) either way.
inline bool HaveOracle(const std::string& tool) {
    if (OracleFound(tool))
        return true;
    if (OraclesRequired())
        ADD_FAILURE() << tool << " is not installed, and QV_REQUIRE_ORACLES=1 asks for it";
    return false;
}
