/*
 * Gives each test its own folder through SetUp and clears it away in TearDown, with helpers for
 * the files in it; a derived fixture that overrides either method must call the one here.
 */
#pragma once
// A fresh folder per test, with the settings and data folders pointed into it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
        // mkdtemp writes the created name into the buffer it is given, so pattern is the real path
        // only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ::setenv("QUORVISTA_REGISTRY", (dir_ / "registry").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        // The owner's rights come back first, since a test may have taken them from the folder;
        // the error code keeps the cleaning up from throwing.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
    static void WriteText(const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string ReadText(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Number of entries in the folder (temporary files left behind show here).
    size_t EntryCount() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
    }

    std::filesystem::path dir_;
};
