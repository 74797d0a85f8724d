/* The filter plug-in interface as this host offers it: the filter record, the
 * procedure tables and the callbacks' types, the selectors and the result
 * codes. C, so that plug-ins written in C include it too.
 *
 * The record keeps the published 32-bit layout when its pointer fields are 32
 * bits wide (4-byte packing, little-endian; a Rect is top, left, bottom,
 * right and a Point vertical, horizontal, all int16): the field list is
 * written once, over the pointer type, and a C++ instance with 32-bit pointer
 * fields is checked against the published offsets and its 452 bytes. The
 * record plug-ins get holds real pointers, so on this 64-bit build its
 * pointer fields are 8 bytes wide and the offsets after the first pointer
 * move. */
#ifndef QV_PLUGIN_INTERFACE_H
#define QV_PLUGIN_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Selectors. */
enum {
    kFilterSelectorAbout = 0,
    kFilterSelectorParameters = 1,
    kFilterSelectorPrepare = 2,
    kFilterSelectorStart = 3,
    kFilterSelectorContinue = 4,
    kFilterSelectorFinish = 5
};

/* Result codes. */
enum {
    // Zero and above counts as success and negative values as errors, except that -128 is a cancel
    // and brings up no message. Each code has to fit the int16_t a plug-in stores through its
    // result pointer; the lowest one here, -30904, does.
    kPlugInNoErr = 0,
    kPlugInMemFullErr = -108,
    kPlugInParamErr = -50,
    kPlugInUserCanceledErr = -128,
    kPlugInBadParameters = -30100,
    kPlugInFilterBadMode = -30101,
    kPlugInCannotUndo = -30900,
    kPlugInPropertyUndefined = -30901,
    kPlugInBadColumnStep = -30902,
    kPlugInBadSamplePoint = -30903,
    // With this code the message text comes from the record: errorString then points to a string
    // whose length stands in front of its characters, not to a zero-terminated one.
    kPlugInErrReportString = -30904,
    kPlugInException = -22222
};

/* The suite-not-found code 'S!Fd'. */
#define QV_SUITE_NOT_FOUND 1394689636L

// Vertical before horizontal, the other way round from a Win32 RECT, so positional initialisers
// must start with top; a point likewise starts with v. Height is bottom - top and width is right -
// left: {10, 20, 110, 220} is 100 rows by 200 columns. Four int16_t make 8 bytes with 2-byte
// alignment, which the record's offsets count on.
typedef struct PlugInRect {
    int16_t top, left, bottom, right;
} PlugInRect;

typedef struct PlugInPoint {
    int16_t v, h;
} PlugInPoint;

// The upper 16 bits are the whole part and the lower 16 the fraction: 300 is stored as 300 * 65536
// = 19660800, and 72.5 as 4751360. Values have to stay below 32768 to fit.
typedef int32_t PlugInFixed; /* 16.16 */
typedef int16_t PlugInErr;

/* A host handle: points to {block address, size in bytes}. */
typedef struct PlugInHandleRecord {
    // The block address is the first field, so code that treats a handle as a pointer to a pointer
    // reaches the data in one dereference. A handle is the address of this record and not of the
    // data, which lets the block be replaced while the handle keeps its value.
    void* block;
    int32_t size;
} PlugInHandleRecord;
typedef PlugInHandleRecord* PlugInHandle;

/* The pixel map of the display-pixels callback. */
typedef struct PlugInPixelMap {
    int32_t version;
    int32_t top, left, bottom, right; /* bounds */
    int32_t imageMode;
    // Three separate strides reach a sample: row r, column c, plane p lies at baseAddr + r *
    // rowBytes + c * colBytes + p * planeBytes. With interleaved 24-bit pixels colBytes is 3 and
    // planeBytes 1; with planes stored one after another colBytes is 1 and planeBytes the size of
    // a plane.
    int32_t rowBytes;
    int32_t colBytes;
    int32_t planeBytes;
    void* baseAddr;
} PlugInPixelMap;

