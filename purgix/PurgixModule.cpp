/*
 * Keeps Purgix's strings and resource paths in constant tables; callers get a pointer to one
 * static descriptor and never free it.
 */
#include "purgix/PurgixModule.h"

namespace {

constexpr ModuleString kStrings[] = {
    {kPurgixTitleString, "Talvorin Purgix"},
    {kPurgixClassNameString, "TalvorinPurgixClass"},
};

constexpr ResourceModule kModule{"purgix/rcdata", kStrings, sizeof(kStrings) / sizeof(kStrings[0]),
                                 "purgix/icon"};

}  // namespace

const ResourceModule* PurgixModule() {
    return &kModule;
}
