// DataHolderCls: entries live in a store that grows by 50 slots when full;
// slots beyond the count are unused.
#include "core/DataHolderCls.h"

#include "platform/base/Error.h"

#include <utility>

namespace core {

DataHolderCls::DataHolderCls() = default;

int32_t DataHolderCls::Add(const std::string& PosNumber, const std::string& Text,
                           const std::string& Satzart, int16_t Stufe)
{
    // The store is full when the count equals its size, which also holds for the empty list (0 ==
    // 0), so the first entry makes 50 slots. The 51st makes 100, lands in slot 50 and gets index
    // 51.
    if (static_cast<std::size_t>(count_) == store_.size()) store_.resize(store_.size() + GrowthStep);
    Entry& e = store_[static_cast<std::size_t>(count_)];
    e.PosNumber = PosNumber;
    e.Text = Text;
    e.Satzart = Satzart;
    e.Stufe = Stufe;
    // A slot fresh from the resize has no values yet. They are sized here to the current number
    // per entry, which value() relies on.
    e.values.assign(static_cast<std::size_t>(valuesPerEntry_), base::Variant());
    return ++count_;
}

void DataHolderCls::RemoveAll()
{
    store_.clear();
    store_.shrink_to_fit();
    count_ = 0;
}

void DataHolderCls::RemoveAt(int32_t lIndex)
{
    if (lIndex < 1 || lIndex > count_) return;
    // As large as the old store, so the capacity stays, and the slots behind the last entry are
    // blank. With three entries and lIndex 2, entries 1 and 3 go to slots 0 and 1.
    std::vector<Entry> fresh(store_.size());
    std::size_t to = 0;
    for (int32_t i = 1; i <= count_; ++i)
        if (i != lIndex) fresh[to++] = std::move(store_[static_cast<std::size_t>(i - 1)]);
    store_ = std::move(fresh);
    --count_;
}

bool DataHolderCls::SwapElements(int32_t lIndex1, int32_t lIndex2)
{
    if (lIndex1 < 1 || lIndex1 > count_ || lIndex2 < 1 || lIndex2 > count_ || lIndex1 == lIndex2)
        return false;
    std::swap(store_[static_cast<std::size_t>(lIndex1 - 1)], store_[static_cast<std::size_t>(lIndex2 - 1)]);
    return true;
}

void DataHolderCls::UpperBoundValues(int32_t lValue)
{
    // Entries get their values in Add and are not resized later. A larger number set while some
    // exist would let value() index past the end of their vectors.
    if (count_ > 0) base::raiseError(5, "DataHolderCls.UpperBoundValues: Liste nicht leer");
    if (lValue < 1) base::raiseError(9, "DataHolderCls.UpperBoundValues " + std::to_string(lValue));
    valuesPerEntry_ = lValue;
}

DataHolderCls::Entry& DataHolderCls::entry(int32_t lIndex)
{
    // Checked against the count, not the store size: with 3 entries in 50 slots, index 4 raises 9
    // though a slot exists.
    if (lIndex < 1 || lIndex > count_) base::raiseError(9, "DataHolderCls " + std::to_string(lIndex));
    return store_[static_cast<std::size_t>(lIndex - 1)];
}

const DataHolderCls::Entry& DataHolderCls::entry(int32_t lIndex) const
{
    // The cast holds only as long as the other overload changes nothing itself.
    return const_cast<DataHolderCls*>(this)->entry(lIndex);
}

// The string getters return references into the store; an Add that grows it, RemoveAt or RemoveAll
// invalidates them.
const std::string& DataHolderCls::PosNumber(int32_t lIndex) const { return entry(lIndex).PosNumber; }
void DataHolderCls::PosNumber(int32_t lIndex, const std::string& sValue) { entry(lIndex).PosNumber = sValue; }
const std::string& DataHolderCls::Text(int32_t lIndex) const { return entry(lIndex).Text; }
void DataHolderCls::Text(int32_t lIndex, const std::string& sValue) { entry(lIndex).Text = sValue; }
const std::string& DataHolderCls::Satzart(int32_t lIndex) const { return entry(lIndex).Satzart; }
void DataHolderCls::Satzart(int32_t lIndex, const std::string& sValue) { entry(lIndex).Satzart = sValue; }
int16_t DataHolderCls::Stufe(int32_t lIndex) const { return entry(lIndex).Stufe; }
void DataHolderCls::Stufe(int32_t lIndex, int16_t nValue) { entry(lIndex).Stufe = nValue; }

const base::Variant& DataHolderCls::value(int32_t lIndex, int32_t ValueIndex) const
{
    const Entry& e = entry(lIndex);
    if (ValueIndex < 1 || ValueIndex > valuesPerEntry_)
        base::raiseError(9, "DataHolderCls.value " + std::to_string(ValueIndex));
    return e.values[static_cast<std::size_t>(ValueIndex - 1)];
}

void DataHolderCls::value(int32_t lIndex, int32_t ValueIndex, const base::Variant& v)
{
    Entry& e = entry(lIndex);
    if (ValueIndex < 1 || ValueIndex > valuesPerEntry_)
        base::raiseError(9, "DataHolderCls.value " + std::to_string(ValueIndex));
    e.values[static_cast<std::size_t>(ValueIndex - 1)] = v;
}

} // namespace core