/* The colour services information block. */
typedef struct PlugInColorServicesInfo {
    // The caller sets this to the size of the structure before the call, as the host's own
    // SpecialColor does. The value depends on the pointer width, because the reserved pointers and
    // the union grow with it.
    int32_t infoSize;
    int16_t selector;
    int16_t sourceSpace;
    int16_t resultSpace;
    uint8_t resultGamutInfoValid;
    uint8_t resultInGamut;
    void* reservedSourceSpaceInfo;
    void* reservedResultSpaceInfo;
    // The answer comes back in this array, in the space named by resultSpace; RGB uses the first
    // three entries and leaves the fourth over, while CMYK needs all four.
    int16_t colorComponents[4];
    void* reserved;
    // Which member counts depends on selector: specialColorID goes with kPlugInGetSpecialColor,
    // globalSamplePoint with kPlugInSamplePoint. The pointers make the union 8 bytes wide on a
    // 64-bit build, so an ID fills only half of it.
    union {
        PlugInPoint* globalSamplePoint;
        int32_t specialColorID;
        void* pointer;
    } selectorParameter;
} PlugInColorServicesInfo;

/* Colour spaces and colour services selectors. */
enum {
    kPlugInRGBSpace = 0,
    kPlugInHSBSpace = 1,
    kPlugInCMYKSpace = 2,
    kPlugInLabSpace = 3,
    kPlugInGraySpace = 4,
    kPlugInHSLSpace = 5,
    kPlugInXYZSpace = 6,
    kPlugInChosenSpace = -1
};
enum { kPlugInChooseColor = 0, kPlugInConvertColor = 1, kPlugInSamplePoint = 2, kPlugInGetSpecialColor = 3 };

typedef uint8_t (*PlugInTestAbortProc)(void);
typedef void (*PlugInProgressProc)(int32_t done, int32_t total);
typedef int16_t (*PlugInHostProc)(int16_t selector, intptr_t* data);
typedef int16_t (*PlugInProcessEventProc)(void* event);
typedef int16_t (*PlugInDisplayPixelsProc)(const PlugInPixelMap* source, const PlugInRect* srcRect,
                                           int32_t dstRow, int32_t dstCol, void* platformContext);
typedef int16_t (*PlugInAdvanceStateProc)(void);
// An answer uses one of the two outputs: numbers are stored through simpleProperty, while text and
// byte blocks arrive as a handle through complexProperty. A caller may leave the other pointer
// null, but null for the one the key needs gives kPlugInParamErr. index matters for keys with
// several values, such as the interface colours.
typedef int16_t (*PlugInGetPropertyProc)(uint32_t signature, uint32_t key, int32_t index,
                                         intptr_t* simpleProperty, PlugInHandle* complexProperty);
typedef int16_t (*PlugInSetPropertyProc)(uint32_t signature, uint32_t key, int32_t index,
                                         intptr_t simpleProperty, PlugInHandle complexProperty);
typedef int16_t (*PlugInColorServicesProc)(PlugInColorServicesInfo* info);

typedef int16_t (*PlugInAllocateBufferProc)(int32_t size, void** buffer);
typedef void* (*PlugInLockBufferProc)(void* buffer, uint8_t moveHigh);
typedef void (*PlugInUnlockBufferProc)(void* buffer);
typedef void (*PlugInFreeBufferProc)(void* buffer);
typedef int32_t (*PlugInBufferSpaceProc)(void);

typedef PlugInHandle (*PlugInNewHandleProc)(int32_t size);
typedef void (*PlugInDisposeHandleProc)(PlugInHandle handle);
typedef int32_t (*PlugInGetHandleSizeProc)(PlugInHandle handle);
typedef int16_t (*PlugInSetHandleSizeProc)(PlugInHandle handle, int32_t size);
typedef void* (*PlugInLockHandleProc)(PlugInHandle handle, uint8_t moveHigh);
typedef void (*PlugInUnlockHandleProc)(PlugInHandle handle);
typedef void (*PlugInRecoverSpaceProc)(int32_t size);

typedef int16_t (*PlugInInterpolate1DProc)(void* source, void* destination, void* area, void* coords,
                                           int16_t method);
