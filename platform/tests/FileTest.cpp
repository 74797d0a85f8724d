/*
 * Exercises the file classes on disk and in memory: plain, text, memory and atomic files. The disk
 * tests work in the fixture's folder and check the contents, the error causes and the number of
 * entries left behind. FileCause turns a thrown CFileException into a number, so that failures can
 * be compared in one line. Files are closed, often by leaving a block, before their contents are
 * checked from outside.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "platform/StdioFile.h"
#include "platform/testing/TestEnv.h"

namespace {

// Returns the cause of the CFileException that f throws, or -1 if it returns normally. Exceptions
// of other types pass through to the test.
template <class F>
int FileCause(F&& f) {
    try {
        f();
    } catch (const CFileException& e) {
        return e.m_cause;
    }
    return -1;
}

class FileTest : public TempFolderTest {};

}  // namespace

TEST_F(FileTest, ReadsWritesSeeksAndSizes) {
    CFile f;
    ASSERT_TRUE(f.Open(Path("a.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    EXPECT_EQ(f.GetFilePath(), Path("a.bin"));
    EXPECT_EQ(f.GetFileName(), "a.bin");
    EXPECT_EQ(f.GetFileTitle(), "a");
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetPosition(), 11u);
    EXPECT_EQ(f.GetLength(), 11u);
    // Five bytes back from the end at 11 gives position 6, the start of "world".
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    char buf[16] = {};
    // Asking for 16 bytes with 5 left returns 5. The buffer starts zeroed, so the text is
    // terminated for the comparison.
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);  // short only at the end
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.Read(buf, 4), 0u);
    f.SeekToBegin();
    EXPECT_EQ(f.Seek(2, CFile::current), 2u);
    EXPECT_EQ(f.SeekToEnd(), 11u);

    // Writing past the end fills the gap with zeros.
    f.Seek(13, CFile::begin);
    f.Write("!", 1);
    EXPECT_EQ(f.GetLength(), 14u);
    // Shortening also pulls the position back from 14 to the new end; growing to 8 afterwards
    // appends zeros.
    f.SetLength(5);
    EXPECT_EQ(f.GetPosition(), 5u);
    f.SetLength(8);
    f.Flush();
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    // The length is given because the zeros would otherwise end the string at "hello".
    EXPECT_EQ(ReadText(Path("a.bin")), std::string("hello\0\0\0", 8));
}

TEST_F(FileTest, CreateTruncatesUnlessNoTruncate) {
    WriteText(Path("t"), "old contents");
    {
        CFile f(Path("t"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        // Overwrites the first three bytes and leaves " contents" behind them.
        f.Write("NEW", 3);
    }
    EXPECT_EQ(ReadText(Path("t")), "NEW contents");
    { CFile f(Path("t"), CFile::modeCreate | CFile::modeWrite); }
    EXPECT_EQ(ReadText(Path("t")), "");
}

TEST_F(FileTest, OpenFailuresReportTheirCause) {
    WriteText(Path("ro"), "x");
    ::chmod(Path("ro").c_str(), 0444);
    struct Case {
        const char* name;
        std::filesystem::path path;
        UINT flags;
        int cause;
    };
    const Case cases[] = {
        {"missing file", Path("nope"), CFile::modeRead, CFileException::fileNotFound},
        {"missing folder", Path("no/such/file"), CFile::modeCreate | CFile::modeWrite,
         CFileException::badPath},
        {"a folder", dir_, CFile::modeRead, CFileException::accessDenied},
        {"empty name", "", CFile::modeRead, CFileException::badPath},
        {"read-only file for writing", Path("ro"), CFile::modeReadWrite, CFileException::accessDenied},
    };
    for (const Case& c : cases) {
        // Permission bits do not stop root, so that case is skipped for it. Opening a folder as a
        // file fails for root too and stays in.
        if (::geteuid() == 0 && c.cause == CFileException::accessDenied && c.path != dir_) {
            continue;  // root writes anything
        }
        CFile f;
        CFileException error;
        EXPECT_FALSE(f.Open(c.path, c.flags, &error)) << c.name;
        EXPECT_EQ(error.m_cause, c.cause) << c.name;
        EXPECT_FALSE(f.IsOpen()) << c.name;
        // The constructor has no error argument, so it must throw the same cause that Open
        // reports.
        EXPECT_EQ(FileCause([&] { CFile thrown(c.path, c.flags); }), c.cause) << c.name;
    }
}

TEST_F(FileTest, ReadWriteAndSeekFailuresThrow) {
    WriteText(Path("r"), "abc");
    CFile f(Path("r"), CFile::modeRead | CFile::shareDenyNone);
    EXPECT_EQ(FileCause([&] { f.Write("x", 1); }), CFileException::accessDenied);
    EXPECT_EQ(FileCause([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);
    f.Close();
    char c;
    // Using a closed file has a cause of its own, different from reading or writing in the wrong
    // mode.
    EXPECT_EQ(FileCause([&] { f.Read(&c, 1); }), CFileException::invalidFile);

    CFile w(Path("w"), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone);
    EXPECT_EQ(FileCause([&] { w.Read(&c, 1); }), CFileException::accessDenied);
}

// Both openers live in one process, so sharing has to be enforced between open files, not just
// between processes. A refusal can come from either side: the first file may deny the second's
// access, or the second may deny what the first already does.
TEST_F(FileTest, SharingModesAreEnforcedBetweenOpeners) {
    WriteText(Path("s"), "data");
    const UINT rd = CFile::modeRead, rw = CFile::modeReadWrite;
    struct Case {
        const char* name;
        UINT first;
        UINT second;
        bool secondOpens;
    };
    const Case cases[] = {
        {"both deny none", rw | CFile::shareDenyNone, rw | CFile::shareDenyNone, true},
        {"exclusive first", rd | CFile::shareExclusive, rd | CFile::shareDenyNone, false},
        {"compat is exclusive", rd, rd | CFile::shareDenyNone, false},
        {"exclusive second", rd | CFile::shareDenyNone, rd | CFile::shareExclusive, false},
        {"deny write admits a reader", rd | CFile::shareDenyWrite, rd | CFile::shareDenyNone, true},
        {"deny write stops a writer", rd | CFile::shareDenyWrite, rw | CFile::shareDenyNone, false},
        {"writer stops deny write", rw | CFile::shareDenyNone, rd | CFile::shareDenyWrite, false},
        {"deny read stops a reader", CFile::modeWrite | CFile::shareDenyRead, rd | CFile::shareDenyNone,
         false},
    };
    for (const Case& c : cases) {
        CFile first;
        ASSERT_TRUE(first.Open(Path("s"), c.first)) << c.name;
        CFile second;
        CFileException error;
        EXPECT_EQ(second.Open(Path("s"), c.second, &error), c.secondOpens ? TRUE : FALSE) << c.name;
        if (!c.secondOpens) {
            EXPECT_EQ(error.m_cause, CFileException::sharingViolation) << c.name;
        }
        // Called in the refused cases too, where the second file never opened.
        second.Abort();
        first.Close();
        // Neither a refused attempt nor a closed file may leave a lock behind.
        EXPECT_TRUE(second.Open(Path("s"), c.second)) << c.name << ": free again after Close";
    }
}

TEST(MemFile, GrowsSeeksAndDetaches) {
    // Starts with a small size of 16, so the 50 writes of 1000 bytes force the buffer to grow.
    CMemFile f(16);
    std::string big(1000, 'x');
    for (int i = 0; i < 50; ++i) {
        f.Write(big.data(), static_cast<UINT>(big.size()));
    }
    EXPECT_EQ(f.GetLength(), 50000u);
    // Leaves a gap of ten bytes, 50000 to 50009, and the three written bytes end at 50013.
    f.Seek(50010, CFile::begin);
    f.Write("end", 3);
    EXPECT_EQ(f.GetLength(), 50013u);
    EXPECT_EQ(f.GetData()[50005], 0);  // the gap is zero-filled

    f.SeekToBegin();
    std::string back(40000, '\0');
    EXPECT_EQ(f.Read(back.data(), 40000), 40000u);
    EXPECT_EQ(back, std::string(40000, 'x'));
    EXPECT_EQ(FileCause([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);

    f.SetLength(10);
    EXPECT_EQ(f.GetPosition(), 10u);
    f.SetLength(12);  // regrowing shows zeros, not the old bytes
    // Hands over the contents as a vector and closes the file.
    std::vector<BYTE> bytes = f.Detach();
    EXPECT_EQ(bytes, std::vector<BYTE>({'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 0, 0}));
    EXPECT_FALSE(f.IsOpen());
}

TEST(MemFile, CallerBuffers) {
    const BYTE data[4] = {1, 2, 3, 4};
    // Data passed as const makes the file read-only: both writing and resizing are denied.
    CMemFile ro(data, sizeof data);
    BYTE out[8] = {};
    EXPECT_EQ(ro.Read(out, 8), 4u);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(FileCause([&] { ro.Write(out, 1); }), CFileException::accessDenied);
    EXPECT_EQ(FileCause([&] { ro.SetLength(1); }), CFileException::accessDenied);

    BYTE buffer[4] = {0, 0, 0, 0};
    CMemFile fixed(buffer, sizeof buffer);
    fixed.Seek(1, CFile::begin);
    fixed.Write("ab", 2);
    EXPECT_EQ(buffer[1], 'a');
    EXPECT_EQ(buffer[2], 'b');
    // The position is 3, so two more bytes would need 5 in a buffer of 4. A caller's buffer cannot
    // grow, and the write fails with the cause of a full disk.
    EXPECT_EQ(FileCause([&] { fixed.Write("cd", 2); }), CFileException::diskFull);
    // The length is that of the whole buffer, even though only two bytes were written.
    EXPECT_EQ(fixed.GetLength(), 4u);
}

TEST_F(FileTest, AtomicFileReplacesTheTargetOnlyOnClose) {
    const auto target = Path("doc.txt");
    WriteText(target, "old");
    ::chmod(target.c_str(), 0640);
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(target, CFile::modeCreate | CFile::modeWrite));
        EXPECT_EQ(f.GetFilePath(), target);
        f.Write("new contents", 12);
        // modeCreate would truncate a plain CFile's target at once; here the old text has to stay
        // readable.
        EXPECT_EQ(ReadText(target), "old");  // nothing visible before Close
        f.Close();
    }
    EXPECT_EQ(ReadText(target), "new contents");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The replacement must carry over the old file's permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Only the target is left in the folder, with no temporary file beside it.
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileTest, AtomicFileKeepsTheOldFileOnAbortOrException) {
    const auto target = Path("doc.txt");
    WriteText(target, "old");
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(target, CFile::modeCreate | CFile::modeWrite));
        f.Write("partial", 7);
        f.Abort();
    }
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(EntryCount(), 1u);

    try {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(target, CFile::modeCreate | CFile::modeWrite));
        f.Write("partial", 7);
        // Unwinding destroys the file without Close(), which must discard the new contents just as
        // Abort() does.
        throw std::runtime_error("writer failed half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileTest, AtomicFileOpenModes) {
    const auto target = Path("doc.txt");
    CAtomicFile f;
    CFileException error;
    // Without modeCreate the target has to exist already.
    EXPECT_FALSE(f.Open(target, CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(f.Open(Path("missing/doc.txt"), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);

    WriteText(target, "0123456789");
    // With modeNoTruncate the old contents are the starting point, so changing two bytes at offset
    // 2 keeps the other eight.
    ASSERT_TRUE(f.Open(target, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(f.GetLength(), 10u);
    f.Seek(2, CFile::begin);
    f.Write("ab", 2);
    f.Close();
    EXPECT_EQ(ReadText(target), "01ab456789");

    // The same object can be opened again after Close(), here for a target that does not exist
    // yet.
    ASSERT_TRUE(f.Open(Path("fresh"), CFile::modeCreate | CFile::modeWrite));
    f.Write("x", 1);
    f.Close();
    EXPECT_EQ(ReadText(Path("fresh")), "x");
}

TEST_F(FileTest, TextModeLinesAreCrLfOnDiskAndReadBackWithoutTheirEnds) {
    const std::string longLine(5000, 'x');  // longer than one read
    {
        CStdioFile f;
        ASSERT_TRUE(f.Open(Path("t.txt"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeText));
        f.WriteString("<P>\n");
        f.WriteString(longLine + "\n\nlast");
    }
    {
        // Reads the bytes as stored, without text translation, to see the line ends on disk.
        CFile raw(Path("t.txt"), CFile::modeRead);
        std::string bytes(raw.GetLength(), '\0');
        raw.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        EXPECT_EQ(bytes, "<P>\r\n" + longLine + "\r\n\r\nlast");
    }

    for (UINT type : {UINT(CFile::typeText), UINT(CFile::typeBinary)}) {
        CStdioFile f;
        ASSERT_TRUE(f.Open(Path("t.txt"), CFile::modeRead | type));
        // Binary mode strips only the line feed, so the carriage return stays at the end of each
        // line that has one.
        const std::string cr = type == CFile::typeText ? "" : "\r";
        std::string line;
        std::vector<std::string> lines;
        // The empty third line must not end the loop, and the last line counts although no line
        // feed follows it.
        while (f.ReadString(line))
            lines.push_back(line);
        EXPECT_EQ(lines, (std::vector<std::string>{"<P>" + cr, longLine + cr, cr, "last"}));
    }
}

TEST_F(FileTest, BinaryModeWritesLineFeedsAsTheyAre) {
    {
        CStdioFile f;
        ASSERT_TRUE(f.Open(Path("b.txt"), CFile::modeCreate | CFile::modeWrite));
        f.WriteString("a\nb\n");
    }
    // No type flag means binary here: "a\nb\n" stays 4 bytes, where text mode would write 6.
    EXPECT_EQ(std::filesystem::file_size(Path("b.txt")), 4u);
}
