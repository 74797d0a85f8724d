#include "jobs/ui/JobHost.h"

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
