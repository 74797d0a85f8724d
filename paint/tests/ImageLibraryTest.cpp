// Pattern and texture libraries: deleting, sorting, naming and adding items,
// and the fill-style references that follow the items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "paint/ImageLibrary.h"
#include "paint/tests/LibraryTestUtil.h"
#include "platform/testing/TestEnv.h"

namespace {

using Strings = std::vector<std::string>;

// Sets just the two library references; the other style fields keep their defaults. A reference
// may be negative: its size is then the item index, and the remapping keeps the sign.
C_FillStyle Refs(int pattern, int texture) {
    C_FillStyle style;
    style.patternIndex = pattern;
    style.textureIndex = texture;
    return style;
}

class ImageLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { InitImageCore(); }
    TestEnv env;
};

}  // namespace

TEST_F(ImageLibraryTest, DeleteAndRenameAreRefusedWhereTheyWouldBreakTheLibrary) {
    C_PatternLibrary one, patterns;
    C_TextureLibrary textures;
    FillLibrary(one, {"only"});
    FillLibrary(patterns, {"a", "b", "c"});
    FillLibrary(textures, {"a", "b"});
    // Reading two records gives three items: the texture library puts its fixed "No texture" at
    // index 0, so the read textures start at 1.
    ASSERT_EQ(Names(textures), (Strings{"No texture", "a", "b"}));
    struct Row {
        const C_ImageLibrary* library;
        int index;
        bool canDelete, canRename;
    };
    // The sole pattern may be renamed but not deleted, so a pattern library keeps at least one
    // item. Texture 0 allows neither. Indices -1 and 3 lie just outside the three items.
    const Row rows[] = {
        {&one, 0, false, true},     {&patterns, -1, false, false}, {&patterns, 0, true, true},
        {&patterns, 2, true, true}, {&patterns, 3, false, false},  {&textures, 0, false, false},
        {&textures, 1, true, true}, {&textures, 3, false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.library->CanDelete(r.index), r.canDelete ? TRUE : FALSE) << r.index;
        EXPECT_EQ(r.library->CanRename(r.index), r.canRename ? TRUE : FALSE) << r.index;
    }
    // The host records calls from whichever library makes them and checks ownership only before
    // remapping. The empty list below therefore covers the refused texture deletion too.
    StyleKeepingHost host(&one);
    EXPECT_FALSE(one.Delete(0));
    EXPECT_FALSE(textures.Delete(0));
    EXPECT_EQ(one.GetCount(), 1);
    EXPECT_EQ(textures.GetCount(), 3);
    EXPECT_TRUE(host.calls.empty());

    // An answer is ready, so a rename that got as far as asking would go through. The empty call
    // list shows that the fixed item is refused before the prompt.
    ScriptedNamePrompt prompt({"renamed"});
    std::string name;
    EXPECT_FALSE(textures.RenameItem(0, name));
    EXPECT_TRUE(prompt.calls.empty());
    EXPECT_EQ(textures.GetName(0), "No texture");
}

