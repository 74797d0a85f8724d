/* Asks the host for a suite and for properties while it is being set up,
 * the way plug-ins do, and keeps the answers; then hands every call to the
 * probe's hook. It asks for no pixels itself. */
#include "effects/plugins/tests/plugins/TestPlugIn.h"

/* Records in qv_probe how the host answers suite, buffer, property and handle calls. The
   parameters call makes all these queries, and the start call only empties the request rectangles.
   Whatever the selector, the test's hook runs last, with the probe already filled in. */
QV_TEST_PIPL(8, 'Q', 'u', 'e', 'r', 'i', 'e', 's', 0)

static uint32_t FourCC(const char* code) {
    /* The first character goes into the top byte, so "8BIM" gives 0x3842494D on either byte order.
       Going through unsigned char keeps a character above 127 from sign-extending over the other
       bytes. */
    return ((uint32_t)(unsigned char)code[0] << 24) | ((uint32_t)(unsigned char)code[1] << 16) |
           ((uint32_t)(unsigned char)code[2] << 8) | (uint32_t)(unsigned char)code[3];
}

static void AskSuites(const FilterRecord* record) {
    const PlugInBasicSuite* basic = (const PlugInBasicSuite*)record->sSPBasic;
    const void* suite = NULL;
    qv_probe.lowerCaseBuffer = basic->AcquireSuite("photoshop buffer suite for plug-ins", 2, &suite);
    /* The suite is used and released only after an acquire that answered 0 and gave a pointer. */
    if (qv_probe.lowerCaseBuffer == 0 && suite != NULL) {
        const PlugInBufferProcs* buffers = (const PlugInBufferProcs*)suite;
        void* buffer = NULL;
        qv_probe.bufferAllocate = buffers->allocateProc(100, &buffer);
        if (buffer != NULL) {
            memset(buffers->lockProc(buffer, 0), 0x5A, 100);
            buffers->freeProc(buffer);
        }
        basic->ReleaseSuite("photoshop buffer suite for plug-ins", 2);
    }
    const void* newer = NULL;
    qv_probe.bufferVersion3 = basic->AcquireSuite("Photoshop Buffer Suite for Plug-ins", 3, &newer);
}

static void AskProperties(const FilterRecord* record) {
    const PlugInPropertyProcs* properties = (const PlugInPropertyProcs*)record->propertyProcs;
    const PlugInHandleProcs* handles = (const PlugInHandleProcs*)record->handleProcs;
    /* The mode comes back through the integer argument and the name below through the handle
       argument; each query passes NULL for the other. */
    qv_probe.modeResult =
        properties->getPropertyProc(FourCC("8BIM"), FourCC("mode"), 0, &qv_probe.mode, NULL);
    PlugInHandle name = NULL;
    qv_probe.nameResult = properties->getPropertyProc(FourCC("8BIM"), FourCC("nmch"), 0, NULL, &name);
    if (name != NULL) {
        int32_t size = handles->getSizeProc(name);
        qv_probe.nameSize = size;
        /* nameSize keeps the full length while the copy stops at the probe's 64 bytes: a name of
           100 bytes gives nameSize 100 and 64 bytes in name. No NUL is added. */
        if (size > (int32_t)sizeof qv_probe.name)
            size = (int32_t)sizeof qv_probe.name;
        memcpy(qv_probe.name, handles->lockProc(name, 0), (size_t)size);
        handles->unlockProc(name);
        handles->disposeProc(name);
    }
}

QV_EXPORT void PluginMain(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
    FilterRecord* record = (FilterRecord*)parameters;
    (void)data;
    CountCall(selector);
    *result = 0;
    if (selector == kFilterSelectorParameters) {
        AskSuites(record);
        AskProperties(record);
    } else if (selector == kFilterSelectorStart) {
        ClearRequest(record);
    }
    /* The result was set to 0 above, so a value the hook writes there is what the host receives. */
    if (qv_probe.hook != NULL)
        qv_probe.hook(selector, parameters, data, result);
}
