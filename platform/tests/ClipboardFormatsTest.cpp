/*
 * Checks that a format name maps to one id whatever its case, that the id leads back to the name
 * and a MIME type, and that unknown ids give empty strings.
 */
#include <gtest/gtest.h>

#include "platform/ClipboardFormats.h"

TEST(ClipboardFormats, OneIdPerNameWhateverItsCase) {
    const UINT first = RegisterClipboardFormat("Cf Test Alpha");
    const UINT second = RegisterClipboardFormat("Cf Test Beta");
    EXPECT_GE(first, 0xC000u);
    EXPECT_NE(first, second);
    EXPECT_EQ(RegisterClipboardFormat("cf test ALPHA"), first);
    EXPECT_EQ(GetClipboardFormatName(first), "Cf Test Alpha");  // as first registered
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    // One below the 0xC000 floor checked above.
    EXPECT_EQ(GetClipboardFormatName(0xBFFF), "");
    EXPECT_EQ(GetClipboardFormatName(0xFFFF), "");
}

TEST(ClipboardFormats, MimeTypeKeepsOnlyTokenCharacters) {
    const UINT id = RegisterClipboardFormat("Cf Test Object 42");
    EXPECT_EQ(ClipboardFormatMimeType(id), "application/x-qv-Cf-Test-Object-42");
    EXPECT_EQ(ClipboardFormatMimeType(0xFFFF), "");
}
