/*
 * Keeps one process-wide picture source and calls it anew on every lookup.
 */
#include "plan/PlanZiehBild.h"

#include <utility>

namespace plan {

namespace {
ZiehBildQuelle& quelle()
{
    static ZiehBildQuelle q;
    return q;
}
} // namespace

void setZiehBildQuelle(ZiehBildQuelle q) { quelle() = std::move(q); }

std::shared_ptr<const gfx::Image> ZiehBild(int nummer)
{
    // Calling an empty std::function would throw std::bad_function_call.
    return quelle() ? quelle()(nummer) : nullptr;
}

} // namespace plan
