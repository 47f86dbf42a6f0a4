// Copies between caller memory and byte arrays. Each export runs its checks
// in a fixed order; the first failing check decides the result and nothing
// is changed.
#include "native/utilor/Utilor.h"

#include <cstring>

namespace {

// True when either the caller's pointer or the handle behind it is null.
bool istLeer(SAFEARRAY** a) { return !a || !*a; }

// Element count of an array, false when its bounds cannot be read.
bool anzahl(SAFEARRAY* a, int64_t& n)
{
    int32_t lo = 0;
    int32_t hi = 0;
    if (SafeArrayGetLBound(a, 1, &lo) != 0 || SafeArrayGetUBound(a, 1, &hi) != 0)
        return false;
    // Both bounds are inclusive: 5 to 7 gives 7 - 5 + 1 = 3. An array of another element type also
    // makes the result false, so callers may treat n as a byte count.
    n = static_cast<int64_t>(hi) - lo + 1;
    return a->vt == VT_UI1;
}

} // namespace

extern "C" {

int32_t BufferToByteArray(const void* source, uint32_t length, SAFEARRAY** target)
{
    if (!source)
        return 0;
    // The target must hold a null handle, since an array already there would be overwritten and
    // lost to its owner.
    if (!target || *target)
        return -2;
    if (length == 0)
        return 0;  // no array of no bytes
    SAFEARRAY* neu = SafeArrayCreateVector(VT_UI1, 0, length);
    if (!neu)
        return -1;
    void* data = nullptr;
    if (SafeArrayAccessData(neu, &data) != 0) {
        SafeArrayDestroy(neu);
        return 0;
    }
    std::memcpy(data, source, length);
    SafeArrayUnaccessData(neu);
    *target = neu;
    return 1;
}

// Copies the first length bytes; the array may be longer, and the lower bound plays no part.
int32_t ByteArrayToBuffer(SAFEARRAY** source, uint32_t length, void* target)
{
    if (istLeer(source))
        return -1;
    if (!target)
        return -2;
    int64_t n = 0;
    if (!anzahl(*source, n) || n < static_cast<int64_t>(length))
        return 0;
    void* data = nullptr;
    if (SafeArrayAccessData(*source, &data) != 0)
        return 0;
    std::memcpy(target, data, length);
    SafeArrayUnaccessData(*source);
    return 1;
}

// first and last are inclusive indexes in the source's own bounds, while the new array starts at
// 0. With a source of 1 to 10, first 3 and last 5 copy 3 bytes from offset 2 into an array of 0 to
// 2.
int32_t ExtractByteArray(SAFEARRAY** source, SAFEARRAY** target, int32_t first, int32_t last)
{
    if (istLeer(source) || !target || *target)
        return -1;
    if (last < first)
        return -2;
    int64_t n = 0;
    if (!anzahl(*source, n))
        return 0;
    int32_t lo = (*source)->lbound;
    // n is 64-bit, so the upper bound is computed without 32-bit overflow.
    int64_t hi = lo + n - 1;
    if (first < lo || last > hi)
        return 0;
    auto menge = static_cast<uint32_t>(static_cast<int64_t>(last) - first + 1);
    SAFEARRAY* neu = SafeArrayCreateVector(VT_UI1, 0, menge);
    if (!neu)
        return -3;
    void* von = nullptr;
    void* nach = nullptr;
    if (SafeArrayAccessData(*source, &von) != 0 || SafeArrayAccessData(neu, &nach) != 0) {
        SafeArrayUnaccessData(*source);
        SafeArrayDestroy(neu);
        return 0;
    }
    std::memcpy(nach, static_cast<const char*>(von) + (static_cast<int64_t>(first) - lo), menge);
    SafeArrayUnaccessData(neu);
    SafeArrayUnaccessData(*source);
    *target = neu;
    return 1;
}

// Joins the leading firstLength and secondLength bytes, which may be fewer than the arrays hold.
// The same array may be passed twice, because locks are counted. Two zero lengths yield an empty
// array, unlike BufferToByteArray, which creates none.
int32_t JoinByteArrays(SAFEARRAY** firstArray, uint32_t firstLength, SAFEARRAY** secondArray,
                       uint32_t secondLength, SAFEARRAY** target)
{
    if (istLeer(firstArray) || istLeer(secondArray))
        return -1;
    if (!target || *target)
        return -2;
    int64_t n1 = 0;
    int64_t n2 = 0;
    if (!anzahl(*firstArray, n1) || !anzahl(*secondArray, n2) || n1 < static_cast<int64_t>(firstLength) ||
        n2 < static_cast<int64_t>(secondLength))
        return 0;
    // Added in 64 bits so that an excessive total is seen: 3,000,000,000 + 2,000,000,000 would
    // wrap to 705,032,704 in 32 bits and the new array would be too small for the copies.
    uint64_t summe = static_cast<uint64_t>(firstLength) + secondLength;
    if (summe > UINT32_MAX)
        return -3;
    SAFEARRAY* neu = SafeArrayCreateVector(VT_UI1, 0, static_cast<uint32_t>(summe));
    if (!neu)
        return -3;
    void* a = nullptr;
    void* b = nullptr;
    void* z = nullptr;
    SafeArrayAccessData(*firstArray, &a);
    SafeArrayAccessData(*secondArray, &b);
    SafeArrayAccessData(neu, &z);
    // An empty part is skipped, as the data pointer of an empty array is null and memcpy must not
    // be given one.
    if (firstLength)
        std::memcpy(z, a, firstLength);
    if (secondLength)
        std::memcpy(static_cast<char*>(z) + firstLength, b, secondLength);
    SafeArrayUnaccessData(neu);
    SafeArrayUnaccessData(*secondArray);
    SafeArrayUnaccessData(*firstArray);
    *target = neu;
    return 1;
}

} // extern "C"
