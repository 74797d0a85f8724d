// The file-operation service on temporary folders: copies and moves of files
// and folders, every answer to an existing name (and none asked without a
// ui), progress on a long run and stopping it, links, and the names that
// must fail.

#include "browser/FileOperations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TestEnv.h"

namespace file_operations_test {

namespace fs = std::filesystem;

// Gives the same answer to every question and records each call, so a test can check what was
// asked and reported as well as the files.
class ScriptedUi : public C_FileOperationUi {
public:
    Answer AskExisting(const std::string& source, const std::string& target) override {
        // Recorded before the pause, so a size of 1 marks the first question. Only that one is
        // slow, which carries a run past the progress delay without large files.
        asked.push_back({source, target});
        if (firstAskTakes.count() > 0 && asked.size() == 1)
            std::this_thread::sleep_for(firstAskTakes);
        return answer;
    }
    bool Progress(int done, int total) override {
        progress.push_back({done, total});
        // False asks the running operation to stop.
        return keepGoing;
    }
    void Finished() override { ++finished; }

    Answer answer = Skip;
    bool keepGoing = true;
    std::chrono::milliseconds firstAskTakes{0};
    std::vector<std::pair<std::string, std::string>> asked;
    std::vector<std::pair<int, int>> progress;
    int finished = 0;
};

class FileOperationsTest : public TempFolderTest {
protected:
    void SetUp() override {
        fs::create_directories(Path("from"));
        fs::create_directories(Path("to"));
    }
    std::string From(const std::string& name) const { return Path("from/" + name).string(); }
    std::string To(const std::string& name) const { return Path("to/" + name).string(); }
    // Counts direct entries only, so a folder counts as one whatever it holds. Leftover temporary
    // files would raise the number.
    size_t CountIn(const std::string& folder) const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(Path(folder)), {}));
    }
};

TEST_F(FileOperationsTest, CopiesAndMovesFilesAndFoldersWithTheirContents) {
    WriteText(From("a.jpg"), "aaa");
    fs::create_directories(Path("from/album/inner"));
    WriteText(From("album/inner/b.jpg"), "bbb");
    C_FileOperation copy;
    FileOperationResult result =
        copy.Run(FileOperationKind::Copy, {From("a.jpg"), From("album")}, Path("to").string());
    // Counts the items passed in, not the files found below them: a.jpg and album make 2, and
    // b.jpg inside album adds nothing.
    EXPECT_EQ(result.done, 2);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(ReadText(To("a.jpg")), "aaa");
    EXPECT_EQ(ReadText(To("album/inner/b.jpg")), "bbb");
    EXPECT_TRUE(fs::exists(From("a.jpg")));

    fs::create_directories(Path("other"));
    C_FileOperation move;
    // Moves the copies made above, and the trailing slash checks that a destination may be written
    // either way.
    result = move.Run(FileOperationKind::Move, {To("a.jpg"), To("album")}, Path("other").string() + "/");
    EXPECT_EQ(result.done, 2);
    EXPECT_EQ(ReadText(Path("other/album/inner/b.jpg")), "bbb");
    EXPECT_EQ(CountIn("to"), 0u);
    EXPECT_EQ(CountIn("other"), 2u) << "no temporary names left";
}

