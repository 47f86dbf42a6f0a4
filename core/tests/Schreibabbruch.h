// For tests that let a process die part way through what it writes: a
// child process ends itself before its n-th write to a record file, a block
// file or a move journal, for n = 1, 2, ... in turn, until a child gets
// through; after each child the test looks at what it left on disk.
#pragma once

#include "core/DB_Schreibhaken.h"
#include "platform/base/testing/Kindprozess.h"

#include <unistd.h>

namespace core::test {

// The exit status of a child that died before one of its writes.
inline constexpr int kVorDemSchreibenGestorben = 3;

// From now on this process ends (with kVorDemSchreibenGestorben) right
// before its n-th write, as a kill at that point leaves the files.
inline void vorDemSchreibenSterben(int n)
{
    DB_SetzeSchreibhaken([n, schreibt = 0]() mutable {
        if (++schreibt == n)
            ::_exit(kVorDemSchreibenGestorben);
    });
}

// Runs kind(n) in a child process for n = 1, 2, ... up to hoechstens; kind
// calls vorDemSchreibenSterben(n) before the work it lets die and returns 0
// once the work is done. After each child, nachher(n, status) looks at the
// files (status as base::test::imKindprozess gives it). The loop ends with
// the first child that got through or that ended otherwise than by its
// planned death; the result is that child's status: 0 when one got through.
template <class K, class N>
int vorJedemSchreibenSterben(int hoechstens, K&& kind, N&& nachher, int timeoutMs = 30000)
{
    int status = kVorDemSchreibenGestorben;
    for (int n = 1; n <= hoechstens && status == kVorDemSchreibenGestorben; ++n) {
        status = base::test::imKindprozess([&] { return kind(n); }, timeoutMs);
        nachher(n, status);
    }
    return status;
}

} // namespace core::test