typedef int16_t (*PlugInInterpolate2DProc)(void* source, void* destination, void* area, void* coords,
                                           int16_t method);

// Suite calls report in 32 bits, not in the int16_t of the other result codes: QV_SUITE_NOT_FOUND
// is 1394689636 and would be cut down in 16.
typedef int32_t (*PlugInAcquireSuiteProc)(const char* name, int32_t version, const void** suite);
typedef int32_t (*PlugInReleaseSuiteProc)(const char* name, int32_t version);
// Five slots of the basic suite share this type without arguments; for the layout only their order
// and pointer width matter.
typedef int32_t (*PlugInSuiteOtherProc)(void);

/* The field lists, over P(type): the type itself for the record plug-ins get,
 * a 32-bit integer for the published layout. */
#define QV_BUFFER_PROCS_FIELDS(P)             \
    int16_t bufferProcsVersion;               \
    int16_t numBufferProcs;                   \
    P(PlugInAllocateBufferProc) allocateProc; \
    P(PlugInLockBufferProc) lockProc;         \
    P(PlugInUnlockBufferProc) unlockProc;     \
    P(PlugInFreeBufferProc) freeProc;         \
    P(PlugInBufferSpaceProc) spaceProc;

// The two int16_t fill the first 4 bytes and the procedure pointers follow. With 32-bit pointers
// that is 4 + 7 * 4 = 32 bytes; with 8-byte pointers the first one moves to offset 8 and the table
// takes 64. numHandleProcs has to match the seven pointers listed here.
#define QV_HANDLE_PROCS_FIELDS(P)           \
    int16_t handleProcsVersion;             \
    int16_t numHandleProcs;                 \
    P(PlugInNewHandleProc) newProc;         \
    P(PlugInDisposeHandleProc) disposeProc; \
    P(PlugInGetHandleSizeProc) getSizeProc; \
    P(PlugInSetHandleSizeProc) setSizeProc; \
    P(PlugInLockHandleProc) lockProc;       \
    P(PlugInUnlockHandleProc) unlockProc;   \
    P(PlugInRecoverSpaceProc) recoverSpaceProc;

#define QV_PROPERTY_PROCS_FIELDS(P)           \
    int16_t propertyProcsVersion;             \
    int16_t numPropertyProcs;                 \
    P(PlugInGetPropertyProc) getPropertyProc; \
    P(PlugInSetPropertyProc) setPropertyProc;

#define QV_IMAGE_SERVICES_PROCS_FIELDS(P)         \
    int16_t imageServicesProcsVersion;            \
    int16_t numImageServicesProcs;                \
    P(PlugInInterpolate1DProc) interpolate1DProc; \
    P(PlugInInterpolate2DProc) interpolate2DProc;

// Unlike the other tables this one has no version and count in front, so AcquireSuite sits at
// offset 0 and a plug-in cannot see from the table how many entries it has.
#define QV_BASIC_SUITE_FIELDS(P)             \
    P(PlugInAcquireSuiteProc) AcquireSuite;  \
    P(PlugInReleaseSuiteProc) ReleaseSuite;  \
    P(PlugInSuiteOtherProc) IsEqual;         \
    P(PlugInSuiteOtherProc) AllocateBlock;   \
    P(PlugInSuiteOtherProc) FreeBlock;       \
    P(PlugInSuiteOtherProc) ReallocateBlock; \
    P(PlugInSuiteOtherProc) Undefined;

