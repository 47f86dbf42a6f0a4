// Shared by the windows of the export and import: the error trap of their
// handlers. An error of a handler is shown through GlobalErrorMessage
// naming the handler, and the window stays open.
#pragma once

#include "core/Tracing.h"
#include "platform/base/Error.h"
#include "platform/base/Variant.h"

#include <exception>
#include <string>
#include <vector>

namespace exim::detail {

template <class F>
void Fehlerfalle(const std::string& wo, F&& f)
{
    try {
        f();
    } catch (const base::RuntimeError& e) {
        core::GlobalErrorMessage(e.number(), e.description() + (e.context().empty() ? "" : " (" + e.context() + ")"), wo);
    } catch (const std::exception& e) {
        core::GlobalErrorMessage(51, e.what(), wo);
    }
}

// A list of texts as a one-dimensional array from 0, and back (anything
// that is no array gives an empty list; Null elements give "").
inline base::Variant alsArray(const std::vector<std::string>& l)
{
    std::vector<base::Variant> v;
    v.reserve(l.size());
    for (const std::string& s : l)
        v.emplace_back(s);
    return base::Variant::arrayOf(std::move(v));
}
inline std::vector<std::string> alsListe(const base::Variant& v)
{
    std::vector<std::string> out;
    if (!v.isArray() || v.dimensions() != 1)
        return out;
    for (std::int32_t i = v.lbound(); i <= v.ubound(); ++i)
        out.push_back(v.at(i).isNull() ? std::string() : base::CStr(v.at(i)));
    return out;
}

} // namespace exim::detail
