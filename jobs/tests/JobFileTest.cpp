// The job file byte for byte: the batch-print example, a table of damaged,
// short and foreign files read back, round trips of the list and the
// settings block, and saves that fail without touching the old file.
#include "jobs/JobFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/FileNameList.h"
#include "jobs/JobTypes.h"
#include "platform/File.h"
#include "platform/testing/TestEnv.h"
#include "resources/ids/EffectsIds.h"
#include "resources/ids/JobIds.h"

namespace job_file_test {

// Low byte first: 0xCAFE becomes FE CA 00 00, as the file stores it.
std::string Word(std::uint32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>(value >> shift));
    return bytes;
}

// Takes int values so that bytes above 0x7F can be listed without a narrowing error where char is
// signed.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Spelled out: a changed tag in the code must not change what the tests expect.
const std::string kTag("Quorvista Multiple Open Document", 33);  // the 32 characters and the NUL

// Everything before the list, 45 bytes: the magic word (4), the tag with its NUL (33), the version
// (4) and the job type (4). Hence the job type sits at offset 41 and the list's count word at 45,
// offsets that the tests below use directly.
std::string Header(std::uint32_t jobType) {
    return Word(0xCAFE) + kTag + Word(1) + Word(jobType);
}

// The default batch-print settings block (20 bytes), as that job writes it.
const std::string kBatchPrintBlock = Bytes({0x02, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00,
                                            0x00, 0x00, 0xF8, 0xFF, 0x07, 0x00, 0xF6, 0xFF, 0x09, 0x00});

// A settings block of the test: writes the bytes / reads that many and keeps them.
JobSettingsIo WriteBlock(const std::string& block) {
    // The callback holds its own copy of the block, so a temporary string may be passed in.
    return [block](CFile& file) {
        file.Write(block.data(), static_cast<UINT>(block.size()));
        return TRUE;
    };
}

// Stands in for a job's settings reader and records what reached it.
struct BlockReader {
    // How many bytes to ask for. A test with a block of another length must set this first.
    size_t size = kBatchPrintBlock.size();
    std::string read;
    // Tells a reader that was never called from one that was called and got nothing.
    int calls = 0;
    JobSettingsIo Io() {
        // The callback points back at this object, which therefore has to stay in place and alive
        // until the read is over.
        return [this](CFile& file) {
            ++calls;
            read.assign(size, '\0');
            const UINT got = file.Read(read.data(), static_cast<UINT>(size));
            // Cut to what really arrived, so a short block is kept as it was and not padded with
            // NULs.
            read.resize(got);
            return got == size ? TRUE : FALSE;
        };
    }
};

std::vector<std::string> Names(const FileNameList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string name;
        list.GetAt(i, name);
        names.push_back(name);
    }
    return names;
}

// Adds file names as strings, the form WriteJobFile and ReadJobFile are called with here; Path
// remains in use for looking at the bytes.
class JobFileTest : public TempFolderTest {
protected:
    std::string File(const std::string& name) const { return Path(name).string(); }
};

TEST_F(JobFileTest, TheBatchPrintExampleIs86BytesAndReadsBack) {
    FileItemRecord record;  // a job list's row: page 0
    FileNameList list;
    list.Add("C:\\a.jpg");
    // The attached record is what makes the writer mark the entry with 0xFF and add a page index
    // word, even though the page is 0. An entry without a record is written plain.
    list.SetRefAt(0, &record);
    ASSERT_EQ(WriteJobFile(File("one.kbp"), kJobBatchPrint, list, WriteBlock(kBatchPrintBlock)),
              IDS_JOB_FILE_OK);

    const std::string expected = Bytes({0xFE, 0xCA, 0x00, 0x00}) + kTag + Bytes({0x01, 0x00, 0x00, 0x00}) +
                                 Bytes({0x67, 0x00, 0x00, 0x00}) + Bytes({0x01, 0x00, 0x00, 0x00}) +
                                 Bytes({0x09, 0x00, 0x00, 0xFF}) + std::string("C:\\a.jpg\0", 9) +
                                 Bytes({0x00, 0x00, 0x00, 0x00}) + kBatchPrintBlock;
    // 45 bytes of header, 4 for the count, 4 for the length word, 9 for the name with its NUL, 4
    // for the page index and 20 for the settings make 86.
    ASSERT_EQ(expected.size(), 86u);
    EXPECT_EQ(ReadText(Path("one.kbp")), expected);
    // The finished job file is alone in the folder, so the save leaves no temporary file.
    EXPECT_EQ(EntryCount(), 1u);

    FileNameList read;
    // Its default size is that of the batch-print block, 20 bytes.
    BlockReader settings;
    const JobFileReadResult result = ReadJobFile(File("one.kbp"), kJobBatchPrint, read, settings.Io());
    EXPECT_EQ(result.code, IDS_JOB_FILE_OK);
    EXPECT_FALSE(result.emptyFile);
    EXPECT_FALSE(result.otherType);
    EXPECT_EQ(result.jobType, kJobBatchPrint);
    EXPECT_EQ(Names(read), std::vector<std::string>{"C:\\a.jpg"});
    // The count word 1 has bit 31 clear, which means sorted.
    EXPECT_EQ(read.GetKeepSorted(), 1);
    ASSERT_NE(read.GetInfoAt(0), nullptr);
    EXPECT_EQ(read.GetInfoAt(0)->pageIndex, 0);
    EXPECT_EQ(settings.read, kBatchPrintBlock);
}

