#pragma once
// C_LayeredImageAccess: what the format objects use of the layered image
// they read or write for (their owner, and the image handed to the
// document entries). The layered image implements it; the formats sit below
// the document and reach it through nothing else.
//
// Calls come from the thread that owns the layered image, during the entry
// that was handed the image. Formats never own or delete it.

#include "common/PtrArray.h"
#include "document/layers/PrintArea.h"
#include "platform/Win32Types.h"

class C_ExifInfo;
class C_Image;

class C_LayeredImageAccess {
public:
    // Print areas: the list (the image owns its items and deletes them), the
    // selected index (-1 none), and emptying the list (deletes every item).
    virtual C_PtrArray<C_PrintArea>& GetPrintAreas() = 0;
    virtual int GetSelectedPrintArea() const = 0;
    virtual void SetSelectedPrintArea(int index) = 0;
    virtual void FreePrintAreas() = 0;

    // The background image, and the JPEG bytes it was read from (null when
    // none are kept). SetBackgroundData takes over a page-allocated block
    // (FreePages), freeing the one kept before; null drops it.
    virtual C_Image& GetBackgroundImage() = 0;
    virtual const BYTE* GetBackgroundData(int& length) const = 0;
    virtual void SetBackgroundData(BYTE* data, int length) = 0;

    // The Exif information of the image's file: a JPEG read keeps the file's
    // block in it, a JPEG write stores it.
    virtual C_ExifInfo& GetExifInfo() = 0;

protected:
    ~C_LayeredImageAccess() = default;
};
