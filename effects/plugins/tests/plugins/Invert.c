/* Inverts every plane of the filter rectangle, interleaved, in tiles of whole
 * rows; reports progress after each tile. */
#include "effects/plugins/tests/plugins/TestPlugIn.h"

/* Start requests the first tile; each continue inverts the tile it was handed, moves on and
   requests the next. The top row of the current tile is kept in *data between calls, as nothing
   else here remembers the position. The run ends when a request is left empty. */
QV_TEST_PIPL(8, 'I', 'n', 'v', 'e', 'r', 't', 0, 0)

static int16_t TileRows(void) {
    /* A cleared probe holds 0 and so gets 64 rows. */
    return qv_probe.tileRows > 0 ? qv_probe.tileRows : 64;
}

/* The tile starting at row top, or nothing past the rectangle. */
static void RequestTile(FilterRecord* record, intptr_t top) {
    /* Clearing comes first so that returning early leaves an empty request. */
    ClearRequest(record);
    if (top >= record->filterRect.bottom)
        return;
    /* Added in 32 bits, since a top near 32767 plus the tile height would not fit 16 bits. For
       rows 0 to 100, the second tile runs from 64 to 128 and is cut to 100. */
    int32_t bottom = (int32_t)top + TileRows();
    if (bottom > record->filterRect.bottom)
        bottom = record->filterRect.bottom;
    record->inRect.top = (int16_t)top;
    record->inRect.bottom = (int16_t)bottom;
    record->inRect.left = record->filterRect.left;
    record->inRect.right = record->filterRect.right;
    record->outRect = record->inRect;
    AllPlanes(record);
}

static void InvertTile(const FilterRecord* record) {
    /* The record's fields read once: the pixel stores could alias them. */
    const int32_t rows = record->inRect.bottom - record->inRect.top;
    /* Counts bytes, not pixels: 10 columns of 3 bytes make 30. The same count serves the output,
       so both buffers need the same column layout. */
    const int32_t bytes = (record->inRect.right - record->inRect.left) * record->inColumnBytes;
    const int32_t inRowBytes = record->inRowBytes;
    const int32_t outRowBytes = record->outRowBytes;
    const uint8_t* in = (const uint8_t*)record->inData;
    uint8_t* out = (uint8_t*)record->outData;
    /* Input and output advance by their own row sizes, so padding may differ and is not written. */
    for (int32_t y = 0; y < rows; ++y, in += inRowBytes, out += outRowBytes) {
        const uint8_t* restrict source = in;
        uint8_t* restrict target = out;
        for (int32_t x = 0; x < bytes; ++x)
            target[x] = (uint8_t)(255 - source[x]);
    }
}

QV_EXPORT void PluginMain(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
    FilterRecord* record = (FilterRecord*)parameters;
    CountCall(selector);
    *result = 0;
    switch (selector) {
        case kFilterSelectorParameters:
            qv_probe.parametersSet = record->parameters != NULL;
            break;
        case kFilterSelectorStart:
            *data = record->filterRect.top;
            RequestTile(record, *data);
            break;
        case kFilterSelectorContinue:
            if (record->inData == NULL || record->outData == NULL) {
                *result = kPlugInParamErr;
                break;
            }
            InvertTile(record);
            *data += TileRows();
            record->progressProc((int32_t)(*data - record->filterRect.top),
                                 record->filterRect.bottom - record->filterRect.top);
            RequestTile(record, *data);
            break;
        default:
            break;
    }
}