// Each pointer has to be wrapped in P, or FilterRecord32 would get an 8-byte field and the checks
// below would fail. The padding between fields belongs to the layout: autoMask sits at byte 94 and
// maskRect at 96, leaving 95 unused. A field put in the middle shifts what follows; room for new
// ones comes only out of reserved, which must shrink by the same amount to keep the total at 452.
// Do not put a // comment between the fields: it would run on over the continuation lines and
// swallow the rest of the list.
#define QV_FILTER_RECORD_FIELDS(P)                \
    int32_t serialNumber;                         \
    P(PlugInTestAbortProc) abortProc;             \
    P(PlugInProgressProc) progressProc;           \
    P(PlugInHandle) parameters;                   \
    PlugInPoint imageSize;                        \
    int16_t planes;                               \
    PlugInRect filterRect;                        \
    uint16_t background[3];                       \
    uint16_t foreground[3];                       \
    int32_t maxSpace;                             \
    int32_t bufferSpace;                          \
    PlugInRect inRect;                            \
    int16_t inLoPlane;                            \
    int16_t inHiPlane;                            \
    PlugInRect outRect;                           \
    int16_t outLoPlane;                           \
    int16_t outHiPlane;                           \
    P(void*) inData;                              \
    int32_t inRowBytes;                           \
    P(void*) outData;                             \
    int32_t outRowBytes;                          \
    uint8_t isFloating;                           \
    uint8_t haveMask;                             \
    uint8_t autoMask;                             \
    PlugInRect maskRect;                          \
    P(void*) maskData;                            \
    int32_t maskRowBytes;                         \
    uint8_t backColor[4];                         \
    uint8_t foreColor[4];                         \
    uint8_t hostSig[4];                           \
    P(PlugInHostProc) hostProc;                   \
    int16_t imageMode;                            \
    PlugInFixed imageHRes;                        \
    PlugInFixed imageVRes;                        \
    PlugInPoint floatCoord;                       \
    PlugInPoint wholeSize;                        \
    uint8_t monitor[40];                          \
    P(void*) platformData;                        \
    P(void*) bufferProcs;                         \
    P(void*) resourceProcs;                       \
    P(PlugInProcessEventProc) processEvent;       \
    P(PlugInDisplayPixelsProc) displayPixels;     \
    P(void*) handleProcs;                         \
    uint8_t supportsDummyChannels;                \
    uint8_t supportsAlternateLayouts;             \
    int16_t wantLayout;                           \
    int16_t filterCase;                           \
    int16_t dummyPlaneValue;                      \
    P(void*) premiereHook;                        \
    P(PlugInAdvanceStateProc) advanceState;       \
    uint8_t supportsAbsolute;                     \
    uint8_t wantsAbsolute;                        \
    P(PlugInGetPropertyProc) getPropertyObsolete; \
    uint8_t cannotUndo;                           \
    uint8_t supportsPadding;                      \
    int16_t inputPadding;                         \
    int16_t outputPadding;                        \
    int16_t maskPadding;                          \
    uint8_t samplingSupport;                      \
    PlugInFixed inputRate;                        \
    PlugInFixed maskRate;                         \
    P(PlugInColorServicesProc) colorServices;     \
    int16_t inLayerPlanes;                        \
    int16_t inTransparencyMask;                   \
    int16_t inLayerMasks;                         \
    int16_t inInvertedLayerMasks;                 \
    int16_t inNonLayerPlanes;                     \
    int16_t outLayerPlanes;                       \
    int16_t outTransparencyMask;                  \
    int16_t outLayerMasks;                        \
    int16_t outInvertedLayerMasks;                \
    int16_t outNonLayerPlanes;                    \
    int16_t absLayerPlanes;                       \
    int16_t absTransparencyMask;                  \
    int16_t absLayerMasks;                        \
    int16_t absInvertedLayerMasks;                \
    int16_t absNonLayerPlanes;                    \
    int16_t inPreDummyPlanes;                     \
    int16_t inPostDummyPlanes;                    \
    int16_t outPreDummyPlanes;                    \
    int16_t outPostDummyPlanes;                   \
    int32_t inColumnBytes;                        \
    int32_t inPlaneBytes;                         \
    int32_t outColumnBytes;                       \
    int32_t outPlaneBytes;                        \
    P(void*) imageServicesProcs;                  \
    P(void*) propertyProcs;                       \
    int16_t inTileHeight;                         \
    int16_t inTileWidth;                          \
    PlugInPoint inTileOrigin;                     \
    int16_t absTileHeight;                        \
    int16_t absTileWidth;                         \
    PlugInPoint absTileOrigin;                    \
    int16_t outTileHeight;                        \
    int16_t outTileWidth;                         \
    PlugInPoint outTileOrigin;                    \
    int16_t maskTileHeight;                       \
    int16_t maskTileWidth;                        \
    PlugInPoint maskTileOrigin;                   \
    P(void*) descriptorParameters;                \
    P(void*) errorString;                         \
    P(void*) channelPortProcs;                    \
    P(void*) documentInfo;                        \
    P(void*) sSPBasic;                            \
    P(void*) plugInRef;                           \
    int32_t depth;                                \
    uint8_t reserved[68];

