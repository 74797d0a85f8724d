/*
 * Keeps the one host pointer that the job windows share, and reads a gradient's stops through the
 * host it is given.
 */
#include "jobs/ui/JobHost.h"

#include "image/Buttonize.h"

namespace job_host {
C_JobHost* g_host = nullptr;
}

C_JobHost* SetJobHost(C_JobHost* host) {
    C_JobHost* previous = job_host::g_host;
    job_host::g_host = host;
    return previous;
}

C_JobHost* GetJobHost() {
    return job_host::g_host;
}

bool CopyButtonizeGradient(C_JobHost& host, ButtonizeSettings& options, C_GradientStops& colorStops,
                           C_GradientStops& opacityStops) {
    host.GetButtonizeOptions(options);
    const int count = host.GetGradientCount();
    int index = options.gradientIndex;
    if (index < 0 || index >= count)
        index = 0;
    // An empty table ends here: index 0 would name no entry.
    return count > 0 && host.GetGradientStops(index, colorStops, opacityStops);
}