TEST_F(JobFileTest, AnUnsortedListWithPagesAndPlainEntriesRoundTrips) {
    FileItemRecord page3;
    page3.pageIndex = 3;
    FileItemRecord page0;
    FileNameList list;
    list.Add("/p/z.kzr");
    // Gets no record, so marked and plain entries stand side by side and the reader must find the
    // next length word after both kinds.
    list.Add("/p/plain.jpg");
    list.Add("/p/a.jpg");
    list.SetRefAt(0, &page3);
    list.SetRefAt(2, &page0);
    // The names are out of alphabetical order on purpose: a reader that sorted them would fail the
    // name check below.
    list.SetKeepSorted(0);
    ASSERT_EQ(WriteJobFile(File("show.kzo"), kJobSlideShow, list, WriteBlock("xyz")), IDS_JOB_FILE_OK);
    const std::string bytes = ReadText(Path("show.kzo"));
    // The list's count word: 3 entries, with bit 31 set for unsorted.
    EXPECT_EQ(bytes.substr(45, 4), Word(0x80000003));
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "xyz");

    FileNameList read;
    BlockReader settings;
    // Matches the three bytes "xyz" written above; the default of 20 would make the read fail as
    // too short.
    settings.size = 3;
    EXPECT_EQ(ReadJobFile(File("show.kzo"), kJobSlideShow, read, settings.Io()).code, IDS_JOB_FILE_OK);
    EXPECT_EQ(Names(read), (std::vector<std::string>{"/p/z.kzr", "/p/plain.jpg", "/p/a.jpg"}));
    EXPECT_EQ(read.GetKeepSorted(), 0);
    EXPECT_EQ(read.GetInfoAt(0)->pageIndex, 3);
    // A plain entry also reads back with a record, at page 0.
    EXPECT_EQ(read.GetInfoAt(1)->pageIndex, 0);
    EXPECT_STREQ(read.GetInfoAt(0)->name, "z.kzr");
    EXPECT_EQ(settings.read, "xyz");

    // A job with no settings block of its own writes and reads none.
    ASSERT_EQ(WriteJobFile(File("bare.kzo"), kJobSlideShow, list, JobSettingsIo()), IDS_JOB_FILE_OK);
    // The same header and list without the three settings bytes; nothing is put in their place.
    EXPECT_EQ(ReadText(Path("bare.kzo")).size(), bytes.size() - 3);
    EXPECT_EQ(ReadJobFile(File("bare.kzo"), kJobSlideShow, read, JobSettingsIo()).code, IDS_JOB_FILE_OK);
    // The list already held three entries from the read above, so 3 again means that they were
    // replaced and not added to.
    EXPECT_EQ(read.GetCount(), 3);
}

// One file content and what ReadJobFile must report for it, including what it leaves in the
// caller's list.
struct ReadRow {
    const char* what;
    std::string bytes;
    UINT code;
    // True for a file too short to hold the first word. That counts as success, and the list is
    // emptied.
    bool emptyFile;
    // True when the header is valid but names another job than the one asked for. This too comes
    // with the OK code, so a caller has to check it apart from the code.
    bool otherType;
    // Stays 0 until the whole header has been read. After that it is the type found in the file,
    // even if the rest turns out damaged.
    int jobType;
    int entries;        // in the list afterwards (it held one before)
    bool settingsRead;  // whether the settings reader was called
};

