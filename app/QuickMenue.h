// QuickMenüCls: the quick menu's fixed groups and items and the panel
// settings, kept under the subkey QMenü of the program key. Creation reads
// the four settings, CreateArrays the tables and the items' shown choices;
// destruction writes the four settings back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

class QuickMenüCls {
public:
    QuickMenüCls();
    ~QuickMenüCls();
    QuickMenüCls(const QuickMenüCls&) = delete;
    QuickMenüCls& operator=(const QuickMenüCls&) = delete;

    int16_t QMShow = -1;
    int16_t QMOnTop = -1;
    int16_t QMLProj = -1;
    std::string QMHGGrafik;

    void CreateArrays();
    int16_t GetQMParentCounter() const;
    // Row 1..3; other rows leave the outputs unchanged.
    void GetQMParentArray(int16_t index, std::string& key, std::string& caption) const;
    int16_t GetQMChildCounter(const std::string& groupKey) const;
    // Nothing written for an unknown group or row.
    void GetQMChildArray(int16_t index, const std::string& groupKey, std::string& key, std::string& caption,
                         std::string& id, bool& shown) const;
    // Stores one item's shown choice ("-1" or "0").
    void PutRegValues(const std::string& name, const std::string& value);

private:
    struct Item {
        std::string key, caption, id;
        bool shown = true;
    };
    struct Group {
        std::string key, caption;
        std::vector<Item> items;
    };
    bool GetRegValue(const std::string& name) const;
    std::string pfad_;
    std::vector<Group> groups_;
};

} // namespace app
