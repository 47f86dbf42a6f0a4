// The saved properties of a control: named values in the order they were
// written, as a container's property bag or a control's property exchange
// keeps them. Reading a missing name gives the caller's default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace controls {

using PropValue = std::variant<std::int32_t, double, std::string>;

class PropertyBag {
public:
    // Writes or replaces name; a new name goes to the end.
    void write(const std::string& name, PropValue value)
    {
        for (auto& [n, v] : entries_)
            if (n == name) {
                v = std::move(value);
                return;
            }
        entries_.emplace_back(name, std::move(value));
    }
    bool contains(const std::string& name) const { return find(name) != nullptr; }
    const PropValue* find(const std::string& name) const
    {
        for (const auto& [n, v] : entries_)
            if (n == name)
                return &v;
        return nullptr;
    }
    // A value of another type than asked for reads as the default.
    std::int32_t readInt(const std::string& name, std::int32_t def) const
    {
        const PropValue* v = find(name);
        if (v && std::holds_alternative<std::int32_t>(*v))
            return std::get<std::int32_t>(*v);
        return def;
    }
    double readDouble(const std::string& name, double def) const
    {
        const PropValue* v = find(name);
        if (v && std::holds_alternative<double>(*v))
            return std::get<double>(*v);
        if (v && std::holds_alternative<std::int32_t>(*v))
            return std::get<std::int32_t>(*v);
        return def;
    }
    bool readBool(const std::string& name, bool def) const { return readInt(name, def ? 1 : 0) != 0; }
    std::string readString(const std::string& name, const std::string& def) const
    {
        const PropValue* v = find(name);
        if (v && std::holds_alternative<std::string>(*v))
            return std::get<std::string>(*v);
        return def;
    }
    // Names in writing order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto& e : entries_)
            n.push_back(e.first);
        return n;
    }
    const std::vector<std::pair<std::string, PropValue>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, PropValue>> entries_;
};

} // namespace controls
