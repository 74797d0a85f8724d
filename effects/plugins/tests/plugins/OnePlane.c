/* Asks for the green plane alone and writes it into the red plane. */
#include "effects/plugins/tests/plugins/TestPlugIn.h"

/* The start call requests plane 1 as input and plane 0 as output over the whole filter rectangle,
   and the continue call copies between the two buffers and then clears the request. */
QV_TEST_PIPL(12, 'O', 'n', 'e', ' ', 'P', 'l', 'a', 'n', 'e', 0, 0, 0)

QV_EXPORT void PluginMain(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
    FilterRecord* record = (FilterRecord*)parameters;
    (void)data;
    CountCall(selector);
    *result = 0;
    if (selector == kFilterSelectorStart) {
        ClearRequest(record);
        record->inRect = record->filterRect;
        record->outRect = record->filterRect;
        record->inLoPlane = record->inHiPlane = 1;
        record->outLoPlane = record->outHiPlane = 0;
    } else if (selector == kFilterSelectorContinue) {
        KeepInput(record);
        const int32_t rows = record->outRect.bottom - record->outRect.top;
        const int32_t columns = record->outRect.right - record->outRect.left;
        /* Rows are copied singly because the two buffers have their own row strides. With one
           plane each way a pixel is one byte, so a row is columns bytes long. */
        for (int32_t y = 0; y < rows; ++y)
            memcpy((uint8_t*)record->outData + y * record->outRowBytes,
                   (const uint8_t*)record->inData + y * record->inRowBytes, (size_t)columns);
        ClearRequest(record);
    }
}
