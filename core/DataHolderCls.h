// DataHolderCls: a growable, 1-based list of entries, each with four named
// fields (position number, text, record kind, level) and UpperBoundValues
// free values. Directory listings collect file names in it; the document
// manager keeps its favourites in one (two values per entry).
//
// Invariants: 0 <= UpperBound() <= capacity(); capacity() is a multiple of
// the growth step 50; every entry has exactly UpperBoundValues() values,
// because that number changes only while the list is empty. A raised error
// leaves the list unchanged.
#pragma once

#include "platform/base/Variant.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

class DataHolderCls {
public:
    // The interface id under which the class is registered for automation.
    static constexpr const char* IID = "{75DFD833-6192-4981-8F7D-8B64CCA08341}";
    // Entries the store grows by when it is full.
    static constexpr int32_t GrowthStep = 50;

    // Empty, capacity 0, 5 values per entry.
    DataHolderCls();

    // Appends an entry with the four fields and UpperBoundValues() Empty
    // values; returns its index (the new count).
    int32_t Add(const std::string& PosNumber, const std::string& Text, const std::string& Satzart,
                int16_t Stufe);
    // Drops every entry; count and capacity become 0, UpperBoundValues stays.
    void RemoveAll();
    // Removes entry lIndex, the later ones move up; the capacity stays. An
    // index outside 1..UpperBound() changes nothing and raises nothing.
    void RemoveAt(int32_t lIndex);
    // Exchanges two entries with all their fields and values: true. False,
    // and nothing changes, when an index is outside 1..UpperBound() or both
    // are equal.
    bool SwapElements(int32_t lIndex1, int32_t lIndex2);

    // The count of entries.
    int32_t UpperBound() const { return count_; }
    // Values per entry. Writing: error 5 while entries exist, error 9 for a
    // value below 1.
    int32_t UpperBoundValues() const { return valuesPerEntry_; }
    void UpperBoundValues(int32_t lValue);

    // The fields of entry lIndex (1..UpperBound(), else error 9).
    const std::string& PosNumber(int32_t lIndex) const;
    void PosNumber(int32_t lIndex, const std::string& sValue);
    const std::string& Text(int32_t lIndex) const;
    void Text(int32_t lIndex, const std::string& sValue);
    const std::string& Satzart(int32_t lIndex) const;
    void Satzart(int32_t lIndex, const std::string& sValue);
    int16_t Stufe(int32_t lIndex) const;
    void Stufe(int32_t lIndex, int16_t nValue);
    // Value ValueIndex (1..UpperBoundValues(), else error 9) of entry lIndex;
    // writing stores a copy.
    const base::Variant& value(int32_t lIndex, int32_t ValueIndex) const;
    void value(int32_t lIndex, int32_t ValueIndex, const base::Variant& v);

    // Entries the store holds room for (diagnostics and tests).
    std::size_t capacity() const { return store_.size(); }

private:
    struct Entry {
        std::string Satzart;               // record kind (free text)
        int16_t Stufe = 0;                 // level
        std::string PosNumber;             // position number
        std::string Text;
        std::vector<base::Variant> values; // values[0] is value 1
    };

    Entry& entry(int32_t lIndex);
    const Entry& entry(int32_t lIndex) const;

    std::vector<Entry> store_;   // capacity() slots; 0..count_-1 in use
    int32_t count_ = 0;
    int32_t valuesPerEntry_ = 5;
};

} // namespace core
