#include "purgix/ui/WinMain.h"

#include "platform/ui/MessageBox.h"
#include "purgix/PurgixModule.h"
#include "purgix/SkinResource.h"
#include "purgix/ui/PurgixApp.h"

int RunWizard(const ResourceModule* module) {
    // Lives until the loop has ended; its worker's destructor lets a removal
    // under way finish before the program ends.
    PurgixApp app;
    if (app.Init(module, kPurgixTitleString, kPurgixClassNameString, kPurgixIcon, -1, kSkinResource,
                 kSetupPackageResource))
        return app.RunMessageLoop();
    MessageBox(nullptr, kPurgixDamagedText, kPurgixFatalCaption, MB_OK);
    return -1;
}

int WinMain(const ResourceModule* module) {
    if (!RelaunchFromTemp())
        return 0;
    return RunWizard(module);
}
