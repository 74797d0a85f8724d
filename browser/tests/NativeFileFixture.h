#pragma once
// Writes a small native file for the browser's tests: one layer holding the
// picture, the document's extension (print areas) after it; stored images as
// mode 1 writes them. Answers false when a step fails.

#include <string>

#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "formats/NativeFormat.h"
#include "image/Image.h"
#include "platform/AtomicFile.h"

inline bool WriteNativeFixture(const std::string& path, C_LayeredImage& doc, C_Image& picture) {
    C_KZRFormat format;
    NativeFormatOptions options;
    options.SetQuality(90);
    options.SetMode(1);
    format.SetOptions(options.record);
    format.SetOwner(&doc);
    format.SetCompositeImage(&picture);
    format.SetLayerCount(1);
    CAtomicFile file;
    int result = format.OpenForWrite(file, path);
    if (result == FMT_OK)
        result = format.BeginLayeredWrite(file);
    C_LayerProps props;
    if (result == FMT_OK)
        result = format.WriteLayer(0, picture, props, nullptr);
    if (result == FMT_OK)
        result = format.WriteDocumentExtension(doc);
    const bool closed = format.CloseFile(file);
    return result == FMT_OK && closed;
}