TEST_F(ImageLibraryTest, DeletingAnItemRenumbersTheReferencesAfterIt) {
    C_PatternLibrary patterns;
    FillLibrary(patterns, {"a", "b", "c", "d", "e"});
    StyleKeepingHost host(&patterns);
    // Pattern references as stored, and after deleting item 2.
    const int before[] = {0, 1, 2, 3, 4, -2, -3, -1};
    // A reference to the deleted item falls back to 0, also when negated (2 and -2). Sizes above 2
    // drop by one and keep their sign: 3 becomes 2, -3 becomes -2. Smaller ones stay.
    const int after[] = {0, 1, 0, 2, 3, 0, -2, -1};
    // Packs the eight references into four pairs; entry i is found again as pairs[i / 2][i % 2].
    for (int i = 0; i < 8; i += 2)
        host.pairs.push_back({Refs(before[i], 0), Refs(before[i + 1], 0)});
    ASSERT_TRUE(patterns.Delete(2));
    EXPECT_EQ(Names(patterns), (Strings{"a", "b", "d", "e"}));
    // Delete reports once, with mode 1 and the index the item had. The host passes both on to
    // UpdatePatternRefs, which does the renumbering.
    ASSERT_EQ(host.calls, (std::vector<StyleKeepingHost::Call>{{'P', 1, 2}}));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(host.pairs[i / 2][i % 2].patternIndex, after[i]) << "was " << before[i];

    C_TextureLibrary textures;
    FillLibrary(textures, {"a", "b", "c"});
    // Registering this host takes over from the pattern host above, which is still in scope, so
    // the texture deletion is reported here.
    StyleKeepingHost textureHost(&textures);
    // Index 2 is "b", because "No texture" counts as 0. Reference 3 ("c") must drop to 2 and 1
    // ("a") must stay; the pattern index 7 is there to show that a texture deletion leaves it
    // alone.
    textureHost.pairs.push_back({Refs(7, 3), Refs(7, 1)});
    ASSERT_TRUE(textures.Delete(2));
    ASSERT_EQ(textureHost.calls, (std::vector<StyleKeepingHost::Call>{{'T', 1, 2}}));
    EXPECT_EQ(textureHost.pairs[0][0].textureIndex, 2);
    EXPECT_EQ(textureHost.pairs[0][1].textureIndex, 1);
    EXPECT_EQ(textureHost.pairs[0][0].patternIndex, 7);  // the other kind is not touched
}