#define QV_PLUGIN_NATIVE(type) type

// With 8-byte pointers the natural alignment opens gaps the published layout lacks: abortProc
// moves from 4 to 8, parameters from 12 to 24 and imageSize from 16 to 32. Host and plug-in must
// therefore be built for the same pointer width and packing.
typedef struct FilterRecord {
    QV_FILTER_RECORD_FIELDS(QV_PLUGIN_NATIVE)
} FilterRecord;

typedef struct PlugInBufferProcs {
    QV_BUFFER_PROCS_FIELDS(QV_PLUGIN_NATIVE)
} PlugInBufferProcs;

typedef struct PlugInHandleProcs {
    QV_HANDLE_PROCS_FIELDS(QV_PLUGIN_NATIVE)
} PlugInHandleProcs;

typedef struct PlugInPropertyProcs {
    QV_PROPERTY_PROCS_FIELDS(QV_PLUGIN_NATIVE)
} PlugInPropertyProcs;

typedef struct PlugInImageServicesProcs {
    QV_IMAGE_SERVICES_PROCS_FIELDS(QV_PLUGIN_NATIVE)
} PlugInImageServicesProcs;

typedef struct PlugInBasicSuite {
    QV_BASIC_SUITE_FIELDS(QV_PLUGIN_NATIVE)
} PlugInBasicSuite;

/* The about record: 256 bytes, zero but for the platform data pointer. */
typedef struct PlugInAboutRecord {
    void* platformData;
    // Sized from the pointer, so the whole stays 256 bytes at either width: 248 reserved bytes
    // behind an 8-byte pointer, 252 behind a 4-byte one.
    uint8_t reserved[256 - sizeof(void*)];
} PlugInAboutRecord;

/* The platform data: the main window's handle. */
typedef struct PlugInPlatformData {
    // An integer of 32 bits and not a pointer-sized handle, so the host narrows its window handle
    // to fit; it stores 0 when there is no host object.
    int32_t hwnd;
} PlugInPlatformData;

/* The exported entry. The data word is pointer sized: a plug-in keeps a
 * pointer in it between calls. */
typedef void (*PlugInEntry)(int16_t selector, void* parameters, intptr_t* data, int16_t* result);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>

// Drops the type and puts a 4-byte integer in its place, which also brings the alignment of the
// whole structure down to 4 on a 64-bit build.
#define QV_PLUGIN_32(type) uint32_t
// The published layout: the same fields with 32-bit pointers.
struct FilterRecord32 {
    // A yardstick for the checks below: its pointer fields cannot hold a 64-bit address, so it
    // must not be handed to a 64-bit plug-in in place of FilterRecord.
    QV_FILTER_RECORD_FIELDS(QV_PLUGIN_32)
};
#undef QV_PLUGIN_32
static_assert(sizeof(FilterRecord32) == 452);
static_assert(offsetof(FilterRecord32, abortProc) == 4 && offsetof(FilterRecord32, parameters) == 12);
static_assert(offsetof(FilterRecord32, imageSize) == 16 && offsetof(FilterRecord32, planes) == 20);
static_assert(offsetof(FilterRecord32, filterRect) == 22 && offsetof(FilterRecord32, background) == 30);
// foreground takes bytes 36 to 41; two bytes of padding bring maxSpace to the next multiple of 4.
static_assert(offsetof(FilterRecord32, foreground) == 36 && offsetof(FilterRecord32, maxSpace) == 44);
static_assert(offsetof(FilterRecord32, inRect) == 52 && offsetof(FilterRecord32, inLoPlane) == 60);
static_assert(offsetof(FilterRecord32, outRect) == 64 && offsetof(FilterRecord32, outHiPlane) == 74);
static_assert(offsetof(FilterRecord32, inData) == 76 && offsetof(FilterRecord32, outRowBytes) == 88);
static_assert(offsetof(FilterRecord32, isFloating) == 92 && offsetof(FilterRecord32, autoMask) == 94);
static_assert(offsetof(FilterRecord32, maskRect) == 96 && offsetof(FilterRecord32, maskRowBytes) == 108);
static_assert(offsetof(FilterRecord32, backColor) == 112 && offsetof(FilterRecord32, hostSig) == 120);
static_assert(offsetof(FilterRecord32, hostProc) == 124 && offsetof(FilterRecord32, imageMode) == 128);
static_assert(offsetof(FilterRecord32, imageHRes) == 132 && offsetof(FilterRecord32, floatCoord) == 140);
static_assert(offsetof(FilterRecord32, wholeSize) == 144 && offsetof(FilterRecord32, monitor) == 148);
static_assert(offsetof(FilterRecord32, platformData) == 188 && offsetof(FilterRecord32, handleProcs) == 208);
static_assert(offsetof(FilterRecord32, supportsDummyChannels) == 212 &&
              offsetof(FilterRecord32, wantLayout) == 214);
