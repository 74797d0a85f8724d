#pragma once
// The callbacks and procedure tables the host puts into a filter record, and
// the process-wide current plug-in they act on. User-interface thread only:
// one plug-in runs at a time.
//
// Every callback answers through its result code only and never lets a C++
// exception out: plug-ins are C code, and an exception unwinding through
// their frames would end the program. Host failures inside a callback
// (memory) become the interface's codes (-108).

#include <cstdint>

#include "effects/plugins/PlugInInterface.h"
#include "platform/Win32Types.h"

class C_FilterPlugIn;

// The running plug-in, set just before its first selector call and cleared
// after its last; null between runs.
void SetCurrentPlugIn(C_FilterPlugIn* plugIn);
C_FilterPlugIn* GetCurrentPlugIn();
// Whether the run's progress dialog exists (the progress callback uses it).
void SetPlugInProgressDialog(bool exists);

// The placeholder serial number every run hands over.
constexpr std::int32_t kPlugInSerialNumber = 0x4B5A0001;
// maxSpace and the buffer suite's space: 1 GiB.
constexpr std::int32_t kPlugInMaxSpace = 1073741824;
// The largest buffer one request may ask for.
constexpr std::int64_t kPlugInMaxBufferBytes = kPlugInMaxSpace;
// Four-character codes.
constexpr std::uint32_t PlugInFourCC(char a, char b, char c, char d) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}
constexpr std::uint32_t kPlugInPropertySignature = PlugInFourCC('8', 'B', 'I', 'M');

std::uint8_t PlugInTestAbort() noexcept;
void PlugInProgress(std::int32_t done, std::int32_t total) noexcept;
std::int16_t PlugInAdvanceState() noexcept;
// The host procedure (the interface's type takes the name PlugInHostProc).
std::int16_t PlugInHostCallback(std::int16_t selector, std::intptr_t* data) noexcept;
std::int16_t PlugInProcessEvent(void* event) noexcept;
std::int16_t PlugInGetProperty(std::uint32_t signature, std::uint32_t key, std::int32_t index,
                               std::intptr_t* simpleProperty, PlugInHandle* complexProperty) noexcept;
std::int16_t PlugInSetProperty(std::uint32_t signature, std::uint32_t key, std::int32_t index,
                               std::intptr_t simpleProperty, PlugInHandle complexProperty) noexcept;
std::int16_t PlugInColorServices(PlugInColorServicesInfo* info) noexcept;
std::int16_t PlugInDisplayPixels(const PlugInPixelMap* source, const PlugInRect* srcRect, std::int32_t dstRow,
                                 std::int32_t dstCol, void* platformContext) noexcept;

// The shared tables (static, the same for every run).
PlugInBufferProcs* GetPlugInBufferProcs();
PlugInHandleProcs* GetPlugInHandleProcs();
PlugInPropertyProcs* GetPlugInPropertyProcs();
PlugInImageServicesProcs* GetPlugInImageServicesProcs();
PlugInBasicSuite* GetPlugInBasicSuite();

// A handle holding the bytes (its size their count); null when memory runs out.
PlugInHandle NewPlugInHandleFrom(const void* bytes, std::int32_t count);

// Colour conversion between the interface's spaces: only RGB (0) and grey
// (4) convert; a space outside 1..6 copies the components; converting into
// the others leaves the target as it was.
void PlugInSpaceToRgb(std::int16_t space, const std::int16_t* components, std::int16_t* rgb);
void PlugInRgbToSpace(std::int16_t space, const std::int16_t* rgb, std::int16_t* components);
