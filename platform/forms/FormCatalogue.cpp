// The form catalogue: a list kept in registration order, names unique.
#include "platform/forms/FormCatalogue.h"

#include <algorithm>

namespace forms {

namespace {
std::vector<CatalogueEntry>& entries() {
    static std::vector<CatalogueEntry> list;
    return list;
}
} // namespace

void registerForm(CatalogueEntry entry) {
    auto& list = entries();
    auto same = std::find_if(list.begin(), list.end(), [&](const CatalogueEntry& e) { return e.name == entry.name; });
    if (same != list.end())
        *same = std::move(entry);
    else
        list.push_back(std::move(entry));
}

const std::vector<CatalogueEntry>& formCatalogue() { return entries(); }

void clearFormCatalogue() { entries().clear(); }

} // namespace forms
