// Purgix's entry. The wizard (WinMain) is built with the skinned window; until
// then the program reads its setup package: 0 when it reads, -1 when it does
// not.

#include <cstdint>

#include "browser/exif/MemBuffer.h"
#include "purgix/PurgixModule.h"
#include "purgix/SetupPackage.h"

int main() {
    MemBuffer buffer(1000);
    SetupPackage package;
    std::uint32_t position = 0;
    if (buffer.LoadRcData(kSetupPackageResource, PurgixModule()) != 0 ||
        !package.Read(buffer, position, true))
        return -1;
    return 0;
}
