// The compound file against other programs: python3-olefile reads what we
// write and changes it in place, libgsf's gsf writes files we read.
#include <gtest/gtest.h>
#include <QByteArray>
#include <QCryptographicHash>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/CompoundFile.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/TestEnv.h"
#include "platform/tests/CompoundFileTestUtil.h"

using namespace compound_test;

namespace {

// Absolute paths, so PATH has no say in which program runs.
const std::string kPython = "/usr/bin/python3";
const std::string kGsf = "/usr/bin/gsf";

// Runs a program; its standard output, or a failure with its error output.
std::string RunTool(const std::string& program, const QStringList& args, bool* ok) {
    QProcess process;
    // A program that can't start, runs past five minutes, crashes or exits with a nonzero code
    // counts as failed.
    process.start(QString::fromStdString(program), args);
    *ok = process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    // ADD_FAILURE marks the test as failed but doesn't stop it, and the output is still returned.
    // A caller whose next steps need the program's result must check ok itself.
    if (!*ok)
        ADD_FAILURE() << program << " failed: " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

// An installed interpreter doesn't prove the module is there, so a child process tries the import.
// A missing module normally just lets the caller skip; when OraclesRequired() holds it is also
// recorded as a failure, and the result is false either way.
bool HaveOlefile() {
    if (!HaveOracle(kPython))
        return false;
    QProcess process;
    process.start(QString::fromStdString(kPython), {"-c", "import olefile"});
    if (process.waitForFinished(60000) && process.exitCode() == 0)
        return true;
    if (OraclesRequired())
        ADD_FAILURE() << "python3-olefile is not installed, and QV_REQUIRE_ORACLES=1 asks for it";
    return false;
}

// fromRawData wraps the string's bytes without copying them, which is fine because the hash is
// finished before this returns. The lowercase hex has the same form as Python's hexdigest.
std::string Md5(const std::string& bytes) {
    return QCryptographicHash::hash(
               QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())),
               QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

// olefile's view of a file: "path size md5" per stream, sorted; run at
// Python's default recursion limit.
std::string OlefileListing(const std::filesystem::path& file) {
    // The assert pins the recursion limit: if it differs, the script exits with an error and
    // RunTool records the failure. Path parts are joined with '/', the form the tests use for
    // their map keys.
    const char* script = R"(
import hashlib, sys, olefile
assert sys.getrecursionlimit() == 1000
ole = olefile.OleFileIO(sys.argv[1])
rows = []
for path in ole.listdir(streams=True, storages=False):
    data = ole.openstream(path).read()
    rows.append('%s %d %s' % ('/'.join(path), len(data), hashlib.md5(data).hexdigest()))
print('\n'.join(sorted(rows)))
)";
    bool ok = false;
    // ok is not looked at here, since RunTool has already recorded any failure.
    return RunTool(kPython, {"-c", script, QString::fromStdString(file.string())}, &ok);
}

// Builds the same text as the olefile script from the bytes the test meant to store, so one string
// comparison covers names, sizes and contents. A missing or an extra stream shows up as well.
std::string ExpectedListing(const std::map<std::string, std::string>& streams) {
    std::vector<std::string> rows;
    for (const auto& [path, bytes] : streams)
        rows.push_back(path + " " + std::to_string(bytes.size()) + " " + Md5(bytes));
    std::sort(rows.begin(), rows.end());  // as Python sorts the rows' text
    std::string out;
    for (const std::string& row : rows)
        out += (out.empty() ? "" : "\n") + row;
    // Python's print ends with a newline; with no streams both sides are a single newline.
    return out + "\n";
}

class CompoundInteropTest : public TempFolderTest {};

}  // namespace

