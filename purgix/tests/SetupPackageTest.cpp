// The setup package: the shipped one (Purgix's RC_DATA 112) read to its last
// byte, the reader's refusals, and cut or damaged copies.
#include "purgix/SetupPackage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "purgix/PackageWriter.h"
#include "purgix/PathFunctions.h"
#include "purgix/PurgixModule.h"
#include "purgix/tools/JpegPicture.h"

namespace setup_package_test {

namespace {

constexpr const char* kGuid = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";

// Encodes a plain grey picture, three bytes a pixel, as a sound JPEG file for a package's picture
// blocks.
std::vector<BYTE> TinyJpeg(int width, int height) {
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 3, 0x80);
    return EncodeBgrJpeg(width, height, pixels.data(), 75);
}

// Copies the bytes into a MemBuffer and reads a package from position 0. consumed receives the
// position where the read stopped, after a failed read too. The package belongs to the caller, who
// can pass the same one again to see whether an earlier read leaves traces.
bool ReadBytes(const std::vector<BYTE>& bytes, SetupPackage& package, std::uint32_t* consumed = nullptr,
               bool uninstallReading = true) {
    MemBuffer buffer(1000);
    // The cut tests begin with a length of 0, for which the buffer is left empty and Append isn't
    // called.
    if (!bytes.empty())
        EXPECT_EQ(buffer.Append(static_cast<std::uint32_t>(bytes.size()), bytes.data()), 0);
    std::uint32_t position = 0;
    const bool ok = package.Read(buffer, position, uninstallReading);
    if (consumed)
        *consumed = position;
    return ok;
}

std::vector<std::string> Strings(const SortedStringList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts.emplace_back(list.Get(i)->c_str());
    return texts;
}

// States what a failed read has to leave behind: no entries, seven empty texts and two pictures
// without pixels. A text that is still there is printed, which helps to tell which field was
// missed.
void ExpectCleared(const SetupPackage& package) {
    EXPECT_EQ(package.GetEntryCount(), 0);
    for (const RefString* text : {&package.GetTitle(), &package.GetCompany(), &package.GetMakerAddress(),
                                  &package.GetProductAddress(), &package.GetProductKey(),
                                  &package.GetInstallFolder(), &package.GetS6()})
        EXPECT_TRUE(text->IsEmpty()) << text->c_str();
    EXPECT_FALSE(package.GetPicture(0).HasPixels());
    EXPECT_FALSE(package.GetPicture(1).HasPixels());
}

// A small sound package: a program with one file type and a shell extension.
PackageDescription SmallPackage() {
    // Entry 0 is the program and entry 1 the shell extension. The refusal cases count on this
    // order, as entry 1 is the one with a class and 2 is the first index past the entries.
    PackageDescription package;
    package.title = "Title";
    package.company = "Company";
    package.productKey = "Product";
    package.installFolder = "Folder";
    package.pictures[0] = TinyJpeg(8, 16);
    package.pictures[1] = TinyJpeg(4, 4);
    EntryDescription program;
    program.name = "app";
    // The flags tell which optional fields the entry carries, so a flag and the fields it stands
    // for are set together.
    program.flags = kEntryHasDescription | kEntryDesktopShortcut | kEntryFileTypes;
    program.description = "An app";
    program.shortcutName = "App";
    program.fileTypeText = "Types";
    FileTypeDescription type;
    type.progId = "App.Doc";
    type.description = "A document";
    type.ownExtensions = {"doc"};
    type.alsoOpensExtensions = {"txt", ".text"};
    program.fileTypes = {type};
    EntryDescription extension;
    extension.name = "ext.so";
    extension.flags = kEntryComServer;
    extension.classId = kGuid;
    extension.classDescription = "Extension";
    package.entries = {program, extension};
    return package;
}

TEST(SetupPackage, TheShippedPackageReadsToItsLastByte) {
    MemBuffer buffer(1000);
    ASSERT_EQ(buffer.LoadRcData(kSetupPackageResource, PurgixModule()), 0);
    SetupPackage package;
    std::uint32_t position = 0;
    ASSERT_TRUE(package.Read(buffer, position, true));
    // Nothing may be left over: a skipped or misread field could leave the position short of the
    // end.
    EXPECT_EQ(position, buffer.GetSize());

    // A std::string on one side makes EXPECT_EQ compare the characters; two plain pointers would
    // be compared as addresses.
    const std::string product = "Quorvista 2006 - Full Version";
    EXPECT_EQ(package.GetTitle().c_str(), product);
    EXPECT_STREQ(package.GetCompany(), "Talvorin Corp");
    EXPECT_EQ(package.GetProductKey().c_str(), product);
    EXPECT_EQ(package.GetInstallFolder().c_str(), product);
    EXPECT_EQ(package.GetS6().c_str(), product);
    // rfind with position 0 can match at the start alone, so this tests for a prefix.
    EXPECT_EQ(std::string(package.GetMakerAddress()).rfind("https://", 0), 0u);
    EXPECT_EQ(std::string(package.GetProductAddress()).rfind("https://", 0), 0u);
    EXPECT_EQ(package.GetPicture(0).GetWidth(), 164);
    EXPECT_EQ(package.GetPicture(0).GetHeight(), 314);
    EXPECT_EQ(package.GetPicture(0).GetBitCount(), 24);
    EXPECT_EQ(package.GetPicture(1).GetWidth(), 49);
    EXPECT_EQ(package.GetPicture(1).GetHeight(), 49);
    EXPECT_EQ(package.GetPicture(1).GetBitCount(), 24);

    const struct {
        const char* name;
        std::uint32_t flags;
        const char* description;
    } entries[] = {
        {"Quorvist", 0x5C, "Quorvista Image Processor"},
        {"Quorvist.chm", 0x04, "Quorvista Image Processor Help"},
        {"Quorvist.kzb", 0x00, ""},
        {"KZRSHExt.dll", 0x80, ""},
        {"Purgix", 0x24, "Uninstall Quorvista"},
        {"Quorvista Photo Screen Saver.scr", 0x02, ""},
    };
    ASSERT_EQ(package.GetEntryCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const PackageEntry& entry = *package.GetEntry(i);
        EXPECT_STREQ(entry.GetName(), entries[i].name);
        EXPECT_EQ(entry.GetFlags(), entries[i].flags) << i;
        EXPECT_STREQ(entry.GetDescription(), entries[i].description) << i;
        // The link index is 0 for entry 4, which points back at the program, and -1 for an entry
        // without a link.
        EXPECT_EQ(entry.GetLinkIndex(), i == 4 ? 0 : -1) << i;
        EXPECT_EQ(entry.GetFileTypeCount(), i == 0 ? 7 : 0) << i;
    }
    const PackageEntry& program = *package.GetEntry(0);
    EXPECT_STREQ(program.GetShortcutName(), "Quorvista 2006");
    EXPECT_STREQ(program.GetFileTypeText(), "Quorvista 2006 Full Version");
    EXPECT_TRUE(IsRegistryGuid(package.GetEntry(3)->GetClassId()));
    EXPECT_STREQ(package.GetEntry(3)->GetClassDescription(), "Quorvista Shell Extensions");
    EXPECT_STREQ(package.GetEntry(4)->GetLinkText(), "Thank you for choosing Talvorin software.");

    using List = std::vector<std::string>;
    // In byte order of the ProgIDs, which is how the reader stores them, whatever their order in
    // the package. The extension lists are in sorted order too, so whole vectors can be compared.
    const struct {
        const char* progId;
        const char* description;
        std::uint32_t icon;
        const char* handler;
        std::uint32_t handlerEntry;
        List own;
        List alsoOpens;
    } types[] = {
        {"Quorvist.BatchPrint", "Quorvista Batch Print", 8, "", 0, {"kbp"}, {}},
        {"Quorvist.Catalog", "Quorvista Catalog", 2, "", 0, {"kzc"}, {}},
        {"Quorvist.ContactSheet", "Quorvista Contact  Sheet", 4, "", 0, {"kze"}, {}},
        {"Quorvist.Image",
         "Quorvista Image",
         1,
         "",
         0,
         {},
         {"bmp", "dib", "gif", "jfif", "jpeg", "jpg", "pbm", "pcx", "png", "ppm", "raw", "tga", "tif",
          "tiff"}},
        {"Quorvist.ImageFile",
         "Quorvista Image File",
         0,
         "{BB2E617C-0920-11D1-9A0B-00C04FC2D6C1}",
         3,
         {"kzr"},
         {}},
        {"Quorvist.SlideShow", "Quorvista Slide Show", 5, "", 0, {"kzo"}, {}},
        {"Quorvist.WebGallery", "Quorvista Web Gallery", 6, "", 0, {"kzw"}, {}},
    };
    for (int t = 0; t < 7; ++t) {
        const FileTypeRecord& type = *program.GetFileType(t);
        EXPECT_STREQ(type.GetProgId(), types[t].progId);
        EXPECT_STREQ(type.GetDescription(), types[t].description);
        EXPECT_EQ(type.GetIconIndex(), types[t].icon) << t;
        EXPECT_STREQ(type.GetHandlerId(), types[t].handler);
        EXPECT_EQ(type.GetHandlerEntry(), types[t].handlerEntry) << t;
        EXPECT_EQ(Strings(type.GetOwnExtensions()), types[t].own) << t;
        EXPECT_EQ(Strings(type.GetAlsoOpensExtensions()), types[t].alsoOpens) << t;
    }
}

TEST(SetupPackage, TextsAreHeldAsUtf8UpToTheirFirstNul) {
    PackageDescription description = SmallPackage();
    // 0xE9 and 0xAE have the same numbers in Unicode, so each turns into two UTF-8 bytes: U+00E9
    // into C3 A9 and U+00AE into C2 AE.
    description.title = "Caf\xE9 \xAE 2006";  // Windows-1252
    // The explicit length 10 (5 + 1 + 4) keeps the NUL and "rest" in the std::string; without it
    // the constructor would stop at the NUL and the reader would have nothing to cut off.
    description.entries[0].description = std::string("short\0rest", 10);
    SetupPackage package;
    ASSERT_TRUE(ReadBytes(WritePackage(description), package));
    EXPECT_STREQ(package.GetTitle(), "Caf\xC3\xA9 \xC2\xAE 2006");
    EXPECT_STREQ(package.GetEntry(0)->GetDescription(), "short");
}

TEST(SetupPackage, ExtensionListsAreSortedWithoutTheirDotsAndProgIdsByByteOrder) {
    PackageDescription description = SmallPackage();
    FileTypeDescription& first = description.entries[0].fileTypes[0];
    first.progId = "b.Type";
    // The dots go and the letters keep their case, while the order ignores case: Bmp, gif, TIF.
    first.ownExtensions = {"TIF", "..gif", "Bmp"};
    // tif also stands in the other list as TIF; duplicates are refused within one list, not across
    // the two.
    first.alsoOpensExtensions = {"tif", "tiff"};
    FileTypeDescription second = first;
    second.progId = "B.Type";  // upper case sorts first in byte order
    second.ownExtensions = {};
    second.alsoOpensExtensions = {};
    // push_back may move the elements, so the reference first must not be used after this.
    description.entries[0].fileTypes.push_back(second);
    SetupPackage package;
    ASSERT_TRUE(ReadBytes(WritePackage(description), package));
    const PackageEntry& entry = *package.GetEntry(0);
    ASSERT_EQ(entry.GetFileTypeCount(), 2);
    EXPECT_STREQ(entry.GetFileType(0)->GetProgId(), "B.Type");
    EXPECT_STREQ(entry.GetFileType(1)->GetProgId(), "b.Type");
    EXPECT_EQ(Strings(entry.GetFileType(1)->GetOwnExtensions()),
              (std::vector<std::string>{"Bmp", "gif", "TIF"}));
    EXPECT_EQ(Strings(entry.GetFileType(1)->GetAlsoOpensExtensions()),
              (std::vector<std::string>{"tif", "tiff"}));
}

TEST(SetupPackage, FieldsFollowTheLinkClassAndFileTypeOrderWhateverTheBits) {
    // Written field by field, in the format's order, for an entry with all three.
    PackageBytes bytes;
    bytes.U32(0x91827364);
    bytes.U32(1);
    // The seven strings of the head. The addresses and the last one may be empty, but the title,
    // company, product key and install folder need a text.
    for (const char* text : {"T", "C", "", "", "K", "F", ""})
        bytes.String(text);
    bytes.Block(TinyJpeg(8, 8));
    bytes.Block(TinyJpeg(8, 8));
    bytes.U32(1);
    bytes.String("both");
    // The link (0x20), the class (0x80) and the file types (0x40) together; their fields follow in
    // this order, which isn't that of the bits.
    bytes.U32(0xE0);
    bytes.U32(1234);
    bytes.U32(0);  // link index
    bytes.String("link text");
    bytes.String(kGuid);
    bytes.String("class");
    bytes.String("types");
    bytes.U32(1);
    bytes.String("X.Y");
    bytes.String("xy");
    bytes.U32(3);
    bytes.String(kGuid);  // served by entry 0 itself
    bytes.U32(0);
    bytes.StringList({"xy"});
    bytes.StringList({});
    bytes.Bytes("tail", 4);  // not looked at
    SetupPackage package;
    std::uint32_t consumed = 0;
    ASSERT_TRUE(ReadBytes(bytes.Data(), package, &consumed));
    // The four bytes of "tail" stay unread: the reader stops after the last entry and doesn't ask
    // that the buffer ends there.
    EXPECT_EQ(consumed, bytes.Data().size() - 4);
    const PackageEntry& entry = *package.GetEntry(0);
    EXPECT_EQ(entry.GetSize(), 1234u);
    EXPECT_STREQ(entry.GetLinkText(), "link text");
    EXPECT_STREQ(entry.GetClassId(), kGuid);
    EXPECT_STREQ(entry.GetClassDescription(), "class");
    EXPECT_STREQ(entry.GetFileTypeText(), "types");
    ASSERT_EQ(entry.GetFileTypeCount(), 1);
    EXPECT_EQ(entry.GetFileType(0)->GetIconIndex(), 3u);
}

TEST(SetupPackage, AnInstallationPackagesBlocksAreSkipped) {
    PackageBytes bytes;
    bytes.U32(0x91827364);
    bytes.U32(1);
    for (const char* text : {"T", "C", "", "", "K", "F", ""})
        bytes.String(text);
    bytes.Block(TinyJpeg(8, 8));
    bytes.Block(TinyJpeg(8, 8));
    // Block writes a four-byte length before its bytes. The uninstaller's reading has no archive
    // here, so it would take the 3 for the entry count and then meet the byte 1 where the next
    // string's 0xFF marker belongs.
    bytes.Block({1, 2, 3});  // the archive
    bytes.U32(1);
    bytes.String("file");
    bytes.U32(kEntryHasDescription);
    bytes.U32(5);
    bytes.Block({'h', 'e', 'l', 'l', 'o'});  // the file's content
    bytes.String("described");
    SetupPackage package;
    // false selects the installer's reading, which expects the archive and, for each entry, a
    // content block after its size.
    ASSERT_TRUE(ReadBytes(bytes.Data(), package, nullptr, false));
    EXPECT_STREQ(package.GetEntry(0)->GetDescription(), "described");
    // The uninstaller's reading takes the archive's length for the entry count.
    EXPECT_FALSE(ReadBytes(bytes.Data(), package));
}

TEST(SetupPackage, FileTypesFlagWithoutFileTypesIsCleared) {
    PackageDescription description = SmallPackage();
    // The flag stays set in the description, so the package promises file types and then gives a
    // count of 0.
    description.entries[0].fileTypes.clear();
    SetupPackage package;
    ASSERT_TRUE(ReadBytes(WritePackage(description), package));
    // The reader drops the flag, so that a set flag means at least one file type; the text read
    // with it is kept.
    EXPECT_EQ(package.GetEntry(0)->GetFlags(), kEntryHasDescription | kEntryDesktopShortcut);
    EXPECT_STREQ(package.GetEntry(0)->GetFileTypeText(), "Types");
}

using Change = std::function<void(PackageDescription&)>;

struct Case {
    const char* what;
    // Applied to a fresh small package before it is written, so a case differs from a sound
    // package in this one point.
    Change change;
    bool reads;
};

EntryDescription& Program(PackageDescription& p) {
    return p.entries[0];
}
FileTypeDescription& Type(PackageDescription& p) {
    return p.entries[0].fileTypes[0];
}

TEST(SetupPackage, Refusals) {
    // Neighbouring cases mark the limits, such as strings of 1024 and 1025 characters or link
    // indices 1 and 2 of two entries. An accepted case helps to show that its refused neighbour
    // fails for the rule in question and not for something else.
    const Case cases[] = {
        {"the small package", [](PackageDescription&) {}, true},
        {"wrong magic", [](PackageDescription& p) { p.magic = 0x91827365; }, false},
        {"version 2", [](PackageDescription& p) { p.version = 2; }, false},
        {"version 0", [](PackageDescription& p) { p.version = 0; }, false},
        {"a string of 1024", [](PackageDescription& p) { p.s6 = std::string(1024, 'x'); }, true},
        {"a string of 1025", [](PackageDescription& p) { p.s6 = std::string(1025, 'x'); }, false},
        {"empty web addresses and s6",
         [](PackageDescription& p) { p.makerAddress = p.productAddress = p.s6 = ""; }, true},
        {"empty title", [](PackageDescription& p) { p.title = ""; }, false},
        {"company \".\"", [](PackageDescription& p) { p.company = "."; }, false},
        {"company with \\", [](PackageDescription& p) { p.company = "A\\B"; }, false},
        {"product key \"..\"", [](PackageDescription& p) { p.productKey = ".."; }, false},
        {"empty product key", [](PackageDescription& p) { p.productKey = ""; }, false},
        {"install folder with /", [](PackageDescription& p) { p.installFolder = "a/b"; }, false},
        {"install folder \"..\"", [](PackageDescription& p) { p.installFolder = ".."; }, false},
        {"install folder \"...\" (a name)", [](PackageDescription& p) { p.installFolder = "..."; }, true},
        {"title with /", [](PackageDescription& p) { p.title = "Quorvista 1/2"; }, false},
        {"picture 0 not a JPEG",
         [](PackageDescription& p) {
             p.pictures[0] = {1, 2, 3, 4};
         },
         false},
        {"picture 1 empty", [](PackageDescription& p) { p.pictures[1].clear(); }, false},
        {"no entries", [](PackageDescription& p) { p.entries.clear(); }, false},
        {"empty entry name", [](PackageDescription& p) { Program(p).name = ""; }, false},
        {"entry name \"..\"", [](PackageDescription& p) { Program(p).name = ".."; }, false},
        {"entry name with /", [](PackageDescription& p) { Program(p).name = "../app"; }, false},
        {"empty shortcut name (the entry's name)",
         [](PackageDescription& p) { Program(p).shortcutName = ""; }, true},
        {"shortcut name with \\", [](PackageDescription& p) { Program(p).shortcutName = "..\\x"; }, false},
        {"shortcut name \".\"", [](PackageDescription& p) { Program(p).shortcutName = "."; }, false},
        {"empty ProgID", [](PackageDescription& p) { Type(p).progId = ""; }, false},
        {"ProgID with \\", [](PackageDescription& p) { Type(p).progId = "App\\Doc"; }, false},
        {"ProgID twice",
         [](PackageDescription& p) { Program(p).fileTypes.push_back(Program(p).fileTypes[0]); }, false},
        {"ProgIDs differing in case",
         [](PackageDescription& p) {
             Program(p).fileTypes.push_back(Program(p).fileTypes[0]);
             // ProgIDs are told apart by byte order, so a change of case makes a second type,
             // although extensions that differ so count as one.
             Program(p).fileTypes[1].progId = "APP.DOC";
         },
         true},
        {"extension only dots", [](PackageDescription& p) { Type(p).ownExtensions = {".."}; }, false},
        {"empty extension", [](PackageDescription& p) { Type(p).alsoOpensExtensions = {""}; }, false},
        {"extension with /", [](PackageDescription& p) { Type(p).ownExtensions = {"a/b"}; }, false},
        {"tif and .TIF",
         [](PackageDescription& p) {
             // Without its dot and ignoring case .TIF is tif again, a duplicate.
             Type(p).alsoOpensExtensions = {"tif", ".TIF"};
         },
         false},
        {"tif and tiff",
         [](PackageDescription& p) {
             Type(p).alsoOpensExtensions = {"tif", "tiff"};
         },
         true},
        {"the same extension in both lists",
         [](PackageDescription& p) { Type(p).alsoOpensExtensions = Type(p).ownExtensions; }, true},
        {"handler id not a GUID", [](PackageDescription& p) { Type(p).handlerId = "{nonsense}"; }, false},
        {"handler id on a class entry",
         [](PackageDescription& p) {
             Type(p).handlerId = kGuid;
             // Entry 1 is the extension, whose class can serve as the handler.
             Type(p).handlerEntry = 1;
         },
         true},
        {"handler entry without a class",
         [](PackageDescription& p) {
             Type(p).handlerId = kGuid;
             // Entry 0 exists but has no class to serve as handler.
             Type(p).handlerEntry = 0;
         },
         false},
        {"handler entry past the entries",
         [](PackageDescription& p) {
             Type(p).handlerId = kGuid;
             // With two entries the valid indices are 0 and 1.
             Type(p).handlerEntry = 2;
         },
         false},
        {"handler entry without handler id (not looked at)",
         [](PackageDescription& p) { Type(p).handlerEntry = 9; }, true},
        {"empty class description", [](PackageDescription& p) { p.entries[1].classDescription = ""; }, false},
        {"empty class id", [](PackageDescription& p) { p.entries[1].classId = ""; }, false},
        {"class id without braces",
         [](PackageDescription& p) { p.entries[1].classId = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"; }, false},
        {"link index 1 of 2",
         [](PackageDescription& p) {
             p.entries[1].flags |= kEntryLink;
             // The last valid index; the entry links to itself, which is accepted.
             p.entries[1].linkIndex = 1;
         },
         true},
        {"link index equal to the entry count",
         [](PackageDescription& p) {
             p.entries[1].flags |= kEntryLink;
             p.entries[1].linkIndex = 2;
         },
         false},
        {"link index -1 with the link flag",
         [](PackageDescription& p) {
             p.entries[1].flags |= kEntryLink;
             // An entry without a link reports -1, but with the flag set the index has to name an
             // entry.
             p.entries[1].linkIndex = -1;
         },
         false},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that changes don't add up.
        PackageDescription description = SmallPackage();
        c.change(description);
        const std::vector<BYTE> bytes = WritePackage(description);
        SetupPackage package;
        // A package read before must not survive a failed read.
        ASSERT_TRUE(ReadBytes(WritePackage(SmallPackage()), package));
        // EXPECT and not ASSERT, so the cases after a failed one still run.
        EXPECT_EQ(ReadBytes(bytes, package), c.reads) << c.what;
        if (!c.reads)
            ExpectCleared(package);
    }
}

TEST(SetupPackage, AStringMarkerOtherThanFFFails) {
    std::vector<BYTE> bytes = WritePackage(SmallPackage());
    SetupPackage package;
    // Read whole first, so that the failure below has something to clear and can be put down to
    // the changed byte.
    ASSERT_TRUE(ReadBytes(bytes, package));
    ASSERT_EQ(bytes[8], 0xFF);  // s0's marker after magic and version
    bytes[8] = 0xFE;
    EXPECT_FALSE(ReadBytes(bytes, package));
    ExpectCleared(package);
}

std::vector<BYTE> ShippedBytes() {
    MemBuffer shipped(1000);
    // EXPECT is used because ASSERT returns without a value and so can't stand in a function that
    // returns one.
    EXPECT_EQ(shipped.LoadRcData(kSetupPackageResource, PurgixModule()), 0);
    return {shipped.GetData(), shipped.GetData() + shipped.GetSize()};
}

// Every shorter copy of the shipped package fails and leaves the package cleared.
TEST(SetupPackage, CutCopiesOfTheShippedPackageFail) {
    const std::vector<BYTE> bytes = ShippedBytes();
    SetupPackage package;
    // Starts at the empty copy and stops one byte short of the whole, which would read.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_FALSE(ReadBytes(cut, package)) << length;
        ExpectCleared(package);
        // ExpectCleared reports its failures without ending this loop; stopping at the first bad
        // length names it and avoids a flood of reports for the lengths after it.
        if (HasFailure())
            FAIL() << "cut at " << length;
    }
}

// Copies with a byte changed read, or fail cleared, without a fault. Every
// byte of the package's own fields is changed; inside the two JPEG files,
// whose decoder has damaged-file tests of its own, every 23rd.
TEST(SetupPackage, DamagedCopiesOfTheShippedPackageReadOrFailCleared) {
    const std::vector<BYTE> bytes = ShippedBytes();
    // The pictures follow the magic, the version and the seven strings.
    std::size_t at = 8;
    // A string is a marker byte, a four-byte length with the low byte first and the text, so one
    // of 13 bytes moves at on by 5 + 13 = 18. The top byte is widened before its shift, because as
    // an int a value of 0x80 or more would reach the sign bit.
    for (int i = 0; i < 7; ++i)
        at +=
            5 + (bytes[at + 1] | bytes[at + 2] << 8 | bytes[at + 3] << 16 | std::size_t(bytes[at + 4]) << 24);
    std::vector<std::pair<std::size_t, std::size_t>> pictures;  // [begin, end) of each JPEG file
    for (int i = 0; i < 2; ++i) {
        const std::size_t length =
            bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::size_t(bytes[at + 3]) << 24;
        // The four length bytes stay outside the range and so count as fields, changed at every
        // position.
        pictures.emplace_back(at + 4, at + 4 + length);
        at += 4 + length;
    }
    // Entries follow the pictures, so an offset at or past the end means that the walk above went
    // wrong.
    ASSERT_LT(at, bytes.size());
    const auto inPicture = [&](std::size_t i) {
        return (i >= pictures[0].first && i < pictures[0].second) ||
               (i >= pictures[1].first && i < pictures[1].second);
    };
    SetupPackage package;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (inPicture(i) && i % 23 != 0)
            continue;
        // The lowest bit, the highest bit and all eight bits, so a byte of a length or index
        // changes a little, by a lot or completely.
        for (const BYTE mask : {0x01, 0x80, 0xFF}) {
            std::vector<BYTE> damaged = bytes;
            damaged[i] ^= mask;
            // Both outcomes are fine, since a changed letter in a text can leave the package
            // sound. What counts is that a failed read leaves nothing of itself or of the sound
            // reads before.
            if (!ReadBytes(damaged, package))
                ExpectCleared(package);
            if (HasFailure())
                FAIL() << "byte " << i << " ^ " << int(mask);
        }
    }
}

}  // namespace

}  // namespace setup_package_test