TEST_F(ImageLibraryTest, SortingOrdersByNameIgnoringCaseAndReferencesFollowTheirItems) {
    C_PatternLibrary patterns;
    FillLibrary(patterns, {"delta", "Alpha", "charlie", "Bravo"});
    StyleKeepingHost host(&patterns);
    // Before sorting, 0 is "delta", 1 "Alpha", 2 "charlie" and 3 "Bravo". The values 9 and -9
    // match no item, and the texture index 5 must survive.
    host.pairs.push_back({Refs(0, 5), Refs(1, 5)});
    host.pairs.push_back({Refs(-2, 5), Refs(3, 5)});
    host.pairs.push_back({Refs(9, 5), Refs(-9, 5)});
    patterns.Sort();
    EXPECT_EQ(Names(patterns), (Strings{"Alpha", "Bravo", "charlie", "delta"}));
    // After a sort each item's sortTag holds its old index. A reference is remapped by finding the
    // item with that tag: old 0 ("delta") is the tag at position 3, so the reference becomes 3.
    const int tags[] = {1, 3, 2, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(patterns.GetItem(i)->sortTag, tags[i]);
    // A sort is reported with mode 0. The index carries no information then and is 0.
    ASSERT_EQ(host.calls, (std::vector<StyleKeepingHost::Call>{{'P', 0, 0}}));
    EXPECT_EQ(host.pairs[0][0].patternIndex, 3);
    EXPECT_EQ(host.pairs[0][1].patternIndex, 0);
    EXPECT_EQ(host.pairs[1][0].patternIndex, -2);  // negated references keep their sign
    EXPECT_EQ(host.pairs[1][1].patternIndex, 1);
    EXPECT_EQ(host.pairs[2][0].patternIndex, 0);  // no item had that index
    EXPECT_EQ(host.pairs[2][1].patternIndex, 0);
    EXPECT_EQ(host.pairs[0][0].textureIndex, 5);

    // Modes other than 0 and 1 change nothing.
    patterns.UpdatePatternRefs(host.pairs[0], 2, 0);
    // The sort tags are still in place, so a mode 2 handled like mode 0 would turn this 3 into 1,
    // and one handled like a deletion of item 0 would give 2.
    EXPECT_EQ(host.pairs[0][0].patternIndex, 3);
}

TEST_F(ImageLibraryTest, SortingTexturesKeepsNoTextureFirstAndTexture1FollowsItsItem) {
    C_TextureLibrary textures;
    FillLibrary(textures, {"b", "a", "c"});
    StyleKeepingHost host(&textures);
    host.pairs.push_back({Refs(0, 0), Refs(0, 1)});
    host.pairs.push_back({Refs(0, -1), Refs(0, 2)});
    textures.Sort();
    EXPECT_EQ(Names(textures), (Strings{"No texture", "a", "b", "c"}));
    EXPECT_EQ(textures.GetItem(0)->sortTag, -1);
    ASSERT_EQ(host.calls, (std::vector<StyleKeepingHost::Call>{{'T', 0, 0}}));
    EXPECT_EQ(host.pairs[0][0].textureIndex, 0);
    // The fixed item's tag -1 is nobody's old index: texture 1 ("b") is now 2.
    EXPECT_EQ(host.pairs[0][1].textureIndex, 2);
    // This -1 means texture 1 negated. Matching it with its sign against the tags would hit the
    // fixed item's -1; by size it follows "b" to 2 and gets its sign back.
    EXPECT_EQ(host.pairs[1][0].textureIndex, -2);
    EXPECT_EQ(host.pairs[1][1].textureIndex, 1);
}

TEST_F(ImageLibraryTest, AddingAnItemAsksForANameOnlyWhenItIsEmptyOrTaken) {
    struct Row {
        const char* name;
        // One entry per prompt expected; nullopt stands for Cancel.
        std::deque<std::optional<std::string>> answers;
        bool added;
        std::vector<UINT> messages;  // one per prompt shown
        const char* finalName;
    };
    // Message 0 goes with an empty name and 60091 with a taken one. In the third row "stone"
    // clashes with "Stone" and "WAVES" with "Waves", since case is ignored, so two prompts appear
    // before "Grass" is accepted.
    const Row rows[] = {
        {"Tiles", {}, true, {}, "Tiles"},
        {"", {"Tiles"}, true, {0}, "Tiles"},
        {"stone", {"WAVES", "Grass"}, true, {60091, 60091}, "Grass"},
        {"stone", {std::nullopt}, false, {60091}, ""},
        {"", {"", "Tiles"}, true, {0, 0}, "Tiles"},  // an empty answer asks again
    };
    for (const Row& r : rows) {
        C_PatternLibrary library;
        FillLibrary(library, {"Stone", "Waves"});
        ScriptedNamePrompt prompt(r.answers);
        // Both outputs start with values that a successful add must overwrite. After a cancel the
        // name must still be "unchanged".
        std::string name = "unchanged";
        bool cancelled = true;
        auto item = std::make_unique<C_ImageLibraryItem>();
        item->image = MakeTile(16, 16, true, 1);
        item->name = r.name;
        const BOOL added = library.AddItem(std::move(item), name, cancelled);
        EXPECT_EQ(added, r.added ? TRUE : FALSE) << r.name;
        EXPECT_EQ(cancelled, !r.added) << r.name;
        // Stops here on a mismatch, because the loop below indexes the recorded calls by the
        // expected count.
        ASSERT_EQ(prompt.calls.size(), r.messages.size()) << r.name;
        for (std::size_t i = 0; i < r.messages.size(); ++i) {
            EXPECT_EQ(prompt.calls[i].messageId, r.messages[i]);
            EXPECT_EQ(prompt.calls[i].titleId, 60092u);
            EXPECT_EQ(prompt.calls[i].maxLength, 50);
        }
        if (!r.messages.empty()) {
            // The prompt opens with the refused name, so the user can edit it.
            EXPECT_EQ(prompt.calls[0].shownName, r.name);
        }
        if (r.added) {
            EXPECT_EQ(name, r.finalName);
            EXPECT_EQ(library.GetCount(), 3);
            // Adding also sorts, so the new item need not be last: "Grass" lands at 0, "Tiles" at
            // 1 between "Stone" and "Waves".
            const int at = library.FindByName(r.finalName);
            ASSERT_GE(at, 0);
            EXPECT_EQ(library.GetItem(at)->itemTag, "KZRPT");
            // The explicit std::string makes std::min compare the text; with plain const char*
            // arguments it would compare pointers.
            EXPECT_EQ(Names(library)[0], std::min<std::string>("Stone", r.finalName));  // sorted
        } else {
            EXPECT_EQ(library.GetCount(), 2);
            EXPECT_EQ(name, "unchanged");
        }
    }
}

TEST_F(ImageLibraryTest, RenamingStartsFromTheOwnNameAndSorts) {
    C_PatternLibrary patterns;
    FillLibrary(patterns, {"Alpha", "Bravo", "Charlie"});
    StyleKeepingHost host(&patterns);
    host.pairs.push_back({Refs(0, 0), Refs(2, 0)});
    std::string name;
    {
        // Its own name is not taken, in any case; another item's name is.
        ScriptedNamePrompt prompt({"charlie", "ALPHA"});
        // "charlie" belongs to item 2 and is refused, so a second prompt shows that answer with
        // message 60091. "ALPHA" differs from the item's own name only in case and is accepted.
        ASSERT_TRUE(patterns.RenameItem(0, name));
        EXPECT_EQ(name, "ALPHA");
        ASSERT_EQ(prompt.calls.size(), 2u);
        EXPECT_EQ(prompt.calls[0].messageId, 0u);
        EXPECT_EQ(prompt.calls[0].shownName, "Alpha");
        EXPECT_EQ(prompt.calls[1].messageId, 60091u);
        EXPECT_EQ(prompt.calls[1].shownName, "charlie");
    }
    {
        // Each prompt lives in its own block because its destructor unregisters the callback; the
        // next one is then installed afresh.
        ScriptedNamePrompt prompt({"Zulu"});
        ASSERT_TRUE(patterns.RenameItem(0, name));
        EXPECT_EQ(name, "Zulu");
        EXPECT_EQ(Names(patterns), (Strings{"Bravo", "Charlie", "Zulu"}));
        EXPECT_EQ(host.pairs[0][0].patternIndex, 2);  // the renamed item moved to the end
        EXPECT_EQ(host.pairs[0][1].patternIndex, 1);
    }
    {
        ScriptedNamePrompt prompt({std::nullopt});
        EXPECT_FALSE(patterns.RenameItem(1, name));
        // The output receives the item's current name before the prompt, replacing the earlier
        // "Zulu". A cancelled rename thus still changes it, unlike a cancelled AddItem.
        EXPECT_EQ(name, "Charlie");
        EXPECT_EQ(patterns.GetName(1), "Charlie");
    }
    // Names longer than 50 characters are cut.
    ScriptedNamePrompt prompt({std::string(60, 'x')});
    // The scripted prompt ignores the maximum length it is given, so the cut from 60 to 50
    // characters is made by RenameItem itself.
    ASSERT_TRUE(patterns.RenameItem(1, name));
    EXPECT_EQ(name, std::string(50, 'x'));
}

TEST_F(ImageLibraryTest, AddingFromAnImageScalesIntoTheLimitsAndKeepsOnlyPartialMasks) {
    struct SizeRow {
        int w, h, wantW, wantH;
    };
    // Sides end up between 16 and 256. 1000 x 500 shrinks by 256 / 1000 to 256 x 128. 300 x 10
    // would become 256 x 8 by the same rule, so its height is raised to 16 and the proportions
    // give way.
    const SizeRow sizes[] = {{300, 10, 256, 16}, {20, 30, 20, 30}, {8, 8, 16, 16}, {1000, 500, 256, 128}};
    for (const SizeRow& r : sizes) {
        C_PatternLibrary library;
        auto image = MakeTile(r.w, r.h, true, 3);
        std::string name;
        bool cancelled = false;
        ASSERT_TRUE(library.AddFromImage(*image, nullptr, "tile", name, cancelled));
        int w = 0, h = 0;
        // A non-null marker, never dereferenced: it shows that GetImage writes null when the item
        // has no mask.
        C_Image* mask = reinterpret_cast<C_Image*>(1);
        C_Image* added = library.GetImage(0, &mask);
        ASSERT_NE(added, nullptr);
        added->GetSize(w, h);
        EXPECT_EQ(w, r.wantW) << r.w << "x" << r.h;
        EXPECT_EQ(h, r.wantH) << r.w << "x" << r.h;
        EXPECT_TRUE(added->Is24Bit());
        EXPECT_EQ(mask, nullptr);
        if (r.w == r.wantW && r.h == r.wantH) {
            EXPECT_TRUE(SamePixels(*added, *image));  // unscaled: copied as it is
        }
    }

    enum MaskKind { kPartial, kEmpty, kFull, kOtherSize, kColourPartial };
    struct MaskRow {
        MaskKind kind;
        bool kept;
    };
    // A mask is kept only if it has the image's size and is neither all 0 nor all 255. A colour
    // mask is accepted too, but stored as grey.
    for (const MaskRow& r : {MaskRow{kPartial, true}, MaskRow{kEmpty, false}, MaskRow{kFull, false},
                             MaskRow{kOtherSize, false}, MaskRow{kColourPartial, true}}) {
        C_PatternLibrary library;
        // This size is scaled to 256 x 16 on adding, so a kept mask has to be scaled with it; the
        // size comparison at the end checks that.
        auto image = MakeTile(300, 10, true, 4);
        C_Image mask;
        const bool colour = r.kind == kColourPartial;
        ASSERT_TRUE(colour ? mask.Create(300, 10, true, nullptr, 0)
                           : mask.CreateGrey(r.kind == kOtherSize ? 20 : 300, 10));
        if (r.kind != kEmpty)
            mask.FillBits(r.kind == kFull ? 255 : 0);
        // Sets a single byte, which is enough to make the mask partial. In the colour mask that is
        // just the first channel of one pixel.
        if (r.kind != kFull && r.kind != kEmpty)
            *mask.GetPixelAddress(2, 3) = 200;
        std::string name;
        bool cancelled = false;
        ASSERT_TRUE(library.AddFromImage(*image, &mask, "m", name, cancelled));
        C_Image* kept = nullptr;
        ASSERT_NE(library.GetImage(0, &kept), nullptr);
        EXPECT_EQ(kept != nullptr, r.kept) << r.kind;
        if (kept != nullptr) {
            EXPECT_TRUE(kept->IsGrey());
            EXPECT_TRUE(kept->IsSameSize(*library.GetImage(0)));
        }
    }
}

TEST_F(ImageLibraryTest, RestoringDefaultsKeepsUserItemsAndReplacesThoseOfBuiltInNames) {
    C_PatternLibrary patterns;
    FillLibrary(patterns, {"argyle", "Mine"});  // 16 x 8 tiles
    StyleKeepingHost host(&patterns);
    ASSERT_EQ(patterns.Load("", kPatternLibraryResource), 42100);  // no file: the built-in set
    EXPECT_EQ(patterns.GetCount(), 16);
    // Replaces the 16 loaded items by these two. The references are added only now, so that 1
    // means "Mine" and 0 "argyle".
    FillLibrary(patterns, {"argyle", "Mine"});
    host.pairs.push_back({Refs(1, 0), Refs(0, 0)});
    ASSERT_TRUE(patterns.RestoreDefaults());
    // 16 built-in items plus "Mine"; "argyle" matches a built-in name when case is ignored and is
    // replaced instead of added.
    EXPECT_EQ(patterns.GetCount(), 17);
    const int mine = patterns.FindByName("mine");
    ASSERT_GE(mine, 0);
    int w = 0, h = 0;
    patterns.GetImage(mine)->GetSize(w, h);
    // Width and height packed into one number: 16 x 8 gives 1608, and the built-in 32 x 32 tile
    // below gives 3232.
    EXPECT_EQ(w * 100 + h, 1608);
    const int argyle = patterns.FindByName("Argyle");
    EXPECT_EQ(patterns.GetName(argyle), "Argyle");  // the built-in item replaced it
    patterns.GetImage(argyle)->GetSize(w, h);
    EXPECT_EQ(w * 100 + h, 3232);
    EXPECT_EQ(host.pairs[0][0].patternIndex, mine);
    // A reference to a replaced item moves to the built-in item of that name instead of falling
    // back to 0.
    EXPECT_EQ(host.pairs[0][1].patternIndex, argyle);
    const Strings names = Names(patterns);
    const auto lower = [](std::string s) {
        // std::tolower is defined only for unsigned char values and EOF, hence the cast before the
        // call.
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return lower(a) < lower(b);
    }));

    C_TextureLibrary textures;
    FillLibrary(textures, {"Mine"});
    // No Load came before this, yet the built-in textures are found. The orphan library below
    // fails only after a Load with a resource number that has no set.
    ASSERT_TRUE(textures.RestoreDefaults());
    EXPECT_EQ(textures.GetCount(), 13);
    EXPECT_EQ(textures.GetName(0), "No texture");
    EXPECT_EQ(textures.GetImage(0), nullptr);

    // Without the built-in set nothing is merged.
    C_PatternLibrary orphan;
    FillLibrary(orphan, {"Mine"});
    EXPECT_EQ(orphan.Load("", 9999), 42106);
    // Filled again so that the check does not depend on what the failed Load left in the library.
    FillLibrary(orphan, {"Mine"});
    EXPECT_FALSE(orphan.RestoreDefaults());
    EXPECT_EQ(Names(orphan), (Strings{"Mine"}));
}

