#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/help/HelpFile.h"
#include "common/help/ui/HelpViewer.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/HelpContexts.h"

namespace {

// The build copies the committed help file beside each executable that asks
// for it, this test program among them.
std::filesystem::path BesideExecutable() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Quorvist.chm";
}

}  // namespace

TEST(HelpFile, EveryContextIdOpensItsOwnTopic) {
    C_HelpFile file;
    ASSERT_TRUE(file.Open(BesideExecutable()));
    for (const UINT id : kHelpContextIds) {
        SCOPED_TRACE(id);
        const auto topic = file.FindContext(id);
        ASSERT_TRUE(topic.has_value());
        const auto text = file.ReadObject(*topic);
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find("<h1>"), std::string::npos);
        // Each window has a page of its own, named by its id.
        if (id < HID_BASE_RESOURCE) {
            EXPECT_EQ(*topic, "/topics/" + std::to_string(id) + ".htm");
        }
        // The committed file was rebuilt after the page was last edited.
        std::ifstream source(std::filesystem::path(QV_HELP_SOURCE_DIR) / topic->substr(1), std::ios::binary);
        EXPECT_EQ(*text, std::string(std::istreambuf_iterator<char>(source), {}));
    }
    EXPECT_NE(file.ReadObject(*file.FindContext(HID_VISIT_WEB_PAGE))->find("<h1>Visit Web Page</h1>"),
              std::string::npos);
}

TEST(HelpFile, RefusesWhatItCannotFind) {
    TestEnv env;
    C_HelpFile file;
    EXPECT_FALSE(file.Open(env.Root() / "missing.chm"));
    EXPECT_FALSE(file.Open(env.Root()));
    {
        std::ofstream junk(env.Root() / "junk.chm", std::ios::binary);
        junk << "ITSF but not really a help file at all, only text";
    }
    EXPECT_FALSE(file.Open(env.Root() / "junk.chm"));
    EXPECT_FALSE(file.FindContext(1954).has_value());

    ASSERT_TRUE(file.Open(BesideExecutable()));
    EXPECT_FALSE(file.FindContext(0).has_value());
    EXPECT_FALSE(file.FindContext(1).has_value());
    EXPECT_FALSE(file.ReadObject("/topics/none.htm").has_value());
    EXPECT_FALSE(file.ReadObject("").has_value());
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    void TearDown() override {
        CloseHelpViewer();
        SetHelpFilePath({});
    }
};

TEST_F(HelpViewerTest, ShowsTheTopicAndFollowsItsLinks) {
    SetHelpFilePath(BesideExecutable());
    ASSERT_TRUE(ShowHelpContext(1896));
    C_HelpViewer* viewer = GetHelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->toPlainText().contains("File Type Associations"));
    EXPECT_TRUE(viewer->toPlainText().contains("open in Quorvista"));
    EXPECT_EQ(viewer->documentTitle(), "File Type Associations");

    // A relative link is read from the same help file.
    viewer->setSource(QUrl("index.htm"));
    EXPECT_TRUE(viewer->toPlainText().contains("Quorvista Help"));
    EXPECT_TRUE(viewer->toPlainText().contains("Select New Document Type"));

    // The same window serves the next request.
    ASSERT_TRUE(ShowHelpContext(1954));
    EXPECT_EQ(GetHelpViewer(), viewer);
    EXPECT_TRUE(viewer->toPlainText().contains("Select New Document Type"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(HelpViewerTest, FailsWithoutFileOrTopic) {
    TestEnv env;
    SetHelpFilePath(env.Root() / "Quorvist.chm");
    EXPECT_FALSE(ShowHelpContext(1954));
    SetHelpFilePath(BesideExecutable());
    ASSERT_TRUE(ShowHelpContext(1954));
    const QString shown = GetHelpViewer()->toPlainText();
    // An id without a topic leaves the page as it was.
    EXPECT_FALSE(ShowHelpContext(12345));
    EXPECT_EQ(GetHelpViewer()->toPlainText(), shown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(HelpAlias, ReadsOnlyWhatTheTablesHold) {
    using namespace std::string_literals;
    const auto le = [](uint32_t v) {
        return std::string{char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
    };
    const std::string strings = "\0a.htm\0/x/b.htm\0c.htm"s;  // the last name lacks its NUL
    const std::string pairs =
        le(7) + le(1) + le(8) + le(7) + le(9) + le(99) + le(10) + le(0) + le(11) + le(17);
    struct Case {
        const char* what;
        std::string ivb;
        uint32_t id;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"first pair", le(40) + pairs, 7, "a.htm"},
        {"later pair", le(40) + pairs, 8, "/x/b.htm"},
        {"not listed", le(40) + pairs, 12, std::nullopt},
        {"offset past the names", le(40) + pairs, 9, std::nullopt},
        {"empty name", le(40) + pairs, 10, std::nullopt},
        {"name without its end", le(40) + pairs, 11, std::nullopt},
        {"count beyond the data", le(0xffffffff) + pairs, 8, "/x/b.htm"},
        {"pair outside the count", le(8) + pairs, 8, std::nullopt},
        {"cut pair", le(12) + le(7) + le(1) + le(8), 8, std::nullopt},
        {"no count", "ab", 7, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindHelpAlias(c.ivb, strings, c.id), c.name);
    }
}
