// The one handle table of the process: handle number to canvas or print
// context. Numbers count up and are never given twice.
#include "platform/gfx/Handles.h"

#include <cassert>
#include <unordered_map>
#include <variant>

namespace gfx {

namespace {

using Entry = std::variant<Canvas*, PrintContext*>;

struct Table {
    std::unordered_map<std::int32_t, Entry> entries;
    std::int32_t next = 0x10000;

    std::int32_t add(Entry e)
    {
        // After 2^31 handles the count starts again, past any live one.
        while (next <= 0 || entries.count(next) != 0)
            next = next <= 0 ? 0x10000 : next + 1;
        const std::int32_t h = next++;
        entries.emplace(h, e);
        return h;
    }
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace

CanvasHandle::CanvasHandle(Canvas& canvas) : handle_(table().add(&canvas)) {}

CanvasHandle::~CanvasHandle() { detail::releaseHandle(handle_); }

Canvas* canvasFromHandle(std::int32_t handle)
{
    const auto it = table().entries.find(handle);
    if (it == table().entries.end())
        return nullptr;
    Canvas* const* c = std::get_if<Canvas*>(&it->second);
    return c ? *c : nullptr;
}

PrintContext* printContextFromHandle(std::int32_t handle)
{
    const auto it = table().entries.find(handle);
    if (it == table().entries.end())
        return nullptr;
    PrintContext* const* p = std::get_if<PrintContext*>(&it->second);
    return p ? *p : nullptr;
}

namespace detail {

std::int32_t registerPrintContext(PrintContext& context) { return table().add(&context); }

void releaseHandle(std::int32_t handle)
{
    [[maybe_unused]] const auto erased = table().entries.erase(handle);
    assert(erased == 1 && "a handle is released once");
}

} // namespace detail

} // namespace gfx