TEST_F(CompoundInteropTest, OlefileReadsOurStreamsByteForByte) {
    if (!HaveOlefile())
        GTEST_SKIP();
    std::map<std::string, std::string> streams;
    {
        // The block ends the lifetime of the file, its folders and the grown stream before olefile
        // opens the path. Taking the listing inside it would read a file that is still open for
        // writing.
        auto file = CompoundFile::Create(Path("ours.cfb"), true);
        ASSERT_TRUE(file);
        unsigned seed = 1;
        // The last size needs DIFAT sectors.
        for (const std::size_t size : {0u, 1u, 4095u, 4096u, 4097u, 300000u, 8u << 20}) {
            const std::string name = "s" + std::to_string(size);
            streams[name] = Pattern(size, seed++);
            WriteStream(file->Root(), name, streams[name]);
        }
        auto a = file->Root().CreateFolder("Folder");
        auto b = a->CreateFolder("Inner");
        streams["Folder/Inner/deep"] = Pattern(5000, seed++);
        WriteStream(*b, "deep", streams["Folder/Inner/deep"]);
        streams["Folder/mini"] = Pattern(77, seed++);
        WriteStream(*a, "mini", streams["Folder/mini"]);
        // A stream that grew across the cutoff after others took mini sectors.
        auto grown = file->Root().CreateStream("grown", true);
        std::string bytes;
        // Twelve writes of 1000 bytes make 12000. The fifth starts at 4000 and ends at 5000, which
        // crosses the 4096 cutoff. The offset is the length so far, so bytes must grow only after
        // the write.
        for (int i = 0; i < 12; ++i) {
            const std::string piece = Pattern(1000, seed++);
            ASSERT_EQ(grown->Write(bytes.size(), piece.data(), piece.size()), CompoundError::None);
            bytes += piece;
        }
        streams["grown"] = bytes;
    }
    EXPECT_EQ(OlefileListing(Path("ours.cfb")), ExpectedListing(streams));
}

// olefile walks a folder's sibling tree recursively, so 10000 entries linked as one long chain
// would go past the limit of 1000. A perfectly balanced tree of that many needs only 14 levels.
TEST_F(CompoundInteropTest, OlefileReadsTenThousandEntriesAtItsDefaultRecursionLimit) {
    if (!HaveOlefile())
        GTEST_SKIP();
    std::map<std::string, std::string> streams;
    {
        auto file = CompoundFile::Create(Path("many.cfb"), true);
        ASSERT_TRUE(file);
        for (int i = 0; i < 10000; ++i) {
            const std::string name = "T" + std::to_string(i);
            // Mixes sizes on both sides of the cutoff: T0 and T7 hold 7500 bytes, T8 holds 8, and
            // T300 is empty, since 300 is no multiple of 7 and 300 % 300 is 0.
            streams[name] =
                Pattern(static_cast<std::size_t>(i % 7 == 0 ? 7500 : i % 300), static_cast<unsigned>(i));
            WriteStream(file->Root(), name, streams[name]);
        }
    }
    EXPECT_EQ(OlefileListing(Path("many.cfb")), ExpectedListing(streams));
}