TEST_F(FileOperationsTest, AnExistingNameIsNeverOverwrittenUnasked) {
    // The name of a.jpg is taken and that of b.jpg is free. With Skip, a.jpg is skipped and b.jpg
    // done, giving 1 and 1. With Stop, a.jpg still counts as skipped and b.jpg is not tried,
    // giving 0 and 1. Without a ui the outcome equals Skip.
    struct Case {
        FileOperationKind kind;
        bool withUi;
        C_FileOperationUi::Answer answer;
        const char* target;  // the target's text afterwards
        bool sourceKept;
        int done, skipped;
        bool stopped;
        bool nextHandled;  // the second file, whose name is free
    } cases[] = {
        {FileOperationKind::Copy, false, C_FileOperationUi::Skip, "old", true, 1, 1, false, true},
        {FileOperationKind::Copy, true, C_FileOperationUi::Skip, "old", true, 1, 1, false, true},
        {FileOperationKind::Copy, true, C_FileOperationUi::Replace, "new", true, 2, 0, false, true},
        {FileOperationKind::Copy, true, C_FileOperationUi::Stop, "old", true, 0, 1, true, false},
        {FileOperationKind::Move, false, C_FileOperationUi::Skip, "old", true, 1, 1, false, true},
        {FileOperationKind::Move, true, C_FileOperationUi::Replace, "new", false, 2, 0, false, true},
        {FileOperationKind::Move, true, C_FileOperationUi::Stop, "old", true, 0, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " ui " + std::to_string(c.withUi) +
                     " answer " + std::to_string(c.answer));
        // Each case changes both folders, so they are built anew; a b.jpg left in the target would
        // raise a second question.
        fs::remove_all(Path("from"));
        fs::remove_all(Path("to"));
        fs::create_directories(Path("from"));
        fs::create_directories(Path("to"));
        WriteText(From("a.jpg"), "new");
        WriteText(From("b.jpg"), "second");
        WriteText(To("a.jpg"), "old");
        ScriptedUi ui;
        ui.answer = c.answer;
        C_FileOperation operation(c.withUi ? &ui : nullptr);
        const FileOperationResult result =
            operation.Run(c.kind, {From("a.jpg"), From("b.jpg")}, Path("to").string());
        EXPECT_EQ(ReadText(To("a.jpg")), c.target);
        // A move gives up its source only once the target is replaced; after Skip or Stop the
        // source must still be there.
        EXPECT_EQ(fs::exists(From("a.jpg")), c.sourceKept);
        EXPECT_EQ(result.done, c.done);
        EXPECT_EQ(result.skipped, c.skipped);
        EXPECT_EQ(result.stopped, c.stopped);
        EXPECT_TRUE(result.failed.empty());
        EXPECT_EQ(fs::exists(To("b.jpg")), c.nextHandled);
        if (c.withUi) {
            // One question for two files, since the free name needs none.
            ASSERT_EQ(ui.asked.size(), 1u);
            EXPECT_EQ(ui.asked[0].first, From("a.jpg"));
            EXPECT_EQ(ui.asked[0].second, To("a.jpg"));
            // Finished is called once even when the run was stopped.
            EXPECT_EQ(ui.finished, 1);
        }
        EXPECT_EQ(CountIn("to"), c.nextHandled ? 2u : 1u) << "no temporary names left";
    }
}

TEST_F(FileOperationsTest, AFolderMergesIntoAnExistingOneAskingPerName) {
    fs::create_directories(Path("from/album"));
    fs::create_directories(Path("to/album"));
    WriteText(From("album/same.jpg"), "new");
    WriteText(From("album/free.jpg"), "free");
    WriteText(To("album/same.jpg"), "old");
    WriteText(To("album/own.jpg"), "own");
    ScriptedUi ui;
    // For a folder, Replace means merging: own.jpg, which exists only in the target, has to
    // survive.
    ui.answer = C_FileOperationUi::Replace;
    C_FileOperation move(&ui);
    const FileOperationResult result =
        move.Run(FileOperationKind::Move, {From("album")}, Path("to").string());
    // The album counts as one item, though two files moved inside it.
    EXPECT_EQ(result.done, 1);
    ASSERT_EQ(ui.asked.size(), 2u) << "the folder, then its one existing name";
    EXPECT_EQ(ui.asked[1].second, To("album/same.jpg"));
    EXPECT_EQ(ReadText(To("album/same.jpg")), "new");
    EXPECT_EQ(ReadText(To("album/free.jpg")), "free");
    EXPECT_EQ(ReadText(To("album/own.jpg")), "own");
    // The source folder can go because both of its files were moved out.
    EXPECT_FALSE(fs::exists(From("album"))) << "emptied by the move";
}

