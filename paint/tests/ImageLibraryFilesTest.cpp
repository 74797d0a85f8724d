// Library files, item files and the built-in sets of the pattern and
// texture libraries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "paint/ImageLibrary.h"
#include "paint/tests/LibraryTestUtil.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace image_library_files_test {

namespace {

using Strings = std::vector<std::string>;

// Gives the tests a temporary folder, reached through Path, and an initialised image core. The
// helpers move whole files as bytes, so a test can compare them exactly or damage them at a chosen
// offset. The result 42100 means success throughout; the other codes tell kinds of failure apart.
class ImageLibraryFilesTest : public TempFolderTest {
protected:
    void SetUp() override { InitImageCore(); }

    static std::vector<BYTE> ReadBytes(const std::filesystem::path& p) {
        const std::string text = ReadText(p);
        return {text.begin(), text.end()};
    }
    static void WriteBytes(const std::filesystem::path& p, const std::vector<BYTE>& bytes) {
        // Binary mode prevents newline translation on Windows. The stream is a temporary, so it is
        // closed at the end of this statement and the file can be read right after.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// Adds an item without asking (its name is free).
void Add(C_ImageLibrary& library, const std::string& name, std::unique_ptr<C_Image> image,
         std::unique_ptr<C_Image> mask = nullptr) {
    auto item = std::make_unique<C_ImageLibraryItem>();
    item->name = name;
    item->image = std::move(image);
    item->mask = std::move(mask);
    std::string out;
    bool cancelled = false;
    // The item is handed over with its image and mask, so tests get the pixels from the library
    // afterwards. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(library.AddItem(std::move(item), out, cancelled));
}

}  // namespace

TEST_F(ImageLibraryFilesTest, BuiltInSetsHoldTheListedTilesInOrder) {
    struct Tile {
        const char* name;
        int w, h;
    };
    const std::vector<Tile> patterns = {
        {"Arcade", 32, 32},    {"Argyle", 32, 32},     {"Blocks", 54, 96},       {"Circles", 32, 32},
        {"Honey", 28, 46},     {"Red Bricks", 32, 32}, {"Rivets", 32, 32},       {"Squares", 32, 32},
        {"Stone", 32, 32},     {"Straw Mat", 30, 32},  {"Thatch", 31, 30},       {"Tiles", 32, 32},
        {"Triangles", 16, 16}, {"Waves", 32, 32},      {"White Bricks", 33, 33}, {"ZigZag", 32, 32},
    };
    // The first entry has no image, which the loop recognises by its zero width. The order is the
    // set's own and not alphabetical: Bubbles stands before the three Bricks.
    const std::vector<Tile> textures = {
        {"No texture", 0, 0},      {"Blocks", 54, 96},         {"Bubbles", 64, 64},
        {"Bricks: Large", 48, 48}, {"Bricks: Medium", 25, 24}, {"Bricks: Small", 12, 12},
        {"Carved Stone", 32, 32},  {"Marble", 64, 54},         {"Pavers", 24, 24},
        {"Rivets", 16, 16},        {"Stucko", 77, 77},         {"Triangles", 16, 16},
    };
    C_PatternLibrary patternLibrary;
    C_TextureLibrary textureLibrary;
    // Read from the paint library's own resources, linked into this program.
    ASSERT_EQ(patternLibrary.ReadBuiltIn(), 42100);
    ASSERT_EQ(textureLibrary.ReadBuiltIn(), 42100);
    // Pointers let one loop handle both library classes through their base without copying them.
    // The flag gives the expected pixel format: 24-bit for patterns, grey for textures.
    for (const auto& [library, tiles, is24] :
         {std::tuple<C_ImageLibrary*, const std::vector<Tile>*, bool>{&patternLibrary, &patterns, true},
          {&textureLibrary, &textures, false}}) {
        ASSERT_EQ(library->GetCount(), static_cast<int>(tiles->size()));
        for (int i = 0; i < library->GetCount(); ++i) {
            const Tile& t = (*tiles)[static_cast<std::size_t>(i)];
            EXPECT_EQ(library->GetName(i), t.name);
            C_Image* mask = nullptr;
            C_Image* image = library->GetImage(i, &mask);
            EXPECT_EQ(mask, nullptr) << t.name;
            if (t.w == 0) {
                EXPECT_EQ(image, nullptr);
                continue;
            }
            ASSERT_NE(image, nullptr) << t.name;
            int w = 0, h = 0;
            image->GetSize(w, h);
            EXPECT_EQ(w, t.w) << t.name;
            EXPECT_EQ(h, t.h) << t.name;
            EXPECT_EQ(image->Is24Bit(), is24) << t.name;
            EXPECT_TRUE(is24 || image->IsGrey()) << t.name;
            // Drawn tiles, not blank ones.
            std::set<BYTE> values(image->GetBits(), image->GetBits() + image->GetBitsSize());
            // A tile filled with one grey has a single value, or two if zero bytes pad its rows,
            // so more than two shows a drawing.
            EXPECT_GT(values.size(), 2u) << t.name;
        }
    }
}

TEST_F(ImageLibraryFilesTest, LibraryFileRecordsFieldByField) {
    C_PatternLibrary patterns;
    auto mask = MakeTile(2, 2, false, 9);
    Add(patterns, "Caf\xC3\xA9", MakeTile(2, 2, true, 1), std::move(mask));  // "Café"
    Add(patterns, "B", MakeTile(1, 1, true, 2));
    ASSERT_EQ(patterns.WriteLibraryFile(Path("p.pat")), 42100);
    const std::vector<BYTE> got = ReadBytes(Path("p.pat"));

    Bytes want;
    want.Raw("KZRPTF").I32(1).I32(2);
    // "B" sorts before "Café".
    want.Raw("KZRPT").I32(1).I32(1).Raw("B").I32(0);
    // An image is stored as width, height, a byte that is 1 for 24-bit and 0 for grey, one more
    // byte, the size of the pixel data and the pixels. Rows are padded to 4 bytes, so a single
    // 24-bit pixel takes 4 and not 3.
    want.I32(1).I32(1).U8(1).U8(1).I32(4);
    const C_Image* b = patterns.GetImage(0);
    want.data.insert(want.data.end(), b->GetBits(), b->GetBits() + 4);
    // Names are UTF-8 in memory but take one byte per character here: the last letter is C3 A9
    // above and E9 in the file, so the stored length is 4, not 5. The closing 1 announces a mask
    // after the image.
    want.Raw("KZRPT").I32(1).I32(4).Raw("Caf\xE9").I32(1);
    want.I32(2).I32(2).U8(1).U8(1).I32(16);
    C_Image* m = nullptr;
    // Both pointers refer to pixels that patterns still owns, so it must stay unchanged until the
    // last comparison below.
    const C_Image* cafe = patterns.GetImage(1, &m);
    want.data.insert(want.data.end(), cafe->GetBits(), cafe->GetBits() + 16);
    // The mask is stored like a grey image: 2 bytes a row, padded to 4, times 2 rows gives 8.
    want.I32(2).I32(2).U8(0).U8(1).I32(8);
    want.data.insert(want.data.end(), m->GetBits(), m->GetBits() + 8);
    EXPECT_EQ(got, want.data);

    C_PatternLibrary back;
    ASSERT_EQ(back.ReadLibraryFile(Path("p.pat")), 42100);
    ASSERT_EQ(Names(back), (Strings{"B", "Caf\xC3\xA9"}));
    C_Image* backMask = nullptr;
    EXPECT_TRUE(SamePixels(*back.GetImage(1, &backMask), *cafe));
    ASSERT_NE(backMask, nullptr);
    EXPECT_TRUE(SamePixels(*backMask, *m));
    EXPECT_EQ(back.GetItem(1)->itemTag, "KZRPT");
    EXPECT_EQ(back.GetItem(1)->version, 1);
    back.SetModified(FALSE);
    patterns.SetModified(FALSE);
}

TEST_F(ImageLibraryFilesTest, TextureFilesLeaveOutNoTexture) {
    // Three names in the file become four items in memory, because the fixed item is added on
    // reading. Writing leaves it out again, so the new file equals the one read.
    const std::vector<BYTE> three = LibraryBytes(true, {"a", "b", "c"});
    C_TextureLibrary textures;
    ASSERT_EQ(textures.ReadLibraryMemory(three.data(), three.size()), 42100);
    EXPECT_EQ(Names(textures), (Strings{"No texture", "a", "b", "c"}));
    ASSERT_EQ(textures.WriteLibraryFile(Path("t.tex")), 42100);
    EXPECT_EQ(ReadBytes(Path("t.tex")), three);

    // Only the fixed item: still a library.
    const std::vector<BYTE> none = LibraryBytes(true, {});
    // A count of 0 is valid for textures, while a pattern library without items is refused.
    // Reading replaces the contents, so a, b and c are gone.
    ASSERT_EQ(textures.ReadLibraryMemory(none.data(), none.size()), 42100);
    EXPECT_EQ(Names(textures), (Strings{"No texture"}));
}

TEST_F(ImageLibraryFilesTest, DamagedLibrariesAreRefusedAndLeaveTheLibraryEmpty) {
    const auto header = [](const char* tag, int version, int count) {
        Bytes b;
        b.Raw(tag).I32(version).I32(count);
        return b;
    };
    // The length is passed apart from the name so that the two can disagree, as in the row with
    // length -1. The item is appended to a copy of the header.
    const auto item = [](Bytes b, int nameLength, const std::string& name) {
        b.Raw("KZRPT").I32(1).I32(nameLength).Raw(name).I32(0).Image(4, 4, true, 1);
        return b;
    };
    struct Row {
        const char* what;
        bool texture;
        std::vector<BYTE> bytes;
        int result;
    };
    Bytes hugeImage = header("KZRPTF", 1, 1);
    // A row of 30000 24-bit pixels takes 90000 bytes, so the image would need 2,700,000,000, more
    // than a signed 32-bit integer can hold.
    hugeImage.Raw("KZRPT").I32(1).I32(1).Raw("x").I32(0).I32(30000).I32(30000).U8(1).U8(1).I32(-1);
    Bytes hugeMask = header("KZRPTF", 1, 1);
    // The image is complete and the flag announces a mask, but the file ends after the mask's
    // width and height.
    hugeMask.Raw("KZRPT").I32(1).I32(1).Raw("x").I32(1).Image(4, 4, true, 1).I32(40000).I32(2);
    Bytes version2Item = header("KZRPTF", 1, 1);
    version2Item.Raw("KZRPT").I32(2).I32(1).Raw("x").I32(0).Image(4, 4, true, 1);
    Bytes textureItemTag = header("KZRPTF", 1, 1);
    textureItemTag.Raw("KZRTX").I32(1).I32(1).Raw("x").I32(0).Image(4, 4, true, 1);
    // Wrong tags, versions, counts and name lengths give 42112; an image or mask whose pixels are
    // not there gives 42102. Where the count says 2 and one item follows, the whole library is
    // refused and the good item is not kept.
    const Row rows[] = {
        {"tag of another case", false, header("kzrptf", 1, 1).data, 42112},
        {"texture tag in a pattern library", false, header("KZRTXF", 1, 1).data, 42112},
        {"version 2", false, header("KZRPTF", 2, 1).data, 42112},
        {"no patterns", false, header("KZRPTF", 1, 0).data, 42112},
        {"negative count", false, header("KZRPTF", 1, -1).data, 42112},
        {"textures: count -1", true, header("KZRTXF", 1, -1).data, 42112},
        {"count beyond the items", false, item(header("KZRPTF", 1, 2), 1, "x").data, 42112},
        {"huge count", false, item(header("KZRPTF", 1, 0x7FFFFFFF), 1, "x").data, 42112},
        {"name of 51", false, item(header("KZRPTF", 1, 1), 51, std::string(51, 'n')).data, 42112},
        {"name length negative", false, item(header("KZRPTF", 1, 1), -1, "").data, 42112},
        {"item version 2", false, version2Item.data, 42112},
        {"item tag of textures", false, textureItemTag.data, 42112},
        {"image beyond the file", false, hugeImage.data, 42102},
        {"mask beyond the file", false, hugeMask.data, 42102},
        {"empty", false, {}, 42112},
    };
    for (const Row& r : rows) {
        C_PatternLibrary patterns;
        C_TextureLibrary textures;
        // The cast gives both arms the base type, since two sibling classes have no common type of
        // their own for the conditional.
        C_ImageLibrary& library = r.texture ? static_cast<C_ImageLibrary&>(textures) : patterns;
        // Starts the pattern library with an item, so that a count of 0 afterwards shows that the
        // failed read removed it.
        FillLibrary(patterns, {"old"});
        EXPECT_EQ(library.ReadLibraryMemory(r.bytes.data(), r.bytes.size()), r.result) << r.what;
        EXPECT_EQ(library.GetCount(), 0) << r.what;
    }
}

TEST_F(ImageLibraryFilesTest, EveryTruncationAndByteDamageIsASafeFailure) {
    C_PatternLibrary source;
    // One item with a mask and one without, so that the damage reaches both record shapes. The
    // first sorts ahead and is therefore item 0 for SaveItem.
    Add(source, "one", MakeTile(3, 2, true, 1), MakeTile(3, 2, false, 2));
    Add(source, "two", MakeTile(2, 2, true, 3));
    ASSERT_EQ(source.WriteLibraryFile(Path("lib.pat")), 42100);
    ASSERT_EQ(source.SaveItem(0, Path("one.pat")), 42100);
    source.SetModified(FALSE);
    // Another code would mean that the damage was mistaken for something else, such as 42106 for a
    // missing file.
    const std::set<int> failures = {42102, 42103, 42112};
    // A damaged name may be empty: the prompt then names the item.
    SetLibraryNamePrompt([](UINT, UINT, std::string& name, int) {
        name = "named";
        return true;
    });
    for (const char* file : {"lib.pat", "one.pat"}) {
        const std::vector<BYTE> whole = ReadBytes(Path(file));
        const bool isLibrary = std::string(file) == "lib.pat";
        // Each call uses a fresh library, so an earlier attempt cannot affect the count. A library
        // is read from memory, while an item file is opened by path and has to be written to disk
        // first.
        const auto read = [&](const std::vector<BYTE>& bytes, int& count) {
            C_PatternLibrary library;
            library.SetModified(FALSE);
            int result;
            if (isLibrary) {
                result = library.ReadLibraryMemory(bytes.data(), bytes.size());
            } else {
                WriteBytes(Path("damaged.pat"), bytes);
                std::string name;
                bool cancelled = false;
                result = library.OpenItemFile(Path("damaged.pat"), name, cancelled);
            }
            count = library.GetCount();
            return result;
        };
        for (std::size_t n = 0; n < whole.size(); ++n) {
            int count = -1;
            const int result =
                read(std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(n)), count);
            EXPECT_TRUE(failures.count(result)) << file << " cut to " << n << ": " << result;
            EXPECT_EQ(count, 0) << file << " cut to " << n;
        }
        for (std::size_t at = 0; at < whole.size(); ++at) {
            // In the top byte of a 32-bit number 0x7F makes a count or size huge and 0xFF makes it
            // negative.
            for (BYTE value : {BYTE(0x00), BYTE(0x7F), BYTE(0xFF)}) {
                std::vector<BYTE> damaged = whole;
                damaged[at] = value;
                int count = -1;
                const int result = read(damaged, count);
                // Changed pixels cannot be noticed, and the new value may equal the old byte, so
                // success is allowed too.
                EXPECT_TRUE(result == 42100 || failures.count(result)) << file << " at " << at;
                // The two must go together: a refused file leaves no item behind, and an accepted
                // one gives at least one.
                EXPECT_EQ(count == 0, result != 42100) << file << " at " << at;
            }
        }
    }
    // The prompt is set for the whole program, so the lambda must not stay in place for later
    // tests.
    SetLibraryNamePrompt(nullptr);
}

TEST_F(ImageLibraryFilesTest, ItemFilesSaveAndOpen) {
    C_TextureLibrary textures;
    Add(textures, "Sand", MakeTile(5, 3, false, 4));
    ASSERT_EQ(Names(textures), (Strings{"No texture", "Sand"}));
    EXPECT_EQ(textures.SaveItem(0, Path("none.tex")), 42102);  // the fixed item
    EXPECT_EQ(textures.SaveItem(2, Path("none.tex")), 42102);
    EXPECT_EQ(textures.SaveItem(1, Path("no/such/folder/x.tex")), 42107);
    EXPECT_FALSE(std::filesystem::exists(Path("none.tex")));
    ASSERT_EQ(textures.SaveItem(1, Path("sand.tex")), 42100);
    Bytes want;
    // An item file is one item record without the library header. The 0 after the name means no
    // mask, and 5 grey pixels padded to 8, times 3 rows, give 24 bytes.
    want.Raw("KZRTX").I32(1).I32(4).Raw("Sand").I32(0).I32(5).I32(3).U8(0).U8(1).I32(24);
    const C_Image* sand = textures.GetImage(1);
    want.data.insert(want.data.end(), sand->GetBits(), sand->GetBits() + 24);
    EXPECT_EQ(ReadBytes(Path("sand.tex")), want.data);

    std::string name;
    bool cancelled = true;
    {
        ScriptedNamePrompt prompt({std::nullopt});  // the name is taken: Cancel
        // Cancelling is not an error: the result is still 42100, so a caller has to look at the
        // flag to learn that nothing was added.
        EXPECT_EQ(textures.OpenItemFile(Path("sand.tex"), name, cancelled), 42100);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(textures.GetCount(), 2);
        ASSERT_EQ(prompt.calls.size(), 1u);
        EXPECT_EQ(prompt.calls[0].messageId, 60091u);
    }
    {
        ScriptedNamePrompt prompt({"Dune"});
        // The flag is still true from the cancelled call, so this also shows that it is reset.
        // Dune sorts ahead of Sand and takes index 1, which moves Sand to 2.
        EXPECT_EQ(textures.OpenItemFile(Path("sand.tex"), name, cancelled), 42100);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(name, "Dune");
        ASSERT_EQ(Names(textures), (Strings{"No texture", "Dune", "Sand"}));
        EXPECT_TRUE(SamePixels(*textures.GetImage(1), *textures.GetImage(2)));
    }
    EXPECT_EQ(textures.OpenItemFile(Path("missing.tex"), name, cancelled), 42106);
    C_PatternLibrary patterns;
    EXPECT_EQ(patterns.OpenItemFile(Path("sand.tex"), name, cancelled), 42112);  // a texture's tag
    EXPECT_EQ(patterns.GetCount(), 0);
    textures.SetModified(FALSE);
}

TEST_F(ImageLibraryFilesTest, AFailedWriteLeavesTheOldFile) {
    C_PatternLibrary patterns;
    Add(patterns, "a", MakeTile(4, 4, true, 1));
    Add(patterns, "b", MakeTile(4, 4, true, 2));
    Add(patterns, "c", MakeTile(4, 4, true, 3));
    ASSERT_EQ(patterns.WriteLibraryFile(Path("lib.pat")), 42100);
    ASSERT_EQ(patterns.SaveItem(2, Path("c.pat")), 42100);
    const std::vector<BYTE> library = ReadBytes(Path("lib.pat")), item = ReadBytes(Path("c.pat"));
    // An item that cannot be written stops the writers half way through.
    const_cast<C_ImageLibraryItem*>(patterns.GetItem(2))->itemTag.clear();
    // The items a and b come before c, so writing straight into the target would have destroyed
    // the old library by the time c fails.
    EXPECT_EQ(patterns.WriteLibraryFile(Path("lib.pat")), 42112);
    EXPECT_EQ(patterns.SaveItem(2, Path("c.pat")), 42112);
    EXPECT_EQ(ReadBytes(Path("lib.pat")), library);
    EXPECT_EQ(ReadBytes(Path("c.pat")), item);
    EXPECT_EQ(EntryCount(), 2u);  // no temporary file left beside them
    patterns.SetModified(FALSE);
}

TEST_F(ImageLibraryFilesTest, LoadFallsBackToTheBuiltInSetAndKeepsAnUnreadableFile) {
    {
        C_PatternLibrary patterns;
        EXPECT_EQ(patterns.Load(Path("Quorvist.pat"), IDR_BUILTIN_PATTERNS), 42100);
        EXPECT_EQ(patterns.GetCount(), 16);
        // The deletion marks the library as modified, and the destructor then writes the 15
        // remaining patterns to the path given to Load.
        patterns.Delete(0);
    }  // saved on destruction
    EXPECT_FALSE(std::filesystem::exists(Path("Quorvist.pat.bak")));
    {
        C_PatternLibrary patterns;
        EXPECT_EQ(patterns.Load(Path("Quorvist.pat"), IDR_BUILTIN_PATTERNS), 42100);
        EXPECT_EQ(patterns.GetCount(), 15);
        EXPECT_EQ(patterns.GetName(0), "Argyle");
        patterns.SetModified(FALSE);
    }

    // A texture store that exists but cannot be read is kept before it is replaced.
    const std::vector<BYTE> damaged = {'K', 'Z', 'R', 'T', 'X', 'F', 9, 0, 0, 0};
    // The tag is right, but the version is 9 and the count is missing, so the file exists and
    // still cannot be read.
    WriteBytes(Path("Quorvist.tex"), damaged);
    {
        C_TextureLibrary textures;
        EXPECT_EQ(textures.Load(Path("Quorvist.tex"), IDR_BUILTIN_TEXTURES), 42100);
        EXPECT_EQ(textures.GetCount(), 12);
    }
    EXPECT_EQ(ReadBytes(Path("Quorvist.tex.bak")), damaged);
    C_TextureLibrary again;
    EXPECT_EQ(again.ReadLibraryFile(Path("Quorvist.tex")), 42100);
    EXPECT_EQ(again.GetCount(), 12);
    again.SetModified(FALSE);

    // Not written when unmodified.
    std::filesystem::remove(Path("Quorvist.tex"));
    {
        C_TextureLibrary textures;
        textures.Load(Path("Quorvist.tex"), IDR_BUILTIN_TEXTURES);
        // Falling back to the built-in set leaves the library modified, which is how the block
        // above saved its set without an edit. Clearing the flag keeps the destructor from
        // writing.
        textures.SetModified(FALSE);
    }
    EXPECT_FALSE(std::filesystem::exists(Path("Quorvist.tex")));
}

}  // namespace image_library_files_test
