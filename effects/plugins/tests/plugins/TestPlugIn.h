/* Shared parts of the test plug-ins: the probe, the entry's name and the
 * filter record's helpers. */
#ifndef QV_TEST_PLUGIN_H
#define QV_TEST_PLUGIN_H

#include <string.h>

#include "effects/plugins/PlugInInterface.h"
#include "effects/plugins/tests/plugins/TestProbe.h"
#include "platform/ModuleResources.h"

#define QV_EXPORT __attribute__((visibility("default")))

/* One PiPL property's header: vendor '8BIM', key, id 0, data length. */
#define QV_PIPL_PROPERTY(a, b, c, d, length)                                                 \
    QV_RESOURCE_CODE('8', 'B', 'I', 'M'), QV_RESOURCE_CODE(a, b, c, d), QV_RESOURCE_LE32(0), \
        QV_RESOURCE_LE32(length)

/* The plug-in's PiPL: a filter for this host, its name (nameLength bytes,
 * NUL-terminated and padded to 4), category "Tests", version 4.0 and the
 * entry PluginMain. */
#define QV_TEST_PIPL(nameLength, ...)                                                             \
    QV_MODULE_RESOURCE(                                                                           \
        qv_pipl, "PIPL", "#16000", QV_RESOURCE_LE16(0), QV_RESOURCE_LE32(0), QV_RESOURCE_LE32(6), \
        QV_PIPL_PROPERTY('k', 'i', 'n', 'd', 4), QV_RESOURCE_CODE('8', 'B', 'F', 'M'),            \
        QV_PIPL_PROPERTY('h', 'o', 's', 't', 4), QV_RESOURCE_CODE('K', 'Z', 'R', 'W'),            \
        QV_PIPL_PROPERTY('n', 'a', 'm', 'e', nameLength), __VA_ARGS__,                            \
        QV_PIPL_PROPERTY('c', 'a', 't', 'g', 8), 'T', 'e', 's', 't', 's', 0, 0, 0,                \
        QV_PIPL_PROPERTY('v', 'e', 'r', 's', 4), QV_RESOURCE_LE32(4 << 16),                       \
        QV_PIPL_PROPERTY('w', 'x', '8', '6', 12), 'P', 'l', 'u', 'g', 'i', 'n', 'M', 'a', 'i', 'n', 0, 0);

QV_EXPORT TestProbe qv_probe;

static inline void CountCall(int16_t selector) {
    if (selector >= 0 && selector < 6)
        qv_probe.calls[selector]++;
}

static inline void ClearRequest(FilterRecord* record) {
    memset(&record->inRect, 0, sizeof record->inRect);
    memset(&record->outRect, 0, sizeof record->outRect);
    memset(&record->maskRect, 0, sizeof record->maskRect);
}

/* All planes of the image, in and out. */
static inline void AllPlanes(FilterRecord* record) {
    record->inLoPlane = record->outLoPlane = 0;
    record->inHiPlane = record->outHiPlane = (int16_t)(record->planes - 1);
}

/* Keeps what the input buffer held, as far as the probe holds it. */
static inline void KeepInput(const FilterRecord* record) {
    int32_t rows = record->inRect.bottom - record->inRect.top;
    int64_t bytes = (int64_t)rows * record->inRowBytes;
    if (bytes > QV_PROBE_BYTES)
        bytes = QV_PROBE_BYTES;
    if (record->inData != NULL && bytes > 0)
        memcpy(qv_probe.input, record->inData, (size_t)bytes);
    qv_probe.inBytes = (int32_t)bytes;
    qv_probe.inRowBytes = record->inRowBytes;
    qv_probe.inColumnBytes = record->inColumnBytes;
    qv_probe.inLayerPlanes = record->inLayerPlanes;
}

#endif
