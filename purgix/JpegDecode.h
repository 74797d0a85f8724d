#pragma once
// JPEG files held whole in memory decoded into DibImages: grey pictures into
// grey 8-bit images, colour pictures into 24-bit images (blue, green, red).

class DibImage;
class MemBuffer;

// True when the image holds the decoded picture. False (image cleared) for a
// missing buffer or image, empty input, data that is not a JPEG file or a
// variant the decoder does not take (four-colour pictures among them), or an
// image too large to make. Data that ends early decodes as far as it goes,
// the rest filled by the decoder, and counts as success; warnings are
// ignored.
bool DecodeJpegToDib(const MemBuffer* jpeg, DibImage* image);
