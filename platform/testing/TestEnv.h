#pragma once
// Points the registry, the XDG folders and the temporary folder at a fresh
// directory for the lifetime of the object, so tests never touch the user's
// files or each other's.

#include <stdlib.h>

#include <filesystem>
#include <string>

class TestEnv {
public:
    TestEnv() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvtestXXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            root_ = made;
        Set("QUORVISTA_REGISTRY", root_ / "registry");
        Set("XDG_CONFIG_HOME", root_ / "config");
        Set("XDG_DATA_HOME", root_ / "data");
        std::filesystem::create_directories(root_ / "tmp");
        oldTmp_ = ::getenv("TMPDIR") ? ::getenv("TMPDIR") : "";
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    }
    ~TestEnv() {
        if (oldTmp_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", oldTmp_.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // A fresh folder below the root.
    std::filesystem::path Dir(const std::string& name) const {
        std::filesystem::create_directories(root_ / name);
        return root_ / name;
    }

private:
    static void Set(const char* name, const std::filesystem::path& value) {
        ::setenv(name, value.c_str(), 1);
    }
    std::filesystem::path root_;
    std::string oldTmp_;
};
