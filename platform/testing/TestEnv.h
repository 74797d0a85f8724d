#pragma once
// Points the registry, the XDG folders (runtime included) and the temporary
// folder at a fresh directory for the lifetime of the object, so tests never
// touch the user's files or each other's. All cases of a test program share
// one process, so the destructor puts every variable back as it found it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

class TestEnv {
public:
    TestEnv() {
        for (auto& [name, old] : saved_) {
            if (const char* value = ::getenv(name))
                old = value;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "qvtestXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        root_ = pattern;
        Set("QUORVISTA_REGISTRY", root_ / "registry");
        Set("XDG_CONFIG_HOME", root_ / "config");
        Set("XDG_DATA_HOME", root_ / "data");
        Set("TMPDIR", Dir("tmp"));
        // Private, as the system makes it (Qt checks that too).
        std::filesystem::permissions(Dir("runtime"), std::filesystem::perms::owner_all);
        Set("XDG_RUNTIME_DIR", root_ / "runtime");
    }
    ~TestEnv() {
        for (const auto& [name, old] : saved_) {
            if (old)
                ::setenv(name, old->c_str(), 1);
            else
                ::unsetenv(name);
        }
        std::error_code ec;
        if (std::filesystem::remove_all(root_, ec) == static_cast<std::uintmax_t>(-1)) {
            // A test made something read-only: give the owner its rights back and try again.
            namespace fs = std::filesystem;
            fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
            for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::end(it);
                 it.increment(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove_all(root_, ec);
        }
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
    std::array<std::pair<const char*, std::optional<std::string>>, 5> saved_{{{"QUORVISTA_REGISTRY", {}},
                                                                              {"XDG_CONFIG_HOME", {}},
                                                                              {"XDG_DATA_HOME", {}},
                                                                              {"TMPDIR", {}},
                                                                              {"XDG_RUNTIME_DIR", {}}}};
};

// A fixture whose files live in a folder of their own (dir_) inside a TestEnv,
// so a count of its entries sees only what the test and the code under test made.
class TempFolderTest : public ::testing::Test {
protected:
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

    TestEnv env_;
    const std::filesystem::path dir_ = env_.Dir("files");
};