TEST_F(CompoundInteropTest, FilesGsfWritesOpenHere) {
    if (!HaveOracle(kGsf))
        GTEST_SKIP();
    const std::filesystem::path in = env_.Dir("in");
    std::filesystem::create_directories(in / "store" / "nested");
    std::map<std::string, std::string> expected;
    unsigned seed = 1;
    // The output file comes first, then the inputs to pack.
    QStringList args{"createole", QString::fromStdString(Path("gsf.ole").string())};
    for (const std::size_t size : {0, 1, 4095, 4096, 4097, 250000}) {
        const std::string name = "f" + std::to_string(size);
        expected[name] = Pattern(size, seed++);
        PutFileBytes(in / name, expected[name]);
        args << QString::fromStdString((in / name).string());
    }
    expected["store/a"] = Pattern(100, seed++);
    expected["store/nested/b"] = Pattern(9000, seed++);
    PutFileBytes(in / "store" / "a", expected["store/a"]);
    PutFileBytes(in / "store" / "nested" / "b", expected["store/nested/b"]);
    // The folder goes in as one argument, and gsf is expected to keep its name and nesting, hence
    // the keys store/a and store/nested/b.
    args << QString::fromStdString((in / "store").string());
    bool ok = false;
    RunTool(kGsf, args, &ok);
    // Stops here, because without gsf's file the steps below would only add follow-on failures.
    ASSERT_TRUE(ok);

    {
        CompoundError error;
        auto file = CompoundFile::Open(Path("gsf.ole"), CompoundAccess::ReadOnly, true, &error);
        ASSERT_TRUE(file) << CompoundErrorName(error);
        std::map<std::string, std::string> streams;
        Collect(file->Root(), "", streams);
        // Comparing whole maps also catches a stream too many, not just missing or changed ones.
        EXPECT_TRUE(streams == expected);
    }
    // And we can change it: grow one stream across the cutoff, add another.
    {
        // The writing handle lives only in this block, so the check after it reads what reached
        // the disk and not the state of an open file.
        auto file = CompoundFile::Open(Path("gsf.ole"), CompoundAccess::ReadWrite, true);
        ASSERT_TRUE(file);
        auto s = file->Root().OpenStream("f4095", true);
        ASSERT_TRUE(s);
        const std::string more = Pattern(3000, seed++);
        // Starts exactly at the old end, so no byte is overwritten: 4095 + 3000 gives 7095, past
        // the cutoff.
        ASSERT_EQ(s->Write(4095, more.data(), more.size()), CompoundError::None);
        expected["f4095"] += more;
        expected["added"] = Pattern(600, seed++);
        WriteStream(file->Root(), "added", expected["added"]);
    }
    auto file = CompoundFile::Open(Path("gsf.ole"), CompoundAccess::ReadOnly, true);
    ASSERT_TRUE(file);
    std::map<std::string, std::string> streams;
    Collect(file->Root(), "", streams);
    EXPECT_TRUE(streams == expected);
    // olefile is an extra check here; without it the test still stands on the comparisons above.
    if (HaveOlefile()) {
        EXPECT_EQ(OlefileListing(Path("gsf.ole")), ExpectedListing(expected));
    }
}

TEST_F(CompoundInteropTest, AFileOlefileRewroteInPlaceOpensHere) {
    if (!HaveOlefile())
        GTEST_SKIP();
    std::map<std::string, std::string> expected;
    {
        auto file = CompoundFile::Create(Path("ours.cfb"), true);
        ASSERT_TRUE(file);
        auto folder = file->Root().CreateFolder("F");
        expected["mini"] = Pattern(1500, 1);
        // At 1500 and 20000 bytes the two streams lie on either side of the cutoff, so olefile has
        // to rewrite both mini sectors and ordinary ones.
        expected["big"] = Pattern(20000, 2);
        expected["F/inner"] = Pattern(300, 3);
        WriteStream(file->Root(), "mini", expected["mini"]);
        WriteStream(file->Root(), "big", expected["big"]);
        WriteStream(*folder, "inner", expected["F/inner"]);
    }
    // olefile's write_stream takes the new bytes from a file of the same size.
    expected["mini"] = Pattern(1500, 11);
    // F/inner keeps its old expected bytes, so the final comparison also shows whether the rewrite
    // disturbed a neighbour.
    expected["big"] = Pattern(20000, 12);
    PutFileBytes(Path("mini.new"), expected["mini"]);
    PutFileBytes(Path("big.new"), expected["big"]);
    const char* script = R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1], write_mode=True)
for name, source in (('mini', sys.argv[2]), ('big', sys.argv[3])):
    ole.write_stream(name, open(source, 'rb').read())
ole.close()
)";
    bool ok = false;
    // The arguments after the script become sys.argv[1] to sys.argv[3], so their order must match
    // the script's.
    RunTool(
        kPython,
        {"-c", script, QString::fromStdString(Path("ours.cfb").string()),
         QString::fromStdString(Path("mini.new").string()), QString::fromStdString(Path("big.new").string())},
        &ok);
    ASSERT_TRUE(ok);
    // Asks for ReadWrite although the test only reads, so the rewritten file must be accepted for
    // changes too.
    auto file = CompoundFile::Open(Path("ours.cfb"), CompoundAccess::ReadWrite, true);
    ASSERT_TRUE(file);
    std::map<std::string, std::string> streams;
    Collect(file->Root(), "", streams);
    EXPECT_TRUE(streams == expected);
}