TEST_F(JobFileTest, ReadingTrustsNothingInTheFile) {
    // "/a.jpg" and its NUL make length 7; the mark 0xFF announces the page index word, here 0.
    const std::string entry = Word(0xFF000007) + std::string("/a.jpg\0", 7) + Word(0);
    const std::string good = Header(103) + Word(1) + entry;
    std::string otherCase = Header(103) + Word(0) + kBatchPrintBlock;
    // The tag starts right after the 4-byte magic word, and its comparison is case-sensitive.
    otherCase[4] = 'q';  // "quorvista ..."
    std::string noTagNul = Header(103) + Word(0) + kBatchPrintBlock;
    // Offset 36 is the tag's last byte, so the NUL is compared along with the 32 characters.
    noTagNul[4 + 32] = '!';
    // The rows follow the file from front to back. A fault in the header, or another job type,
    // leaves the caller's list alone and never reaches the settings reader. A fault in the list
    // keeps the entries read so far and also skips the settings. In the row with the huge count,
    // the settings bytes are taken for a second entry: length 2, then 01 01, which doesn't end in
    // a NUL, so the read stops with one entry.
    const ReadRow rows[] = {
        {"0 bytes", "", IDS_JOB_FILE_OK, true, false, 0, 0, false},
        {"1 byte", Bytes({0xFE}), IDS_JOB_FILE_OK, true, false, 0, 0, false},
        {"3 bytes", Bytes({0xFE, 0xCA, 0x00}), IDS_JOB_FILE_OK, true, false, 0, 0, false},
        {"the whole example", good + kBatchPrintBlock, IDS_JOB_FILE_OK, false, false, 103, 1, true},
        {"tag in other letter case", otherCase, IDS_FILE_DAMAGED, false, false, 0, 1, false},
        {"tag without its NUL", noTagNul, IDS_FILE_DAMAGED, false, false, 0, 1, false},
        {"wrong magic", Word(0xCAFF) + kTag + Word(1) + Word(103) + Word(0) + kBatchPrintBlock,
         IDS_FILE_DAMAGED, false, false, 0, 1, false},
        {"version 2", Word(0xCAFE) + kTag + Word(2) + Word(103) + Word(0) + kBatchPrintBlock,
         IDS_FILE_DAMAGED, false, false, 0, 1, false},
        {"tag cut short", Word(0xCAFE) + kTag.substr(0, 20), IDS_FILE_DAMAGED, false, false, 0, 1, false},
        {"version cut short", Word(0xCAFE) + kTag + Bytes({1, 0}), IDS_FILE_DAMAGED, false, false, 0, 1,
         false},
        {"job type missing", Word(0xCAFE) + kTag + Word(1), IDS_VERSION_NOT_SUPPORTED, false, false, 0, 1,
         false},
        {"job type cut short", Word(0xCAFE) + kTag + Word(1) + Bytes({103, 0}), IDS_VERSION_NOT_SUPPORTED,
         false, false, 0, 1, false},
        {"a slide show", Header(101) + "not read on", IDS_JOB_FILE_OK, false, true, 101, 1, false},
        {"an unknown job type", Header(7), IDS_JOB_FILE_OK, false, true, 7, 1, false},
        {"a malformed second entry", Header(103) + Word(2) + entry + Word(520) + std::string(520, '\0'),
         IDS_FILE_DAMAGED, false, false, 103, 1, false},
        {"a count far beyond the entries", Header(103) + Word(0x7FFFFFFF) + entry + kBatchPrintBlock,
         IDS_FILE_DAMAGED, false, false, 103, 1, false},
        {"the settings block cut short", good + kBatchPrintBlock.substr(0, 19), IDS_FILE_DAMAGED, false,
         false, 103, 1, true},
    };
    for (const ReadRow& row : rows) {
        SCOPED_TRACE(row.what);
        WriteText(Path("job.kbp"), row.bytes);
        FileNameList list;
        // Shows whether the list was touched: a count of 1 may be this entry or the one from the
        // file, which the name check at the end of the loop tells apart.
        list.Add("/before.jpg");
        BlockReader settings;
        const JobFileReadResult result = ReadJobFile(File("job.kbp"), kJobBatchPrint, list, settings.Io());
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.emptyFile != FALSE, row.emptyFile);
        EXPECT_EQ(result.otherType != FALSE, row.otherType);
        EXPECT_EQ(result.jobType, row.jobType);
        EXPECT_EQ(list.GetCount(), row.entries);
        EXPECT_EQ(settings.calls != 0, row.settingsRead);
        if (row.code == IDS_FILE_DAMAGED && row.jobType == 103) {
            EXPECT_EQ(Names(list), std::vector<std::string>{"/a.jpg"});  // the entries before the fault
        }
    }
}

