// The filter record and the callbacks as a plug-in meets them: the suite
// table, handles and buffers, properties, colour services, progress, pixel
// display and the record's fields. Where a callback needs the running
// plug-in, the query plug-in hands the test each selector call of a real run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <cstring>
#include <functional>

#include "effects/plugins/tests/PlugInRunSupport.h"
#include "image/BlendTables.h"
#include "platform/gdi/DC.h"

namespace plugin_callbacks_test {

using namespace plugin_run_support;

// The hook the query plug-in calls; the test's function gets the record.
std::function<void(std::int16_t, FilterRecord&, std::int16_t*)> g_hook;

// Forwards to the function of the current test, which lets a test use a lambda with captures. It
// does nothing while none is set, so a run without RunAt is left to the plug-in alone. The
// parameters are taken to be the filter record.
void Hook(std::int16_t selector, void* parameters, std::intptr_t*, std::int16_t* result) {
    if (g_hook)
        g_hook(selector, *static_cast<FilterRecord*>(parameters), result);
}

// The parameter accepts only arrays of five characters, so a code that isn't four characters and a
// NUL fails to compile. The tables below hold plain pointers and call PlugInFourCC directly for
// that reason.
std::uint32_t Code(const char (&text)[5]) {
    return PlugInFourCC(text[0], text[1], text[2], text[3]);
}

// Copies the contents, so the result stays usable after the handle is disposed of. The handle must
// not be null, as the locked address is read without a check.
std::vector<BYTE> HandleBytes(PlugInHandle handle) {
    const auto* bytes = static_cast<const BYTE*>(GetPlugInHandleProcs()->lockProc(handle, 0));
    return std::vector<BYTE>(bytes, bytes + GetPlugInHandleProcs()->getSizeProc(handle));
}

// A run of the query plug-in on a 24-bit layer of 40 x 30; at each selector
// the test's function looks at the record.
class PlugInRecordTest : public ::testing::Test {
protected:
    // The layout and lookup tables are set up before the layer is made, and the host must know the
    // image as its active one before a run starts.
    void SetUp() override {
        InitDibLayout();
        BuildLookupTables();
        image.MakeLayer(40, 30);
        host.active = &image;
    }
    // The stored function refers to arguments of RunAt that no longer exist once it has returned,
    // so it must not stay behind for a later test.
    void TearDown() override { g_hook = nullptr; }

    // Runs the plug-in with the function called at the selector.
    BOOL RunAt(std::int16_t selector, const std::function<void(FilterRecord&)>& check) {
        // The check is captured by reference, which holds because Run finishes before RunAt
        // returns. Calls at other selectors pass through without effect.
        g_hook = [&, selector](std::int16_t at, FilterRecord& record, std::int16_t*) {
            if (at == selector)
                check(record);
        };
        plugIn.probe->hook = Hook;
        return plugIn.plugIn.Run(&image);
    }

    // The order of these members matters: the scope takes the host's address, so the host must be
    // built first, and it is then destroyed after the scope.
    RecordingHost host;
    HostScope scope{&host};
    TestImage image;
    TestPlugIn plugIn{"qv_run_plugin_queries"};
};

// ---- The suite table ------------------------------------------------------------------

TEST(PlugInSuitesTest, AcquireFindsTheFourSuitesByNameWithoutCaseUpToTheirVersion) {
    // Names must match as a whole apart from case, so one trailing space is enough for a refusal.
    // A version is accepted up to the highest one offered: the buffer suite answers 1 and 2 but
    // not 3, the other three suites only version 1 here.
    struct Row {
        const char* name;
        std::int32_t version;
        std::int32_t result;
        const void* table;
    };
    const Row rows[] = {
        {"Photoshop Buffer Suite for Plug-ins", 2, 0, GetPlugInBufferProcs()},
        {"photoshop buffer suite for plug-ins", 2, 0, GetPlugInBufferProcs()},
        {"Photoshop Buffer Suite for Plug-ins", 1, 0, GetPlugInBufferProcs()},
        {"photoshop buffer suite for plug-ins", 3, 1394689636, nullptr},
        {"PHOTOSHOP PROPERTY SUITE FOR PLUG-INS", 1, 0, GetPlugInPropertyProcs()},
        {"Photoshop Property Suite for Plug-ins", 2, 1394689636, nullptr},
        {"Photoshop Handle Suite for Plug-ins", 1, 0, GetPlugInHandleProcs()},
        {"Photoshop Handle Suite for Plug-ins", 2, 1394689636, nullptr},
        {"Photoshop Image Services Suite for Plug-ins", 1, 0, GetPlugInImageServicesProcs()},
        {"Photoshop Image Services Suite for Plug-ins", 2, 1394689636, nullptr},
        {"Photoshop Channel Ports Suite for Plug-ins", 1, 1394689636, nullptr},
        {"Photoshop Buffer Suite for Plug-ins ", 2, 1394689636, nullptr},
        {"", 0, 1394689636, nullptr},
    };
    const PlugInBasicSuite* suite = GetPlugInBasicSuite();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " v" + std::to_string(row.version));
        // Starts as null for each row, so a table left over from the row before can't pass for an
        // answer.
        const void* table = nullptr;
        EXPECT_EQ(suite->AcquireSuite(row.name, row.version, &table), row.result);
        EXPECT_EQ(table, row.table);
    }
    const void* table = nullptr;
    // A missing name or a missing place for the result gets a code of its own, different from the
    // one for an unknown suite.
    EXPECT_EQ(suite->AcquireSuite(nullptr, 1, &table), -30100);
    EXPECT_EQ(suite->AcquireSuite("Photoshop Buffer Suite for Plug-ins", 2, nullptr), -30100);
}