TEST_F(FileOperationsTest, NamesThatCannotGoAreFailedOrLeftAlone) {
    fs::create_directories(Path("from/album/inner"));
    WriteText(From("a.jpg"), "aaa");
    WriteText(To("album"), "a file where a folder would go");
    ScriptedUi ui;
    // Replace is the most permissive answer, so the failures below do not come from a refusal by
    // the user.
    ui.answer = C_FileOperationUi::Replace;
    C_FileOperation copy(&ui);
    // A folder into itself or below itself, a missing source, a folder onto a file.
    FileOperationResult result = copy.Run(FileOperationKind::Copy, {From("album"), From("missing.jpg")},
                                          Path("from/album/inner").string());
    // One bad item does not end the run: the missing file is reported after the folder, in the
    // order given.
    EXPECT_EQ(result.failed, (std::vector<std::string>{From("album"), From("missing.jpg")}));
    result = copy.Run(FileOperationKind::Copy, {From("album")}, Path("to").string());
    // The same object runs again, and the failures of the run before are not carried over.
    EXPECT_EQ(result.failed, (std::vector<std::string>{From("album")}));
    EXPECT_EQ(ReadText(To("album")), "a file where a folder would go");
    // Into the folder it is in: nothing to do, nothing asked.
    result = copy.Run(FileOperationKind::Move, {From("a.jpg")}, Path("from").string());
    // Such a move counts neither as done nor as skipped, and it is no failure either.
    EXPECT_EQ(result.done + result.skipped, 0);
    EXPECT_TRUE(result.failed.empty());
    // Covers all three runs so far, so even the folder that met a file of the same name failed
    // without a question.
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(ReadText(From("a.jpg")), "aaa");
    // A destination that is no folder.
    result = copy.Run(FileOperationKind::Copy, {From("a.jpg")}, Path("nowhere").string());
    EXPECT_EQ(result.failed.size(), 1u);
}

TEST_F(FileOperationsTest, ALongRunReportsProgressAndCanBeStopped) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        WriteText(From(name), name);
    WriteText(To("a.jpg"), "old");
    ScriptedUi ui;
    // The question about a.jpg lasts 50 ms longer than the delay before progress is shown, so a
    // report is due right after it.
    ui.firstAskTakes = C_FileOperation::kProgressDelay + std::chrono::milliseconds(50);
    ui.keepGoing = false;
    C_FileOperation copy(&ui);
    const FileOperationResult result =
        copy.Run(FileOperationKind::Copy, {From("a.jpg"), From("b.jpg"), From("c.jpg")}, Path("to").string());
    ASSERT_EQ(ui.progress.size(), 1u);
    // One of three: a.jpg was skipped, as Skip is the default answer, but it still counts as
    // handled here. The refusal to go on comes before b.jpg is copied.
    EXPECT_EQ(ui.progress[0], std::make_pair(1, 3));
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(fs::exists(To("b.jpg")));

    // Inside one large folder too.
    fs::create_directories(Path("from/big"));
    fs::create_directories(Path("to/big"));
    for (const char* name : {"1.jpg", "2.jpg"})
        WriteText(From(std::string("big/") + name), name);
    ScriptedUi inside;
    // Replace lets the run enter the existing folder; with Skip there would be nothing inside it
    // to stop.
    inside.answer = C_FileOperationUi::Replace;
    inside.firstAskTakes = C_FileOperation::kProgressDelay + std::chrono::milliseconds(50);
    inside.keepGoing = false;
    C_FileOperation merge(&inside);
    EXPECT_TRUE(merge.Run(FileOperationKind::Copy, {From("big")}, Path("to").string()).stopped);
    // The only item, big, is still under way, so the report says 0 of 1.
    EXPECT_EQ(inside.progress, (std::vector<std::pair<int, int>>{{0, 1}}));
    // The slow question was about the folder itself, so the stop takes effect before the first
    // file inside is copied.
    EXPECT_EQ(CountIn("to/big"), 0u);

    // A quick run shows none.
    ScriptedUi quick;
    // The stopped run left b.jpg and c.jpg uncopied, so both names are free and no question holds
    // this run up.
    C_FileOperation again(&quick);
    EXPECT_EQ(again.Run(FileOperationKind::Copy, {From("b.jpg"), From("c.jpg")}, Path("to").string()).done,
              2);
    EXPECT_TRUE(quick.progress.empty());
}

TEST_F(FileOperationsTest, LinksAreShortcutsToTheFiles) {
    WriteText(From("a.jpg"), "aaa");
    C_FileOperation link;
    const FileOperationResult result =
        link.Run(FileOperationKind::Link, {From("a.jpg")}, Path("to").string());
    EXPECT_EQ(result.done, 1);
    // The link's name is "Shortcut to " and the full file name, extension included, with .lnk
    // added.
    const fs::path shortcut = Path("to/Shortcut to a.jpg.lnk");
    ASSERT_TRUE(fs::is_symlink(shortcut));
    // Reading goes through the symbolic link to the source, so the text matches without a copy in
    // the target folder.
    EXPECT_EQ(ReadText(shortcut), "aaa");
}

}  // namespace file_operations_test