TEST_F(JobFileTest, AFailingSettingsReaderOrAMissingFileIsReported) {
    // Valid header, no entries and a full settings block, so the failures below come from the
    // settings callbacks alone.
    WriteText(Path("job.kbp"), Header(103) + Word(0) + kBatchPrintBlock);
    FileNameList list;
    const JobSettingsIo refuses = [](CFile&) { return FALSE; };
    EXPECT_EQ(ReadJobFile(File("job.kbp"), kJobBatchPrint, list, refuses).code, IDS_FILE_DAMAGED);
    // Needs its return type spelled out, as the body throws and returns nothing. ReadJobFile must
    // turn the exception into a result code and not let it through.
    const JobSettingsIo throws = [](CFile&) -> BOOL { AfxThrowFileException(CFileException::endOfFile); };
    EXPECT_EQ(ReadJobFile(File("job.kbp"), kJobBatchPrint, list, throws).code, IDS_FILE_DAMAGED);
    EXPECT_EQ(ReadJobFile(File("missing.kbp"), kJobBatchPrint, list, refuses).code, IDS_ERROR_OPENING);
    EXPECT_EQ(ReadJobFile(Path("").string(), kJobBatchPrint, list, refuses).code, IDS_ERROR_OPENING);
}

TEST_F(JobFileTest, AFailedSaveKeepsTheOldFile) {
    FileNameList list;
    list.Add("/new.jpg");
    const std::string old = "the old job file";
    const struct {
        const char* what;
        // The settings come last in the file, so these failures strike at the end of the save, the
        // point where a file written in place would already have lost its old content.
        JobSettingsIo settings;
        UINT code;
    } rows[] = {
        {"the settings writer fails", [](CFile&) { return FALSE; }, IDS_ERROR_WRITING},
        {"the disk is full", [](CFile&) -> BOOL { AfxThrowFileException(CFileException::diskFull, 28); },
         IDS_ERROR_WRITING},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Put back before each row, so that one row can't hide damage done by another.
        WriteText(Path("job.kzw"), old);
        EXPECT_EQ(WriteJobFile(File("job.kzw"), kJobWebGallery, list, row.settings), row.code);
        EXPECT_EQ(ReadText(Path("job.kzw")), old);
        EXPECT_EQ(EntryCount(), 1u);  // no temporary file left behind
    }

    // The folder is not created on demand. A target that can't be made gives IDS_ERROR_CREATING, a
    // failure while producing the content IDS_ERROR_WRITING.
    EXPECT_EQ(WriteJobFile(File("no such folder/job.kzw"), kJobWebGallery, list, JobSettingsIo()),
              IDS_ERROR_CREATING);
    // A folder in the file's place is never replaced.
    std::filesystem::create_directory(Path("taken.kzw"));
    EXPECT_EQ(WriteJobFile(File("taken.kzw"), kJobWebGallery, list, JobSettingsIo()), IDS_ERROR_CREATING);
    EXPECT_TRUE(std::filesystem::is_directory(Path("taken.kzw")));
    // Just job.kzw from the loop and the folder taken.kzw, so neither refused save left a file.
    EXPECT_EQ(EntryCount(), 2u);

    // And a save that works replaces it whole.
    EXPECT_EQ(WriteJobFile(File("job.kzw"), kJobWebGallery, list, JobSettingsIo()), IDS_JOB_FILE_OK);
    // The job type word at offset 41, now 102 for the web gallery, where the old text was too
    // short to reach.
    EXPECT_EQ(ReadText(Path("job.kzw")).substr(41, 4), Word(102));
}

}  // namespace job_file_test
