// Safe arrays and BSTRs of the Utilor interface.
//
// BSTR layout: a 32-bit byte length, then the characters, then two zero
// bytes; the handle points at the first character.
#include "native/utilor/AutoArray.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Bytes per element of the supported types. 0 marks an unsupported type, which
// SafeArrayCreateVector turns into a null result.
uint32_t elementSizeOf(VARTYPE vt)
{
    switch (vt) {
    case VT_UI1: return 1;
    case VT_I4:
    case VT_UI4: return 4;
    case VT_BSTR: return sizeof(BSTR);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
    }
}

// The prefix counts only the payload: 6 bytes take a block of 4 + 6 + 2 = 12, the prefix says 6
// and the handle is block + 4. calloc supplies the two closing zero bytes.
BSTR allocBytes(uint32_t bytes)
{
    auto* block = static_cast<char*>(std::calloc(1, sizeof(uint32_t) + bytes + 2));
    if (!block)
        return nullptr;
    std::memcpy(block, &bytes, sizeof(uint32_t));
    return reinterpret_cast<BSTR>(block + sizeof(uint32_t));
}

} // namespace

extern "C" {

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, int32_t lbound, uint32_t count)
{
    uint32_t size = elementSizeOf(vt);
    if (size == 0)
        return nullptr;
    auto* psa = new (std::nothrow) SAFEARRAY{};
    if (!psa)
        return nullptr;
    psa->vt = vt;
    psa->dims = 1;
    psa->elementSize = size;
    psa->lbound = lbound;
    psa->count = count;
    // Zero fill makes every BSTR null and every VARIANT VT_EMPTY, so a partly filled array can
    // still be destroyed. An empty array keeps data null, hence the test of count before null is
    // taken as a failure.
    psa->data = count ? std::calloc(count, size) : nullptr;
    if (count && !psa->data) {
        delete psa;
        return nullptr;
    }
    return psa;
}

int32_t SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa)
        return -1;
    // Refused before anything is freed, so addresses handed out by SafeArrayAccessData stay valid
    // while a lock is held.
    if (psa->locks > 0)
        return -2;
    if (psa->vt == VT_BSTR) {
        auto* items = static_cast<BSTR*>(psa->data);
        for (uint32_t i = 0; i < psa->count; ++i)
            SysFreeString(items[i]);
    } else if (psa->vt == VT_VARIANT) {
        auto* items = static_cast<VARIANT*>(psa->data);
        for (uint32_t i = 0; i < psa->count; ++i)
            VariantClear(&items[i]);
    }
    std::free(psa->data);
    delete psa;
    return 0;
}

int32_t SafeArrayGetLBound(const SAFEARRAY* psa, uint32_t dim, int32_t* lbound)
{
    if (!psa || dim != 1 || !lbound)
        return -1;
    *lbound = psa->lbound;
    return 0;
}

// The bound is inclusive: lbound 1 with count 5 gives 5, and an empty array gives lbound - 1. The
// sum is formed in 64 bits because lbound is signed and count is not.
int32_t SafeArrayGetUBound(const SAFEARRAY* psa, uint32_t dim, int32_t* ubound)
{
    if (!psa || dim != 1 || !ubound)
        return -1;
    *ubound = static_cast<int32_t>(static_cast<int64_t>(psa->lbound) + psa->count - 1);
    return 0;
}

int32_t SafeArrayAccessData(SAFEARRAY* psa, void** data)
{
    if (!psa || !data)
        return -1;
    ++psa->locks;
    *data = psa->data;
    return 0;
}

int32_t SafeArrayUnaccessData(SAFEARRAY* psa)
{
    // An unlock without a matching lock is refused, so the counter cannot drop below zero.
    if (!psa || psa->locks <= 0)
        return -1;
    --psa->locks;
    return 0;
}

// Resetting to VT_EMPTY drops the freed pointer, so clearing the same variant again frees nothing.
int32_t VariantClear(VARIANT* v)
{
    if (!v)
        return -1;
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if (v->vt & VT_ARRAY)
        SafeArrayDestroy(v->parray);
    *v = VARIANT{};
    return 0;
}

BSTR SysAllocStringLen(const char16_t* text, uint32_t len)
{
    BSTR s = allocBytes(len * 2);
    if (s && text)
        std::memcpy(s, text, len * 2);
    return s;
}

BSTR SysAllocStringByteLen(const char* bytes, uint32_t len)
{
    BSTR s = allocBytes(len);
    if (s && bytes)
        std::memcpy(s, bytes, len);
    return s;
}

void SysFreeString(BSTR s)
{
    // The allocation starts at the length prefix, four bytes before the handle, and free needs
    // that address.
    if (s)
        std::free(reinterpret_cast<char*>(s) - sizeof(uint32_t));
}

uint32_t SysStringByteLen(BSTR s)
{
    if (!s)
        return 0;
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<char*>(s) - sizeof(uint32_t), sizeof(uint32_t));
    return bytes;
}

// An odd byte length from SysAllocStringByteLen rounds down: 5 bytes count as 2 units.
uint32_t SysStringLen(BSTR s) { return SysStringByteLen(s) / 2; }

} // extern "C"