// A plug-in may read the version and the count before it calls anything, so these fields must
// agree with what AcquireSuite accepts: version 2 for buffers and 1 for the others.
TEST(PlugInSuitesTest, TablesStartWithVersionAndCountAndTheRestIsNotOffered) {
    EXPECT_EQ(GetPlugInBufferProcs()->bufferProcsVersion, 2);
    EXPECT_EQ(GetPlugInBufferProcs()->numBufferProcs, 5);
    EXPECT_EQ(GetPlugInHandleProcs()->handleProcsVersion, 1);
    EXPECT_EQ(GetPlugInHandleProcs()->numHandleProcs, 7);
    EXPECT_EQ(GetPlugInPropertyProcs()->propertyProcsVersion, 1);
    EXPECT_EQ(GetPlugInPropertyProcs()->numPropertyProcs, 2);
    EXPECT_EQ(GetPlugInImageServicesProcs()->imageServicesProcsVersion, 1);
    EXPECT_EQ(GetPlugInImageServicesProcs()->numImageServicesProcs, 2);
    const PlugInBasicSuite* suite = GetPlugInBasicSuite();
    // Releasing succeeds for any name and version, even for a suite that was never acquired.
    EXPECT_EQ(suite->ReleaseSuite("anything", 9), 0);
    // The remaining entries of the basic suite are real functions, not null pointers, so a plug-in
    // can call them; they all return the code for something not offered.
    for (PlugInSuiteOtherProc proc :
         {suite->IsEqual, suite->AllocateBlock, suite->FreeBlock, suite->ReallocateBlock, suite->Undefined})
        EXPECT_EQ(proc(), 1394689636);
    // Both interpolation functions report success but write nothing. The sources are null, so an
    // attempt to interpolate would read through a null pointer.
    int untouched = 7;
    EXPECT_EQ(GetPlugInImageServicesProcs()->interpolate1DProc(&untouched, &untouched, nullptr, nullptr, 1),
              0);
    EXPECT_EQ(GetPlugInImageServicesProcs()->interpolate2DProc(&untouched, &untouched, nullptr, nullptr, 1),
              0);
    EXPECT_EQ(untouched, 7);
}

// ---- Handles and buffers ---------------------------------------------------------------