static_assert(offsetof(FilterRecord32, filterCase) == 216 && offsetof(FilterRecord32, premiereHook) == 220);
static_assert(offsetof(FilterRecord32, advanceState) == 224 &&
              offsetof(FilterRecord32, supportsAbsolute) == 228);
static_assert(offsetof(FilterRecord32, getPropertyObsolete) == 232 &&
              offsetof(FilterRecord32, cannotUndo) == 236);
static_assert(offsetof(FilterRecord32, inputPadding) == 238 && offsetof(FilterRecord32, maskPadding) == 242);
static_assert(offsetof(FilterRecord32, samplingSupport) == 244 && offsetof(FilterRecord32, inputRate) == 248);
static_assert(offsetof(FilterRecord32, colorServices) == 256 &&
              offsetof(FilterRecord32, inLayerPlanes) == 260);
// Each group of layer counts has five int16_t, 10 bytes, so the in, out and absolute groups start
// at 260, 270 and 280 and the dummy plane counts at 290.
static_assert(offsetof(FilterRecord32, outLayerPlanes) == 270 &&
              offsetof(FilterRecord32, absLayerPlanes) == 280);
static_assert(offsetof(FilterRecord32, inPreDummyPlanes) == 290 &&
              offsetof(FilterRecord32, outPostDummyPlanes) == 296);
static_assert(offsetof(FilterRecord32, inColumnBytes) == 300 &&
              offsetof(FilterRecord32, outPlaneBytes) == 312);
static_assert(offsetof(FilterRecord32, imageServicesProcs) == 316 &&
              offsetof(FilterRecord32, propertyProcs) == 320);
static_assert(offsetof(FilterRecord32, inTileHeight) == 324 && offsetof(FilterRecord32, inTileOrigin) == 328);
// A tile group is two int16_t and a point, 8 bytes, which steps the four groups through 324, 332,
// 340 and 348.
static_assert(offsetof(FilterRecord32, absTileHeight) == 332 &&
              offsetof(FilterRecord32, outTileHeight) == 340);
static_assert(offsetof(FilterRecord32, maskTileHeight) == 348 &&
              offsetof(FilterRecord32, maskTileOrigin) == 352);
static_assert(offsetof(FilterRecord32, descriptorParameters) == 356 &&
              offsetof(FilterRecord32, errorString) == 360);
// Some fields have no check of their own: two swapped neighbours of the same width, such as
// channelPortProcs and documentInfo, would pass unnoticed, so compare the order by hand when
// editing the list.
static_assert(offsetof(FilterRecord32, sSPBasic) == 372 && offsetof(FilterRecord32, plugInRef) == 376);
static_assert(offsetof(FilterRecord32, depth) == 380 && offsetof(FilterRecord32, reserved) == 384);
static_assert(sizeof(PlugInAboutRecord) == 256);
#endif

#endif
