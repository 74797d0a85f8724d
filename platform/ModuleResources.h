/* The resource section of our ELF plug-ins: C sources put resources (a type
 * text, a name text and bytes) into their shared object with
 * QV_MODULE_RESOURCE, and LoadLibraryExA(..., LOAD_LIBRARY_AS_DATAFILE) reads
 * them back from the file without running it (platform/Modules.h).
 *
 * Layout: the section named QV_RESOURCE_SECTION (not NOBITS) holds records,
 * each starting on an 8-byte boundary of the section:
 *
 *   offset  size  field
 *   0       4     magic QV_RESOURCE_MAGIC (the bytes "QVRS" in file order)
 *   4       4     data size in bytes (little-endian)
 *   8       16    type text, NUL-terminated, NUL-padded
 *   24      48    name text, NUL-terminated, NUL-padded; "#123" is numeric id 123
 *   72      size  data
 *
 * The next record starts at the following 8-byte boundary. Zero bytes where a
 * record could start are padding (the linker's between objects) and are
 * skipped 8 at a time. A record whose magic is wrong, whose texts lack their
 * NUL or whose data runs past the section makes the file damaged. Resources
 * keep the order of the section; a repeated name of one type is found once. */
#ifndef QV_MODULE_RESOURCES_H
#define QV_MODULE_RESOURCES_H

#include <stdint.h>

#define QV_RESOURCE_SECTION "qv_resources"
#define QV_RESOURCE_MAGIC 0x53525651u /* 'Q' 'V' 'R' 'S' little-endian */
#define QV_RESOURCE_ALIGN 8
#define QV_RESOURCE_TYPE_SIZE 16
#define QV_RESOURCE_NAME_SIZE 48

typedef struct QvResourceHeader {
    uint32_t magic;
    uint32_t dataSize;
    char type[QV_RESOURCE_TYPE_SIZE];
    char name[QV_RESOURCE_NAME_SIZE];
} QvResourceHeader;

#ifdef __cplusplus
static_assert(sizeof(QvResourceHeader) == 72, "resource record header layout");
#define QV_RESOURCE_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
_Static_assert(sizeof(QvResourceHeader) == 72, "resource record header layout");
#define QV_RESOURCE_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* Byte lists for the data of a record: little-endian 16- and 32-bit values
 * and a four-character code stored as a little-endian number of its letters
 * (QV_RESOURCE_CODE('k','i','n','d') gives the bytes d, n, i, k). */
#define QV_RESOURCE_LE16(v) (unsigned char)((v)&0xFF), (unsigned char)(((v) >> 8) & 0xFF)
#define QV_RESOURCE_LE32(v)                                                                             \
    (unsigned char)((v)&0xFF), (unsigned char)(((v) >> 8) & 0xFF), (unsigned char)(((v) >> 16) & 0xFF), \
        (unsigned char)(((uint32_t)(v) >> 24) & 0xFF)
#define QV_RESOURCE_CODE(a, b, c, d) \
    (unsigned char)(d), (unsigned char)(c), (unsigned char)(b), (unsigned char)(a)

/* QV_MODULE_RESOURCE(ident, "PIPL", "#16000", bytes...): one record of the
 * resource section, at file scope of a C source. ident names the record's
 * object (unique within the source); the texts are string literals that fit
 * their fields; the bytes are a non-empty list of byte values. */
#define QV_MODULE_RESOURCE(ident, typeText, nameText, ...)                                               \
    QV_RESOURCE_STATIC_ASSERT(sizeof(typeText) <= QV_RESOURCE_TYPE_SIZE, "resource type text too long"); \
    QV_RESOURCE_STATIC_ASSERT(sizeof(nameText) <= QV_RESOURCE_NAME_SIZE, "resource name text too long"); \
    static const struct {                                                                                \
        QvResourceHeader header;                                                                         \
        unsigned char data[sizeof((const unsigned char[]){__VA_ARGS__})];                                \
    } __attribute__((aligned(QV_RESOURCE_ALIGN))) ident                                                  \
        __attribute__((section(QV_RESOURCE_SECTION), used)) = {                                          \
            {QV_RESOURCE_MAGIC, sizeof((const unsigned char[]){__VA_ARGS__}), typeText, nameText},       \
            {__VA_ARGS__}}

#endif
