#pragma once
// Points the registry, HOME, every XDG folder (runtime included) and the
// temporary folder at a fresh directory for the lifetime of the object, so
// tests never touch the user's files or each other's. The desktop is
// $HOME/Desktop (no user-dirs.dirs is written) and ParentFolder() a folder to
// install into. XDG_DATA_DIRS and XDG_CONFIG_DIRS start with a folder of the
// root, where anything written for all users goes, and keep the system's
// folders after it so the MIME and icon databases stay readable. Construction
// fails when a folder resolves outside the root; destruction fails the test
// when a variable was left pointing outside it. All cases of a test program
// share one process, so the destructor puts every variable back as it found it.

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
        // Canonical, so that a linked temporary folder does not make everything look outside.
        root_ = std::filesystem::canonical(pattern);
        Set("QUORVISTA_REGISTRY", root_ / "registry");
        Set("HOME", Dir("home"));
        Set("XDG_CONFIG_HOME", root_ / "config");
        Set("XDG_DATA_HOME", root_ / "data");
        Set("XDG_CACHE_HOME", root_ / "cache");
        Set("XDG_STATE_HOME", root_ / "state");
        Set("XDG_DATA_DIRS",
            Dir("system/share").string() + ":" + Old("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
        Set("XDG_CONFIG_DIRS", Dir("system/xdg").string() + ":" + Old("XDG_CONFIG_DIRS", "/etc/xdg"));
        Set("TMPDIR", Dir("tmp"));
        // Private, as the system makes it (Qt checks that too).
        std::filesystem::permissions(Dir("runtime"), std::filesystem::perms::owner_all);
        Set("XDG_RUNTIME_DIR", root_ / "runtime");
        Dir("home/Desktop");
        Dir("opt");
        for (const auto& [name, old] : saved_) {
            const std::filesystem::path folder = FirstFolder(name);
            if (!Contains(folder))
                throw std::runtime_error(std::string(name) + " lies outside " + root_.string());
        }
        if (!Contains(Desktop()) || !Contains(ParentFolder()))
            throw std::runtime_error("the desktop or the parent folder lies outside " + root_.string());
    }
    ~TestEnv() {
        // A test that pointed a variable elsewhere and left it so would have
        // let the code under test write there.
        for (const auto& [name, old] : saved_) {
            const std::filesystem::path folder = FirstFolder(name);
            if (folder.is_absolute() && !Contains(folder))
                ADD_FAILURE() << name << " was left pointing outside the test's folder: " << folder;
        }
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
    // The user's desktop folder ($HOME/Desktop) and a folder to install into; both exist.
    std::filesystem::path Desktop() const { return root_ / "home" / "Desktop"; }
    std::filesystem::path ParentFolder() const { return root_ / "opt"; }

    // Whether the path, resolved through any links, lies inside the root.
    bool Contains(const std::filesystem::path& path) const {
        std::error_code ec;
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
        if (ec)
            return false;
        const std::filesystem::path relative = resolved.lexically_relative(root_);
        return !relative.empty() && *relative.begin() != "..";
    }

private:
    static void Set(const char* name, const std::filesystem::path& value) {
        ::setenv(name, value.c_str(), 1);
    }
    std::string Old(const char* name, const char* fallback) const {
        for (const auto& [saved, old] : saved_) {
            if (std::string(saved) == name && old && !old->empty())
                return *old;
        }
        return fallback;
    }
    // The variable's value, or the first folder of a list; empty when unset.
    static std::filesystem::path FirstFolder(const char* name) {
        const char* value = ::getenv(name);
        if (value == nullptr)
            return {};
        const std::string text = value;
        return text.substr(0, text.find(':'));
    }

    std::filesystem::path root_;
    std::array<std::pair<const char*, std::optional<std::string>>, 10> saved_{{{"QUORVISTA_REGISTRY", {}},
                                                                               {"HOME", {}},
                                                                               {"XDG_CONFIG_HOME", {}},
                                                                               {"XDG_DATA_HOME", {}},
                                                                               {"XDG_CACHE_HOME", {}},
                                                                               {"XDG_STATE_HOME", {}},
                                                                               {"XDG_DATA_DIRS", {}},
                                                                               {"XDG_CONFIG_DIRS", {}},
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
