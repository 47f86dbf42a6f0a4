/* Automation safe arrays and strings as the exports of Utilor pass them:
 * one-dimensional arrays with a lower bound, element types VT_UI1, VT_I4,
 * VT_UI4, VT_BSTR and VT_VARIANT; strings as length-prefixed UTF-16
 * buffers (BSTR). The library creates arrays for its callers, who destroy
 * them with SafeArrayDestroy; a BSTR returned by reference is freed with
 * SysFreeString. Plain C so that any caller can bind it by name. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define UTILOR_EXPORT __attribute__((visibility("default")))

typedef uint16_t VARTYPE;
enum { VT_EMPTY = 0, VT_I4 = 3, VT_BSTR = 8, VT_VARIANT = 12, VT_UI1 = 17, VT_UI4 = 19, VT_ARRAY = 0x2000 };

struct SAFEARRAY;

/* A variant as the variant arrays hold it: VT_EMPTY, VT_I4 (lVal), VT_BSTR
 * (bstrVal, owned) or VT_ARRAY | VT_UI1 (parray, owned). */
typedef struct VARIANT {
    VARTYPE vt;
    uint16_t reserved1, reserved2, reserved3;
    union {
        int32_t lVal;
        char16_t* bstrVal;
        struct SAFEARRAY* parray;
        int64_t padding;
    };
} VARIANT;

/* A one-dimensional safe array. data holds count elements of elementSize
 * bytes; locks counts SafeArrayAccessData calls not yet undone. */
typedef struct SAFEARRAY {
    VARTYPE vt;
    uint16_t dims;
    uint32_t elementSize;
    int32_t lbound;
    uint32_t count;
    int32_t locks;
    void* data;
} SAFEARRAY;

typedef char16_t* BSTR;

/* A new zero-filled array of count elements from lbound; NULL when the
 * type is unknown or memory runs out. */
UTILOR_EXPORT SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, int32_t lbound, uint32_t count);
/* Frees the array (and the strings of a VT_BSTR array, the contents of a
 * VT_VARIANT array); 0 done, -1 NULL,
 * -2 still locked. */
UTILOR_EXPORT int32_t SafeArrayDestroy(SAFEARRAY* psa);
/* Bounds of dimension 1; 0 done, -1 bad array or dimension. */
UTILOR_EXPORT int32_t SafeArrayGetLBound(const SAFEARRAY* psa, uint32_t dim, int32_t* lbound);
UTILOR_EXPORT int32_t SafeArrayGetUBound(const SAFEARRAY* psa, uint32_t dim, int32_t* ubound);
/* Locks the data and hands out its address; 0 done, -1 bad array. */
UTILOR_EXPORT int32_t SafeArrayAccessData(SAFEARRAY* psa, void** data);
UTILOR_EXPORT int32_t SafeArrayUnaccessData(SAFEARRAY* psa);

/* Frees what a variant owns and makes it VT_EMPTY; 0 done, -1 NULL. */
UTILOR_EXPORT int32_t VariantClear(VARIANT* v);

/* A new BSTR holding len UTF-16 units of text (text NULL: zero-filled). */
UTILOR_EXPORT BSTR SysAllocStringLen(const char16_t* text, uint32_t len);
/* Frees a BSTR; NULL is accepted. */
UTILOR_EXPORT void SysFreeString(BSTR s);
/* Number of UTF-16 units; 0 for NULL. */
UTILOR_EXPORT uint32_t SysStringLen(BSTR s);
/* A BSTR that holds len bytes as they are (the "ANSI in a BSTR" form). */
UTILOR_EXPORT BSTR SysAllocStringByteLen(const char* bytes, uint32_t len);
UTILOR_EXPORT uint32_t SysStringByteLen(BSTR s);

#ifdef __cplusplus
}
#endif