TEST_F(ImageLibraryTest, LookupsAnswerNothingForInvalidIndicesAndMisfitMasks) {
    C_PatternLibrary patterns;
    Bytes b;
    b.Raw("KZRPTF").I32(1).I32(3);
    b.Item("KZRPT", "fits", 16, 8, true, true);
    // The mask is one pixel narrower than its image, but grey rows are padded to four bytes: 15
    // and 16 pixels both take 16. The data length is thus the same and only the stored width tells
    // them apart.
    b.Raw("KZRPT").I32(1).I32(5).Raw("wrong").I32(1).Image(16, 8, true, 1).Image(15, 8, false, 1);
    // An image of size 0 x 0 consists of its two sizes alone. The item still counts and can be
    // looked up, but has no image.
    b.Raw("KZRPT").I32(1).I32(5).Raw("empty").I32(0).Image(0, 0, true, 0);
    ASSERT_EQ(patterns.ReadLibraryMemory(b.data.data(), b.data.size()), 42100);
    C_Image* mask = nullptr;
    EXPECT_NE(patterns.GetImage(0, &mask), nullptr);
    EXPECT_NE(mask, nullptr);
    // The mask pointer still holds the first item's mask here, so the null below shows that it is
    // reset.
    EXPECT_NE(patterns.GetImage(1, &mask), nullptr);
    EXPECT_EQ(mask, nullptr);  // a mask of another size is none
    EXPECT_EQ(patterns.GetImage(2, &mask), nullptr);
    // 3 is the first index past the end. Lookups answer null or an empty name there instead of
    // failing.
    for (int bad : {-1, 3}) {
        EXPECT_EQ(patterns.GetImage(bad, &mask), nullptr);
        EXPECT_EQ(patterns.GetName(bad), "");
        EXPECT_EQ(patterns.GetItem(bad), nullptr);
    }
    EXPECT_EQ(patterns.FindByName("FITS"), 0);
    // The whole name must match; a prefix is not enough.
    EXPECT_EQ(patterns.FindByName("fit"), -1);
}