TEST(PlugInHandlesTest, SizeChangesStayInsideTheHandlesBlock) {
    const PlugInHandleProcs* procs = GetPlugInHandleProcs();
    PlugInHandle handle = procs->newProc(100);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(procs->getSizeProc(handle), 100);
    auto* bytes = static_cast<BYTE*>(procs->lockProc(handle, 1));
    ASSERT_NE(bytes, nullptr);
    // Filled with a value other than zero, so that zeros found later prove that bytes were
    // cleared.
    std::memset(bytes, 0xAB, 100);

    EXPECT_EQ(procs->setSizeProc(handle, 50), 0);
    EXPECT_EQ(procs->getSizeProc(handle), 50);
    // Four pages are far more than a handle of 100 bytes has room for; with pages of 4096 bytes
    // the request is 16384. It must be refused with the size unchanged, because a handle is never
    // moved to a larger block.
    const long page = ::sysconf(_SC_PAGESIZE);
    EXPECT_EQ(procs->setSizeProc(handle, static_cast<std::int32_t>(4 * page)), -108);
    EXPECT_EQ(procs->getSizeProc(handle), 50);
    // A negative size is refused in the same way and leaves the size at 50.
    EXPECT_EQ(procs->setSizeProc(handle, -1), -108);
    EXPECT_EQ(procs->getSizeProc(handle), 50);
    // Growing again inside the block keeps the address; the regained bytes are zero.
    EXPECT_EQ(procs->setSizeProc(handle, 100), 0);
    // The plug-in may still hold the address from the first lock, so shrinking to 50 and growing
    // back to 100 must not move the data.
    EXPECT_EQ(procs->lockProc(handle, 0), bytes);
    // The last byte that was kept has its old value, while bytes 50 to 99 were given up by the
    // shrink and come back as zero.
    EXPECT_EQ(bytes[49], 0xAB);
    EXPECT_EQ(bytes[50], 0);
    EXPECT_EQ(bytes[99], 0);
    procs->unlockProc(handle);
    procs->recoverSpaceProc(1000);
    procs->disposeProc(handle);

    // A negative size gives no handle, and each function accepts a null handle: the size is 0, a
    // resize fails, a lock gives null and disposal does nothing.
    EXPECT_EQ(procs->newProc(-1), nullptr);
    EXPECT_EQ(procs->getSizeProc(nullptr), 0);
    EXPECT_EQ(procs->setSizeProc(nullptr, 10), -108);
    EXPECT_EQ(procs->lockProc(nullptr, 0), nullptr);
    procs->disposeProc(nullptr);

    // An empty handle is valid and differs from null. It can grow later, because 16 bytes still
    // fit in the block it was given.
    PlugInHandle empty = procs->newProc(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(procs->getSizeProc(empty), 0);
    EXPECT_EQ(procs->setSizeProc(empty, 16), 0);
    EXPECT_EQ(procs->getSizeProc(empty), 16);
    procs->disposeProc(empty);
}

// A buffer, unlike a handle, has no separate address for its data: locking it returns the pointer
// that allocateProc handed out.
TEST(PlugInBuffersTest, BuffersAreTheirOwnAddresses) {
    const PlugInBufferProcs* procs = GetPlugInBufferProcs();
    void* buffer = nullptr;
    ASSERT_EQ(procs->allocateProc(100, &buffer), 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(procs->lockProc(buffer, 1), buffer);
    std::memset(buffer, 1, 100);
    procs->unlockProc(buffer);
    procs->freeProc(buffer);
    void* none = nullptr;
    // Zero bytes are refused here, although newProc(0) makes a valid handle. The output pointer
    // stays null after both failures.
    EXPECT_EQ(procs->allocateProc(0, &none), -108);
    EXPECT_EQ(procs->allocateProc(-5, &none), -108);
    EXPECT_EQ(none, nullptr);
    // This is 2^30, the same amount that the filter record states as maxSpace.
    EXPECT_EQ(procs->spaceProc(), 1073741824);
}

// ---- Colour services without a run -------------------------------------------------------

PlugInColorServicesInfo Info(std::int16_t selector, std::int16_t source, std::int16_t result,
                             std::array<std::int16_t, 4> components) {
    // The reserved pointers and the gamut fields get values other than zero on purpose, so a test
    // can see whether the service clears them.
    PlugInColorServicesInfo info{};
    info.infoSize = sizeof info;
    info.selector = selector;
    info.sourceSpace = source;
    info.resultSpace = result;
    std::copy(components.begin(), components.end(), info.colorComponents);
    info.reservedSourceSpaceInfo = &info;
    info.reservedResultSpaceInfo = &info;
    info.reserved = &info;
    info.resultGamutInfoValid = 1;
    info.resultInGamut = 1;
    return info;
}

// Turns the plain array into a std::array, which EXPECT_EQ compares by value and not by address.
std::array<std::int16_t, 4> Components(const PlugInColorServicesInfo& info) {
    return {info.colorComponents[0], info.colorComponents[1], info.colorComponents[2],
            info.colorComponents[3]};
}

TEST(PlugInColorServicesTest, ConvertsBetweenRgbAndGreyAndLeavesTheOtherSpaces) {
    // Grey to RGB copies the first component to the first three: 77 gives 77, 77, 77. RGB to grey
    // puts the mean in the first alone: (30 + 60 + 91) / 3 is 60 in whole numbers. Lab to grey
    // also takes the plain mean, 90 / 3 = 30. Other pairs, including spaces outside the known
    // range such as 7 and 9, leave the components as they are.
    struct Row {
        std::int16_t source, result;
        std::array<std::int16_t, 4> in, out;
    };
    const Row rows[] = {
        {kPlugInGraySpace, kPlugInRGBSpace, {77, 1, 2, 3}, {77, 77, 77, 3}},
        {kPlugInRGBSpace, kPlugInGraySpace, {30, 60, 91, 4}, {60, 60, 91, 4}},
        {kPlugInRGBSpace, kPlugInRGBSpace, {30, 60, 91, 4}, {30, 60, 91, 4}},
        {kPlugInGraySpace, kPlugInGraySpace, {50, 9, 9, 9}, {50, 9, 9, 9}},
        {kPlugInHSBSpace, kPlugInRGBSpace, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {kPlugInRGBSpace, kPlugInCMYKSpace, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {kPlugInLabSpace, kPlugInGraySpace, {90, 0, 0, 0}, {30, 0, 0, 0}},
        {kPlugInRGBSpace, kPlugInXYZSpace, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {7, kPlugInRGBSpace, {11, 22, 33, 44}, {11, 22, 33, 44}},
        {kPlugInRGBSpace, 9, {11, 22, 33, 44}, {11, 22, 33, 44}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.source) + " -> " + std::to_string(row.result));
        PlugInColorServicesInfo info = Info(kPlugInConvertColor, row.source, row.result, row.in);
        // The call reports success even where nothing is converted, so a plug-in can't tell from
        // the result that a space isn't supported.
        EXPECT_EQ(PlugInColorServices(&info), 0);
        EXPECT_EQ(Components(info), row.out);
        EXPECT_EQ(info.reservedSourceSpaceInfo, nullptr);
        EXPECT_EQ(info.reservedResultSpaceInfo, nullptr);
        EXPECT_EQ(info.reserved, nullptr);
        EXPECT_EQ(info.resultGamutInfoValid, 0);
        EXPECT_EQ(info.resultInGamut, 0);
    }
}

TEST(PlugInColorServicesTest, WithoutARunSamplesAndSpecialColoursChangeNothing) {
    // A precondition: a plug-in left registered by an earlier test would answer from its image and
    // spoil the expectations below.
    ASSERT_EQ(GetCurrentPlugIn(), nullptr);
    PlugInPoint point{0, 0};
    PlugInColorServicesInfo sample = Info(kPlugInSamplePoint, 0, 0, {1, 2, 3, 4});
    // The point itself is valid, so the missing run is the only reason for the colour to stay
    // unchanged.
    sample.selectorParameter.globalSamplePoint = &point;
    // Without a run this is a success that changes nothing, not the -30903 that a point outside
    // the image gets during a run.
    EXPECT_EQ(PlugInColorServices(&sample), 0);
    EXPECT_EQ(Components(sample), (std::array<std::int16_t, 4>{1, 2, 3, 4}));
    PlugInColorServicesInfo special = Info(kPlugInGetSpecialColor, 0, 0, {5, 6, 7, 8});
    EXPECT_EQ(PlugInColorServices(&special), 0);
    EXPECT_EQ(Components(special), (std::array<std::int16_t, 4>{5, 6, 7, 8}));
    // Selector 4 isn't one the service knows, which makes it an error and not a silent success.
    PlugInColorServicesInfo other = Info(4, 0, 0, {0, 0, 0, 0});
    EXPECT_EQ(PlugInColorServices(&other), -50);
}

TEST(PlugInColorServicesTest, ChoosingAColourOpensTheDialogOnTheSourceColour) {
    RecordingHost host;
    HostScope scope(&host);
    // The answer the host gives when asked for a colour. It also records the colour each dialog
    // was opened with.
    host.picked = RGB(90, 120, 150);
    PlugInColorServicesInfo info =
        Info(kPlugInChooseColor, kPlugInGraySpace, kPlugInChosenSpace, {40, 0, 0, 0});
    EXPECT_EQ(PlugInColorServices(&info), 0);
    ASSERT_EQ(host.pickedFrom.size(), 1u);
    // The source is converted to RGB before the dialog opens, so the grey value 40 becomes equal
    // parts of red, green and blue.
    EXPECT_EQ(host.pickedFrom[0], RGB(40, 40, 40));
    // When the plug-in asks for the chosen space, the service has to report which one that was;
    // the picked colour is always RGB in these tests.
    EXPECT_EQ(info.resultSpace, kPlugInRGBSpace);
    EXPECT_EQ(Components(info), (std::array<std::int16_t, 4>{90, 120, 150, 0}));

    PlugInColorServicesInfo grey = Info(kPlugInChooseColor, kPlugInRGBSpace, kPlugInGraySpace, {1, 2, 3, 0});
    EXPECT_EQ(PlugInColorServices(&grey), 0);
    // The picked colour is converted to the requested space: (90 + 120 + 150) / 3 = 120.
    EXPECT_EQ(grey.colorComponents[0], 120);

    host.pickAnswer = false;
    PlugInColorServicesInfo cancelled =
        Info(kPlugInChooseColor, kPlugInRGBSpace, kPlugInRGBSpace, {9, 8, 7, 6});
    // Cancelling has its own code and leaves the components alone, though the dialog did open on
    // the source colour, as the last recorded call shows.
    EXPECT_EQ(PlugInColorServices(&cancelled), -128);
    EXPECT_EQ(Components(cancelled), (std::array<std::int16_t, 4>{9, 8, 7, 6}));
    EXPECT_EQ(host.pickedFrom.back(), RGB(9, 8, 7));
}

TEST(PlugInCallbacksTest, WithoutARunCallbacksAnswerTheirIdleCodes) {
    // The callbacks find the running plug-in through this pointer, so it has to be null for the
    // answers below to mean anything.
    ASSERT_EQ(GetCurrentPlugIn(), nullptr);
    // Without a run the answer is to abort, so a plug-in that polls this after its run has ended
    // stops working.
    EXPECT_EQ(PlugInTestAbort(), 1);
    EXPECT_EQ(PlugInAdvanceState(), 0);
    std::intptr_t value = 5;
    PlugInHandle handle = nullptr;
    // "mode" under this signature is answered during a run, so the failure comes from the missing
    // run and not from the key. The value must keep its 5.
    EXPECT_EQ(PlugInGetProperty(Code("8BIM"), Code("mode"), 0, &value, &handle), -30901);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(PlugInSetProperty(Code("8BIM"), Code("mode"), 0, 3, nullptr), -30901);
    // Any address that isn't null will do here, because the call must be refused before the target
    // is used. A null one would get a different code, -108.
    int target = 0;
    PlugInPixelMap map{};
    PlugInRect rect{};
    EXPECT_EQ(PlugInDisplayPixels(&map, &rect, 0, 0, &target), -50);
    // A host is in place, so the empty list shows that progress stops for lack of a running
    // plug-in and not for lack of a host.
    RecordingHost host;
    HostScope scope(&host);
    PlugInProgress(1, 2);
    EXPECT_TRUE(host.percents.empty());
    EXPECT_EQ(PlugInHostCallback(1, nullptr), 0);
    EXPECT_EQ(PlugInProcessEvent(nullptr), 0);
}

// ---- The record and the callbacks during a run ------------------------------------------

TEST_F(PlugInRecordTest, RecordHoldsTheImageTheCallbacksAndTheHost) {
    image.resolution = 300.0;
    // The record is copied so that the checks can run after the plug-in has finished. Only the
    // fields are copied: what the pointers refer to, such as the platform data read below, must
    // still exist by then.
    FilterRecord seen{};
    ASSERT_TRUE(RunAt(kFilterSelectorParameters, [&](FilterRecord& record) { seen = record; }));
    EXPECT_EQ(seen.serialNumber, kPlugInSerialNumber);
    EXPECT_EQ(seen.parameters, nullptr);
    EXPECT_EQ(std::memcmp(seen.hostSig, "KZRW", 4), 0);
    // Points hold the vertical value first, so the layer of 40 x 30 has v = 30 and h = 40.
    EXPECT_EQ(seen.imageSize.v, 30);
    EXPECT_EQ(seen.imageSize.h, 40);
    EXPECT_EQ(seen.wholeSize.v, 30);
    EXPECT_EQ(seen.wholeSize.h, 40);
    EXPECT_EQ(seen.planes, 3);
    EXPECT_EQ(seen.imageMode, 3);
    // The rectangle covers the whole layer, with bottom and right one past the last row and
    // column.
    EXPECT_EQ(seen.filterRect.top, 0);
    EXPECT_EQ(seen.filterRect.left, 0);
    EXPECT_EQ(seen.filterRect.bottom, 30);
    EXPECT_EQ(seen.filterRect.right, 40);
    // The resolution is a fixed-point number with 16 fractional bits, so 300 dots per inch is
    // stored as 300 * 65536 = 19660800.
    EXPECT_EQ(seen.imageHRes, 300 << 16);
    EXPECT_EQ(seen.imageVRes, 300 << 16);
    // The colour bar's foreground, the document's background.
    EXPECT_EQ(seen.foreground[0], 10);
    EXPECT_EQ(seen.foreground[1], 20);
    EXPECT_EQ(seen.foreground[2], 30);
    EXPECT_EQ(seen.background[0], 200);
    EXPECT_EQ(seen.background[1], 100);
    EXPECT_EQ(seen.background[2], 50);
    // The same two colours once more in four bytes each: 0A 14 1E is 10, 20, 30 and C8 64 32 is
    // 200, 100, 50. The fourth byte is zero.
    EXPECT_EQ(std::memcmp(seen.foreColor, "\x0A\x14\x1E\x00", 4), 0);
    EXPECT_EQ(std::memcmp(seen.backColor, "\xC8\x64\x32\x00", 4), 0);
    EXPECT_EQ(seen.maxSpace, 1073741824);
    EXPECT_EQ(seen.isFloating, 0);
    EXPECT_EQ(seen.haveMask, 1);
    EXPECT_EQ(seen.autoMask, 1);
    EXPECT_EQ(seen.filterCase, 1);
    EXPECT_EQ(seen.dummyPlaneValue, -1);
    EXPECT_EQ(seen.supportsDummyChannels, 1);
    EXPECT_EQ(seen.supportsAlternateLayouts, 0);
    EXPECT_EQ(seen.supportsAbsolute, 1);
    EXPECT_EQ(seen.supportsPadding, 1);
    EXPECT_EQ(seen.samplingSupport, 1);
    EXPECT_EQ(seen.inputPadding, -3);
    EXPECT_EQ(seen.outputPadding, -3);
    EXPECT_EQ(seen.maskPadding, -3);
    // The input, absolute, output and mask tiles each describe one tile the size of the layer that
    // starts at the origin, so a plug-in that works tile by tile finishes in one step.
    for (auto [height, width, origin] :
         {std::tuple{seen.inTileHeight, seen.inTileWidth, seen.inTileOrigin},
          std::tuple{seen.absTileHeight, seen.absTileWidth, seen.absTileOrigin},
          std::tuple{seen.outTileHeight, seen.outTileWidth, seen.outTileOrigin},
          std::tuple{seen.maskTileHeight, seen.maskTileWidth, seen.maskTileOrigin}}) {
        EXPECT_EQ(height, 30);
        EXPECT_EQ(width, 40);
        EXPECT_EQ(origin.v, 0);
        EXPECT_EQ(origin.h, 0);
    }
    EXPECT_EQ(seen.depth, 8);
    ASSERT_NE(seen.platformData, nullptr);
    EXPECT_EQ(static_cast<PlugInPlatformData*>(seen.platformData)->hwnd, 0x4711);
    // The record must carry the very tables that AcquireSuite hands out, so that both ways lead a
    // plug-in to the same functions.
    EXPECT_EQ(seen.bufferProcs, GetPlugInBufferProcs());
    EXPECT_EQ(seen.handleProcs, GetPlugInHandleProcs());
    EXPECT_EQ(seen.propertyProcs, GetPlugInPropertyProcs());
    EXPECT_EQ(seen.imageServicesProcs, GetPlugInImageServicesProcs());
    EXPECT_EQ(seen.sSPBasic, GetPlugInBasicSuite());
    // Services that aren't offered are null here, which a plug-in has to test before it uses them.
    EXPECT_EQ(seen.resourceProcs, nullptr);
    EXPECT_EQ(seen.errorString, nullptr);
    EXPECT_EQ(seen.descriptorParameters, nullptr);
    EXPECT_NE(seen.abortProc, nullptr);
    EXPECT_NE(seen.progressProc, nullptr);
    EXPECT_NE(seen.advanceState, nullptr);
    EXPECT_NE(seen.colorServices, nullptr);
    EXPECT_NE(seen.displayPixels, nullptr);
    // The older field for reading properties leads to the same function as the property table.
    EXPECT_EQ(seen.getPropertyObsolete, GetPlugInPropertyProcs()->getPropertyProc);
    const std::uint8_t zeros[sizeof seen.reserved] = {};
    EXPECT_EQ(std::memcmp(seen.reserved, zeros, sizeof zeros), 0);
    const std::uint8_t noMonitor[sizeof seen.monitor] = {};
    EXPECT_EQ(std::memcmp(seen.monitor, noMonitor, sizeof noMonitor), 0);
}

TEST_F(PlugInRecordTest, ParametersOfAnEarlierRunAreNeverFound) {
    // Static, so that its address stays valid after the lambda has returned, for as long as the
    // record or the host may hold on to it.
    static PlugInHandleRecord kept{};
    ASSERT_TRUE(RunAt(kFilterSelectorParameters, [](FilterRecord& record) { record.parameters = &kept; }));
    // Starts as something other than null, so the null expected at the end can only come from the
    // second run's record.
    const void* second = &kept;
    ASSERT_TRUE(RunAt(kFilterSelectorParameters, [&](FilterRecord& record) { second = record.parameters; }));
    EXPECT_EQ(second, nullptr);
}

TEST_F(PlugInRecordTest, PropertiesAnswerEveryKeyForTheirSignatureOnly) {
    struct Row {
        const char* key;
        std::int16_t result;
        std::intptr_t simple;
    };
    // Key, result and expected value; the numbers follow the fixture's image, 30 high and 40 wide
    // with three planes. Keys are compared with case, so "MODE" is unknown although "mode" is
    // answered. Where the result is -30901 the value stays at the 77 it starts with.
    const Row simple[] = {
        {"mode", 0, 3},  {"docH", 0, 30}, {"docW", 0, 40},   {"nuch", 0, 3},       {"intp", 0, 3},
        {"clpa", 0, -1}, {"nupa", 0, -1}, {"tgpa", 0, -1},   {"wkpa", 0, -1},      {"cpyr", 0, 0},
        {"cpyR", 0, 0},  {"watr", 0, 0},  {"wtch", 0, 1000}, {"xxxx", -30901, 77}, {"MODE", -30901, 77},
    };
    const std::pair<const char*, std::string> texts[] = {
        {"nmch", "Backdrop"}, {"URL ", "undefined"}, {"titl", "untitled"}};
    ASSERT_TRUE(RunAt(kFilterSelectorParameters, [&](FilterRecord& record) {
        const PlugInPropertyProcs* procs = static_cast<PlugInPropertyProcs*>(record.propertyProcs);
        for (const Row& row : simple) {
            SCOPED_TRACE(row.key);
            // None of the known keys answers 77, so this number afterwards means the function
            // wrote nothing.
            std::intptr_t value = 77;
            EXPECT_EQ(procs->getPropertyProc(Code("8BIM"),
                                             PlugInFourCC(row.key[0], row.key[1], row.key[2], row.key[3]), 0,
                                             &value, nullptr),
                      row.result);
            EXPECT_EQ(value, row.simple);
            // Any other signature knows no key.
            std::intptr_t untouched = 77;
            // The signature differs in its last letter only, so a comparison of just part of the
            // code would be caught.
            EXPECT_EQ(procs->getPropertyProc(Code("8BIN"),
                                             PlugInFourCC(row.key[0], row.key[1], row.key[2], row.key[3]), 0,
                                             &untouched, nullptr),
                      -30901);
            EXPECT_EQ(untouched, 77);
        }
        // Text properties come back through the handle, so no place for a number is passed. The
        // index 5 lies beyond the image's three planes and must not stop the answer.
        for (const auto& [key, text] : texts) {
            SCOPED_TRACE(key);
            PlugInHandle handle = nullptr;
            EXPECT_EQ(procs->getPropertyProc(Code("8BIM"), PlugInFourCC(key[0], key[1], key[2], key[3]), 5,
                                             nullptr, &handle),
                      0);
            // A failed ASSERT leaves only this lambda, not the test: the plug-in's run goes on and
            // ends as usual.
            ASSERT_NE(handle, nullptr);
            const std::vector<BYTE> bytes = HandleBytes(handle);
            // The handle's size is the length of the text, so a NUL at the end would make this
            // comparison fail.
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
            // The handle now belongs to the caller, who must dispose of it.
            GetPlugInHandleProcs()->disposeProc(handle);
            PlugInHandle none = nullptr;
            EXPECT_EQ(procs->getPropertyProc(Code("ABCD"), PlugInFourCC(key[0], key[1], key[2], key[3]), 5,
                                             nullptr, &none),
                      -30901);
            EXPECT_EQ(none, nullptr);
        }
        // No property can be set, not even one that can be read under the right signature.
        EXPECT_EQ(procs->setPropertyProc(Code("8BIM"), Code("mode"), 0, 1, nullptr), -30901);
    }));
}

TEST_F(PlugInRecordTest, InterfaceColoursByIndex) {
    // The expected values come from the application's palette and not from fixed numbers, so the
    // test holds under any desktop theme.
    const QPalette palette = QPalette();
    // A colour is four bytes: a zero first, then red, green and blue. The record's foreColor has
    // its zero last.
    auto bytes = [](int r, int g, int b) { return std::vector<BYTE>{0, BYTE(r), BYTE(g), BYTE(b)}; };
    auto role = [&](QPalette::ColorRole r) {
        const QColor c = palette.color(r);
        return bytes(c.red(), c.green(), c.blue());
    };
    // Grouped by colour, not by index; together the rows cover 0 to 15. The indices 16 and -1 lie
    // just outside and give black.
    const std::pair<int, std::vector<BYTE>> rows[] = {
        {0, bytes(255, 255, 255)},   {3, bytes(255, 255, 255)},  {1, role(QPalette::Button)},
        {5, role(QPalette::Button)}, {2, bytes(64, 64, 64)},     {6, bytes(64, 64, 64)},
        {12, bytes(64, 64, 64)},     {4, bytes(192, 192, 192)},  {10, bytes(192, 192, 192)},
        {7, bytes(0, 0, 0)},         {13, bytes(0, 0, 0)},       {14, bytes(0, 0, 0)},
        {8, role(QPalette::Light)},  {9, role(QPalette::Light)}, {11, role(QPalette::Dark)},
        {15, bytes(255, 0, 0)},      {16, bytes(0, 0, 0)},       {-1, bytes(0, 0, 0)},
    };
    ASSERT_TRUE(RunAt(kFilterSelectorParameters, [&](FilterRecord& record) {
        const PlugInPropertyProcs* procs = static_cast<PlugInPropertyProcs*>(record.propertyProcs);
        for (const auto& [index, expected] : rows) {
            SCOPED_TRACE(index);
            PlugInHandle handle = nullptr;
            // An index outside the range is not an error: it too returns 0 and a handle with a
            // colour in it.
            ASSERT_EQ(procs->getPropertyProc(Code("8BIM"), Code("iclr"), index, nullptr, &handle), 0);
            EXPECT_EQ(HandleBytes(handle), expected);
            GetPlugInHandleProcs()->disposeProc(handle);
        }
    }));
}

TEST_F(PlugInRecordTest, SamplePointsInsideTheWorkImageOnly) {
    ASSERT_TRUE(RunAt(kFilterSelectorParameters, [&](FilterRecord& record) {
        struct Row {
            std::int16_t h, v, result;
        };
        // Each row is h, v and the result. With 40 columns and 30 rows the last valid values are
        // 39 and 29, so both sides of each edge are tried.
        for (const Row& row : {Row{39, 0, 0}, Row{40, 0, -30903}, Row{0, 29, 0}, Row{0, 30, -30903},
                               Row{-1, 5, -30903}, Row{5, -1, -30903}}) {
            SCOPED_TRACE(std::to_string(row.h) + "," + std::to_string(row.v));
            // The point takes v before h, the reverse of the order in the row.
            PlugInPoint point{row.v, row.h};
            // A colour component lies between 0 and 255, so -1 shows that nothing was written.
            PlugInColorServicesInfo info = Info(kPlugInSamplePoint, 0, kPlugInRGBSpace, {-1, -1, -1, -1});
            info.selectorParameter.globalSamplePoint = &point;
            EXPECT_EQ(record.colorServices(&info), row.result);
            if (row.result == 0) {
                // The expected colour is read straight from the layer at the same place, which
                // also shows that the work image begins as a copy of it. The fourth component
                // changes from -1 to 0.
                const auto rgb = Rgb(image.layer, row.h, row.v);
                EXPECT_EQ(Components(info),
                          (std::array<std::int16_t, 4>{std::int16_t(rgb[0]), std::int16_t(rgb[1]),
                                                       std::int16_t(rgb[2]), 0}));
            } else {
                EXPECT_EQ(Components(info), (std::array<std::int16_t, 4>{-1, -1, -1, -1}));
            }
        }
        // In grey: the mean of the three.
        PlugInPoint last{29, 39};
        PlugInColorServicesInfo grey = Info(kPlugInSamplePoint, 0, kPlugInGraySpace, {0, 0, 0, 0});
        grey.selectorParameter.globalSamplePoint = &last;
        EXPECT_EQ(record.colorServices(&grey), 0);
        const auto rgb = Rgb(image.layer, 39, 29);
        // A whole-number division, like that of the colour conversion, so the remainder is
        // dropped.
        EXPECT_EQ(grey.colorComponents[0], (rgb[0] + rgb[1] + rgb[2]) / 3);
    }));
}

TEST_F(PlugInRecordTest, SpecialColoursAreTheWorkImagesDrawingColours) {
    ASSERT_TRUE(RunAt(kFilterSelectorParameters, [&](FilterRecord& record) {
        // 0 asks for the foreground and 1 for the background. Any other number, 7 here, gets the
        // foreground and no error. The colours are those in the record's foreground and background
        // fields.
        for (auto [which, expected] : {std::pair{0, std::array<std::int16_t, 4>{10, 20, 30, 0}},
                                       std::pair{1, std::array<std::int16_t, 4>{200, 100, 50, 0}},
                                       std::pair{7, std::array<std::int16_t, 4>{10, 20, 30, 0}}}) {
            PlugInColorServicesInfo info = Info(kPlugInGetSpecialColor, 0, kPlugInRGBSpace, {0, 0, 0, 0});
            info.selectorParameter.specialColorID = which;
            EXPECT_EQ(record.colorServices(&info), 0);
            EXPECT_EQ(Components(info), expected);
        }
    }));
}

TEST_F(PlugInRecordTest, ProgressShowsTheDialogAndClampsItsPercentage) {
    ASSERT_TRUE(RunAt(kFilterSelectorStart, [&](FilterRecord& record) {
        // The dialog exists by now but stays hidden until the plug-in first reports progress.
        EXPECT_FALSE(host.progressShown);
        record.progressProc(1, 3);
        EXPECT_TRUE(host.progressShown);
        record.progressProc(2, 3);
        record.progressProc(50, 100);
        // A total of zero or less is ignored, so these two calls add nothing to the list: nine
        // calls give seven percentages.
        record.progressProc(5, 0);
        record.progressProc(5, -10);
        // Values outside the range are clamped: 300 of 100 shows as 100 and -5 of 100 as 0.
        record.progressProc(300, 100);
        record.progressProc(-5, 100);
        // Close to the limit of 32 bits: 2000000000 times 100 would overflow there, so the
        // calculation needs a wider type to arrive at 95.
        record.progressProc(2000000000, 2100000000);
        record.progressProc(2100000000, 2100000000);
    }));
    // Percentages are rounded, not cut off: 2 of 3 is 66.7 and shows as 67.
    EXPECT_EQ(host.percents, (std::vector<int>{33, 67, 50, 100, 0, 95, 100}));
    // However many reports come in, one dialog is created, shown once and destroyed at the end of
    // the run.
    EXPECT_EQ(host.progressShows, 1);
    EXPECT_EQ(host.progressCreated, 1);
    EXPECT_EQ(host.progressDestroyed, 1);
}

TEST_F(PlugInRecordTest, ProgressBeforeTheStartShowsNothing) {
    // The prepare call comes before the start call, and a report made that early is dropped
    // without showing the dialog.
    ASSERT_TRUE(RunAt(kFilterSelectorPrepare, [&](FilterRecord& record) { record.progressProc(1, 2); }));
    EXPECT_TRUE(host.percents.empty());
    EXPECT_EQ(host.progressShows, 0);
}

TEST_F(PlugInRecordTest, ChoosingAColourAndCancellingLeavesTheComponents) {
    host.pickAnswer = false;
    ASSERT_TRUE(RunAt(kFilterSelectorParameters, [&](FilterRecord& record) {
        // Both spaces are 0 and the components reach the dialog as red, green and blue unchanged,
        // which the recorded colour confirms after the run.
        PlugInColorServicesInfo info = Info(kPlugInChooseColor, 0, 0, {12, 34, 56, 0});
        EXPECT_EQ(record.colorServices(&info), -128);
        EXPECT_EQ(Components(info), (std::array<std::int16_t, 4>{12, 34, 56, 0}));
    }));
    EXPECT_EQ(host.pickedFrom, (std::vector<COLORREF>{RGB(12, 34, 56)}));
}

TEST_F(PlugInRecordTest, DisplayPixelsDrawsTheRectangleUnscaled) {
    C_Image target;
    ASSERT_TRUE(target.Create(8, 6, true, nullptr, 0));
    // The target must be black at first, because the pixels outside the drawn rectangle are
    // expected to be 0, 0, 0.
    target.ClearBits();
    // A 4 x 3 RGB map with 4 bytes a pixel; its bounds start at (10, 20).
    std::vector<BYTE> pixels(3 * 16);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Red tells the column and green the row, so each target pixel shows which map pixel
            // it came from. The fourth byte is not part of the colour.
            BYTE* p = &pixels[y * 16 + x * 4];
            p[0] = BYTE(10 + x);
            p[1] = BYTE(100 + y);
            p[2] = BYTE(200);
        }
    PlugInPixelMap map{};
    map.version = 1;
    map.top = 20;
    map.left = 10;
    map.bottom = 23;
    map.right = 14;
    map.imageMode = 3;
    // Rows are 16 bytes apart, pixels 4 and planes 1, so red, green and blue of a pixel lie side
    // by side.
    map.rowBytes = 16;
    map.colBytes = 4;
    map.planeBytes = 1;
    map.baseAddr = pixels.data();
    ASSERT_TRUE(RunAt(kFilterSelectorParameters, [&](FilterRecord& record) {
        CDC dc;
        ASSERT_TRUE(dc.AttachDib(target.GetBitmapInfoHeader(), target.GetBits()));
        // In the order top, left, bottom, right, with the last two exclusive: two rows of three
        // pixels, in the coordinates of the map's bounds and not counted from its first byte.
        const PlugInRect rect{21, 11, 23, 14};  // rows 1..2, columns 1..3 of the map
        // The target position is given as row and then column, so the rectangle's top left corner
        // lands at x = 4, y = 2.
        EXPECT_EQ(record.displayPixels(&map, &rect, 2, 4, &dc), 0);
        dc.SelectObject(nullptr);

        // Refused: outside the bounds, running past them, inverted, other modes, no context.
        struct Row {
            PlugInRect rect;
            std::int32_t mode;
            std::int16_t result;
        };
        // The map's bounds are 20 to 23 and 10 to 14. In turn the rows start above them, start
        // left of them, end below, end to the right, and have their bottom above their top. The
        // last two use the full bounds and fail by mode alone.
        for (const Row& row :
             {Row{{19, 10, 21, 12}, 3, -50}, Row{{20, 9, 21, 12}, 3, -50}, Row{{21, 11, 24, 14}, 3, -50},
              Row{{20, 12, 23, 15}, 3, -50}, Row{{22, 11, 21, 14}, 3, -50}, Row{{20, 10, 23, 14}, 4, -50},
              Row{{20, 10, 23, 14}, 0, -50}}) {
            PlugInPixelMap other = map;
            other.imageMode = row.mode;
            // Has no bitmap attached, since a refused call must return before it draws.
            CDC unused;
            EXPECT_EQ(record.displayPixels(&other, &row.rect, 0, 0, &unused), row.result);
        }
        // With a good map and rectangle, a missing target has its own code.
        EXPECT_EQ(record.displayPixels(&map, &rect, 0, 0, nullptr), -108);
    }));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // The three columns 4 to 6 and the two rows 2 and 3 are the area drawn, one target
            // pixel for each map pixel. At (4, 2) this expects 11, 101, 200, the map's pixel in
            // column 1 and row 1.
            const bool inside = x >= 4 && x < 7 && y >= 2 && y < 4;
            const std::array<int, 3> expected =
                inside ? std::array<int, 3>{10 + (x - 4) + 1, 100 + (y - 2) + 1, 200}
                       : std::array<int, 3>{0, 0, 0};
            EXPECT_EQ(Rgb(target, x, y), expected);
        }
}

TEST_F(PlugInRecordTest, TheQueryPlugInReachesSuitesAndPropertiesThroughTheRecord) {
    // No check is hooked in here. The plug-in makes its own calls through the record and leaves
    // the answers in the probe, which is read after the run.
    ASSERT_TRUE(plugIn.plugIn.Run(&image));
    const TestProbe& probe = *plugIn.probe;
    EXPECT_EQ(probe.lowerCaseBuffer, 0);
    EXPECT_EQ(probe.bufferAllocate, 0);
    // Version 3 of the buffer suite is refused for a real plug-in too, with the same code as in
    // the direct calls.
    EXPECT_EQ(probe.bufferVersion3, 1394689636);
    EXPECT_EQ(probe.modeResult, 0);
    EXPECT_EQ(probe.mode, 3);
    EXPECT_EQ(probe.nameResult, 0);
    EXPECT_EQ(probe.nameSize, 8);
    // The length is given explicitly: the text is counted as 8 bytes and carries no NUL of its
    // own.
    EXPECT_EQ(std::string(probe.name, 8), "Backdrop");
    // Refused queries are the plug-in's own affair, so the user must not see a message box about
    // them.
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace plugin_callbacks_test
