/* What the test plug-ins are told and what they saw, shared with the tests.
 * Each plug-in exports one TestProbe named qv_probe; a test opens the module
 * itself first, so the module (and the probe) stays loaded across the host's
 * load and free of one run. */
#ifndef QV_TEST_PROBE_H
#define QV_TEST_PROBE_H

#include <stdint.h>

#define QV_PROBE_BYTES 65536

typedef struct TestProbe {
    /* Set by the test. */
    int16_t padding;      /* the input padding a request asks for */
    int16_t grow;         /* pixels a request reaches past the filter rectangle */
    int16_t tileRows;     /* rows per tile; 0 for the plug-in's own choice */
    int16_t failSelector; /* the selector that fails; 0 for none */
    int16_t failResult;   /* what it then answers */
    int32_t abortPolls;   /* test-abort calls made before giving up waiting */
    int16_t lowPlane;     /* the four-planes plug-in's planes when highPlane is not 0 */
    int16_t highPlane;
    /* Called by the query plug-in at every selector after its own work, with
     * the entry's arguments; the test looks at the record and answers. */
    void (*hook)(int16_t selector, void* parameters, intptr_t* data, int16_t* result);

    /* Seen by the plug-in. */
    int32_t calls[6];      /* calls per selector */
    int32_t parametersSet; /* the record's parameters were not null at the parameters call */
    int32_t inRowBytes;
    int32_t inColumnBytes;
    int32_t inLayerPlanes;
    int32_t advanceResult; /* what the advance-state callback answered */
    int32_t inBytes;       /* bytes of the last input buffer copied into input */
    uint8_t input[QV_PROBE_BYTES];
    int32_t abortAnswer; /* the test-abort callback's last answer */
    int32_t polls;       /* test-abort calls made */
    int32_t progressCalls;

    /* The suite and property queries. */
    int32_t lowerCaseBuffer; /* acquiring the buffer suite by a lower-case name, version 2 */
    int32_t bufferVersion3;  /* the same at version 3 */
    int32_t bufferAllocate;  /* allocating 100 bytes through it */
    int32_t modeResult;
    intptr_t mode;
    int32_t nameResult;
    int32_t nameSize;
    char name[64];
} TestProbe;

#endif
