/*
 * Exercises compound file storage against real files in a temporary folder. Each test writes
 * streams through one CompoundStorage, and where it checks what reached the disk it opens the same
 * file again through a later object. Helpers make repeatable byte patterns and read a stream back
 * whole, so contents are compared exactly. A storage holds its file until it is released or
 * destroyed, which is why the writing halves sit in their own blocks.
 */
#include <gtest/gtest.h>

#include <string>

#include "browser/CompoundStorage.h"
#include "platform/testing/TestEnv.h"

namespace {

class CompoundStorageTest : public TempFolderTest {
protected:
    std::string File(const std::string& name) const { return Path(name).string(); }

    // Fills byte i with (i * 31 + seed * 7) % 251, so seed 1 starts 7, 38, 69. The pattern repeats
    // after 251 bytes, which does not line up with power-of-two blocks, so a swapped or repeated
    // sector shows up in a comparison.
    static std::string Bytes(size_t size, int seed) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed) * 7) % 251);
        return bytes;
    }
    // Sizes the buffer from the stream's length and rewinds first, so the caller's position does
    // not matter. The position is left at the end.
    static std::string ReadWhole(CFile& stream) {
        std::string bytes(static_cast<size_t>(stream.GetLength()), '\0');
        stream.SeekToBegin();
        EXPECT_EQ(stream.Read(bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
        return bytes;
    }
};

}  // namespace

TEST_F(CompoundStorageTest, OpenRefusesWhatIsNotAnAvailableCompoundFile) {
    WriteText(Path("text.kzc"), std::string(2048, 'x'));
    WriteText(Path("empty.kzc"), "");
    CompoundStorage held;
    // Stays open through the loop below, so the last name is refused for being in use although its
    // format is valid.
    ASSERT_TRUE(held.Create(File("held.kzc"), TRUE));

    for (const char* name : {"missing.kzc", "text.kzc", "empty.kzc", "held.kzc"}) {
        CompoundStorage storage;
        EXPECT_FALSE(storage.Open(File(name), TRUE)) << name;
        EXPECT_FALSE(storage.IsOpen()) << name;
        EXPECT_FALSE(storage.OpenStream("CONTENTS", TRUE)) << name;
    }
    EXPECT_EQ(ReadText(Path("text.kzc")), std::string(2048, 'x'));

    held.Release();
    CompoundStorage again;
    EXPECT_TRUE(again.Open(File("held.kzc"), TRUE));  // released: free again
}

TEST_F(CompoundStorageTest, CreateReplacesAnExistingFile) {
    WriteText(Path("old.kzc"), "not a compound file");
    {
        CompoundStorage storage;
        EXPECT_TRUE(storage.IsTemporary());
        ASSERT_TRUE(storage.Create(File("old.kzc"), TRUE));
        EXPECT_FALSE(storage.IsTemporary());
        auto stream = storage.CreateStream("A", TRUE);
        ASSERT_TRUE(stream);
        stream->Write("abc", 3);
        storage.CloseStream(stream);
        EXPECT_FALSE(stream);
    }
    CompoundStorage storage;
    ASSERT_TRUE(storage.Open(File("old.kzc"), TRUE));
    auto a = storage.OpenStream("A", TRUE);
    ASSERT_TRUE(a);
    EXPECT_EQ(ReadWhole(*a), "abc");
    storage.CloseStream(a);

    // The storage still has this very file open from the Open above, so Create has to let go of it
    // before it can start an empty one.
    ASSERT_TRUE(storage.Create(File("old.kzc"), TRUE));  // releases, then replaces
    EXPECT_FALSE(storage.OpenStream("A", TRUE));
}

TEST_F(CompoundStorageTest, StreamsAreFilesThatStayOpenTogetherAndCrossTheMiniStreamCutOff) {
    // Compound files keep streams under 4096 bytes in the mini stream. 4095 is the last size that
    // fits, and 5000 more bytes make 9095, well past the limit.
    const std::string small = Bytes(100, 1), grown = Bytes(4095 + 5000, 2), archived = Bytes(300, 3);
    {
        CompoundStorage storage;
        ASSERT_TRUE(storage.Create(File("c.kzc"), TRUE));
        std::unique_ptr<CFile> streams[3];
        for (int i = 0; i < 3; ++i) {
            streams[i] = storage.CreateStream(std::to_string(i), TRUE);
            ASSERT_TRUE(streams[i]) << i;
        }
        EXPECT_FALSE(storage.OpenStream("0", TRUE));  // open already
        streams[0]->Write(small.data(), static_cast<UINT>(small.size()));
        // Written in two steps: the stream starts in the mini stream and grows out of it.
        streams[1]->Write(grown.data(), 4095);
        streams[1]->Write(grown.data() + 4095, 5000);
        EXPECT_EQ(streams[1]->GetPosition(), grown.size());

        // FALSE makes an archive that stores, TRUE further down one that loads. The values must be
        // read back in the order they are written here.
        auto ar = storage.MakeArchive(streams[2].get(), FALSE);
        ASSERT_TRUE(ar);
        *ar << std::string_view(archived) << 515u << -7;
        storage.CloseArchive(ar);
        EXPECT_FALSE(ar);
        EXPECT_EQ(ReadWhole(*streams[0]), small);

        // Rewriting from the start leaves the longer tail: streams never shrink.
        streams[0]->SeekToBegin();
        streams[0]->Write("zz", 2);
        streams[0]->SetLength(2);
        EXPECT_EQ(streams[0]->GetLength(), small.size());
        for (auto& stream : streams)
            storage.CloseStream(stream);
    }
    CompoundStorage storage;
    ASSERT_TRUE(storage.Open(File("c.kzc"), TRUE));
    auto s0 = storage.OpenStream("0", TRUE), s1 = storage.OpenStream("1", TRUE),
         s2 = storage.OpenStream("2", TRUE);
    ASSERT_TRUE(s0 && s1 && s2);
    EXPECT_EQ(ReadWhole(*s0), "zz" + small.substr(2));
    EXPECT_EQ(ReadWhole(*s1), grown);

    s2->SeekToBegin();
    auto ar = storage.MakeArchive(s2.get(), TRUE);
    ASSERT_TRUE(ar);
    std::string text;
    UINT version = 0;
    int number = 0;
    *ar >> text >> version >> number;
    EXPECT_EQ(text, archived);
    EXPECT_EQ(version, 515u);
    EXPECT_EQ(number, -7);
    EXPECT_THROW(*ar >> number, CArchiveException);  // end of the stream
    storage.CloseArchive(ar);

    // Closing nothing does nothing; a released storage hands out nothing.
    std::unique_ptr<CFile> none;
    std::unique_ptr<CArchive> noArchive;
    storage.CloseStream(none);
    storage.CloseArchive(noArchive);
    EXPECT_FALSE(storage.MakeArchive(nullptr, TRUE));
    storage.Release();
    EXPECT_FALSE(storage.IsOpen());
    EXPECT_FALSE(storage.CreateStream("x", TRUE));
    // A stream kept past the release fails as a file does.
    char byte = 0;
    // The caller still owns the stream object after the release, so the call throws instead of
    // touching a closed storage, and CloseStream still accepts it.
    EXPECT_THROW(s0->Read(&byte, 1), CFileException);
    storage.CloseStream(s0);
}
