#pragma once
// The stream records of the appearance settings inside an outline object's
// record body. Writers always write the newest form (hover values
// included) and answer 42100, or 42104 when the file throws or a nested
// record (gradient, brush, image) cannot be written. Readers take the block
// version: the hover values are present from block version 5 on; they
// answer 42100, or 42103 for a short read, an exception of the file or a
// gradient, brush or image record that is not accepted. Fill styles are
// clamped to their ranges as they are read. User-interface thread only.

class CFile;
class C_ObjStrokeSettings;
class C_ObjFillSettings;
class C_ObjButtonize;
struct C_ObjShadow;
struct C_ObjAdjustments;
struct C_ObjHtml;

// The first block version whose records hold the hover values.
constexpr int kObjectBlockHoverVersion = 5;

int WriteStrokeSettingsRecord(CFile& file, C_ObjStrokeSettings& settings);
// The brush tip is rendered again after a successful read (the brush size
// comes from it, not from the stream).
int ReadStrokeSettingsRecord(CFile& file, C_ObjStrokeSettings& settings, int blockVersion);
int WriteFillSettingsRecord(CFile& file, C_ObjFillSettings& settings);
int ReadFillSettingsRecord(CFile& file, C_ObjFillSettings& settings, int blockVersion);
// Only the use flag when the shadow is off; the reader then leaves the
// other fields at their defaults.
int WriteShadowRecord(CFile& file, const C_ObjShadow& shadow);
int ReadShadowRecord(CFile& file, C_ObjShadow& shadow, int blockVersion);
// The hover set is stored only while the normal set is in use; a record
// with the normal set off reads with both sets off.
int WriteAdjustmentsRecord(CFile& file, const C_ObjAdjustments& adjustments);
int ReadAdjustmentsRecord(CFile& file, C_ObjAdjustments& adjustments, int blockVersion);
int WriteButtonizeRecord(CFile& file, const C_ObjButtonize& buttonize);
int ReadButtonizeRecord(CFile& file, C_ObjButtonize& buttonize, int blockVersion);
// The generate-HTML flag is not stored; a read clears it.
int WriteHtmlRecord(CFile& file, const C_ObjHtml& html);
int ReadHtmlRecord(CFile& file, C_ObjHtml& html);
