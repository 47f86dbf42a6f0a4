// The fields object: variable table, predefined variables, inserting,
// refreshing and deleting the fields of the editor's control.
#include "textserver/TXFieldsCls.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/wordproc/TextControl.h"
#include "textserver/TextoraBas.h"

#include <limits>

namespace textserver {
namespace {

using base::Variant;
using core::TEXTORA_VAR;

// Decides what a field shows in the text: in variable mode the name of its variable, in content
// mode its value.
constexpr std::int32_t kFieldModeVariable = 1;
constexpr std::int32_t kFieldModeContent = 2;
constexpr std::int16_t kKeyDelete = 46;

// Control members by dispatch id.
enum : int {
    // These numbers are the control's own ids for its properties and methods. They are passed
    // straight to property, setProperty and invoke, so changing one addresses a different member.
    TX_TextAreaOption = 21,
    TX_SelLength = 30,
    TX_SelStart = 31,
    TX_CurrentField = 40,
    TX_FieldOption = 41,
    TX_FieldText = 43,
    TX_PageCount = 70,
    TX_FieldStart = 73,
    TX_FieldEnd = 74,
    TX_FieldInsert = 95,
    TX_FieldDelete = 96,
    TX_FieldKind = 124,
    TX_NextField = 125,
    TX_FieldData = 126,
    TX_FieldSettings = 136,
    TX_ActivatePart = 137,
    TX_PageNumberMode = 144,
    TX_UpdateLock = 150,
};

std::string decimal(long long n) { return std::to_string(n); }

// A decimal number of a field data part; anything else raises 13.
long long parseNumber(const std::string& s, long long lo, long long hi)
{
    const std::string t = base::Trim(s);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    // Nothing left after trimming or after the sign: an empty part or a lone "-" is no number.
    if (i == t.size())
        base::raiseError(13, "TXFieldsCls");
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            base::raiseError(13, "TXFieldsCls");
        v = v * 10 + (t[i] - '0');
        // Stops long inputs before the sum can overflow. One more than hi is let through because
        // the negative range reaches one further: for 16 bits "-32768" builds 32768 and passes,
        // while "32768" passes here and fails in the range check below.
        if (v > hi + 1)
            base::raiseError(6, "TXFieldsCls");
    }
    v = negative ? -v : v;
    if (v < lo || v > hi)
        base::raiseError(6, "TXFieldsCls");
    return v;
}

// Puts a backslash before the separator and before the backslash itself, so a|b\c becomes a\|b\\c.
// ParseFieldData undoes it.
std::string escaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '|' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

TEXTORA_VAR predefined(std::int16_t id, std::int32_t type, const char* name, const char* description)
{
    TEXTORA_VAR v;
    v.nId = id;
    v.nType = type;
    v.strVarName = name;
    v.strDescription = description;
    // All bits set, so validFor accepts the variable for any document type other than 0.
    v.lValidDocTypes = -1;
    return v;
}

// Document types are bits: a mask of 6 accepts type 4, a mask of 3 does not.
bool validFor(std::int32_t validTypes) { return (validTypes & Module().CurrentDoc.DocType) != 0; }

} // namespace

// Packs a record into the text that is kept with the field in the document. The order of the six
// parts must match ParseFieldData. Type 7, id 12, name Kunde, value A|B, no attributes and all
// document types give 7|12|Kunde|A\|B|0|-1. Blanks around name and value are cut, and the
// description is not stored.
std::string BuildFieldData(const TEXTORA_VAR& v)
{
    return decimal(v.nType) + "|" + decimal(v.nId) + "|" + escaped(base::Trim(v.strVarName)) + "|" +
           escaped(base::Trim(v.strValue)) + "|" + decimal(v.nAttribs) + "|" + decimal(v.lValidDocTypes);
}

TEXTORA_VAR ParseFieldData(const std::string& data)
{
    // Starts with one empty part, so that back() is valid from the first character on.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        // A backslash counts as an escape only before a separator or another backslash. Anywhere
        // else it is kept as an ordinary character.
        if (c == '\\' && i + 1 < data.size() && (data[i + 1] == '|' || data[i + 1] == '\\')) {
            parts.back() += data[++i];
        } else if (c == '|') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    // Fewer than six parts is an error; parts beyond the sixth are ignored.
    if (parts.size() < 6)
        throw base::RuntimeError(380, "Ungültige Felddaten: " + data, "TXFieldsCls");
    constexpr long long i32lo = std::numeric_limits<std::int32_t>::min();
    constexpr long long i32hi = std::numeric_limits<std::int32_t>::max();
    TEXTORA_VAR v;
    v.nType = static_cast<std::int32_t>(parseNumber(parts[0], i32lo, i32hi));
    // The id is checked against 16 bits before the cast, so a larger number raises an overflow and
    // does not turn into another variable's id.
    v.nId = static_cast<std::int16_t>(parseNumber(parts[1], -32768, 32767));
    v.strVarName = parts[2];
    v.strValue = parts[3];
    v.nAttribs = static_cast<std::int32_t>(parseNumber(parts[4], i32lo, i32hi));
    v.lValidDocTypes = static_cast<std::int32_t>(parseNumber(parts[5], i32lo, i32hi));
    return v;
}

TXFieldsCls::TXFieldsCls()
{
    // The predefined variables have negative ids and start without a value. Date, time and page
    // count get theirs when a field is inserted or refreshed.
    predef_[0] = predefined(-1, FT_CURPAGE, "{PAGE}", "Aktuelle Seite im Dokument");
    predef_[1] = predefined(-3, FT_DATE, "{DATE}", "Aktuelles Datum");
    predef_[2] = predefined(-2, FT_PAGENUMS, "{PAGECOUNT}", "Seitenzahl des gesamten Dokumentes");
    predef_[3] = predefined(-4, FT_TIME, "{TIME}", "Aktuelle Uhrzeit");
}

TXFieldsCls& Fields()
{
    // Created on the first call and shared from then on, so the variable table and the field mode
    // are the same for all callers.
    static TXFieldsCls fields;
    return fields;
}

void TXFieldsCls::SetTextControl(wordproc::TextControl* control)
{
    // Only the pointer is kept. The control must outlive its use here, or be replaced by null
    // before it goes away.
    tx_ = control;
}

void TXFieldsCls::ShowFieldsError(std::int32_t number, const std::string& description, const std::string& source)
{
    const lang::YQ4SpracheCls& s = lang::Sprache();
    const std::string text = s.ResS(24240) + "\r\n\r\n" + description + "\r\n\r\n" + s.ResS(17200) + ":" +
                             decimal(number) + "\r\n" + s.ResS(16775) + ":" + source;
    forms::MsgBox(text, forms::vbCritical | forms::vbSystemModal, "Textora");
}

std::string TXFieldsCls::today() const
{
    return base::Format(Variant::date(base::Date()), Module().DateFormat);
}

std::string TXFieldsCls::now() const
{
    return base::Format(Variant::date(base::Now()), Module().TimeFormat);
}

// Needs a control: the pointer is not checked here.
std::string TXFieldsCls::pageCountText() const
{
    return decimal(static_cast<long long>(tx_->property(TX_PageCount).numberValue()));
}

// Returns the id of the new field, 0 after a failure and -1 when the variable is not valid for the
// current document type. Errors are shown here and do not reach the caller.
std::int16_t TXFieldsCls::InsertField(std::int32_t nFieldType, std::int16_t nVarID, const std::string& strVarName,
                                      const std::string& strVarData, std::int32_t nVarAttribs,
                                      std::int32_t lValidDocTypes)
{
    try {
        TEXTORA_VAR rec;
        rec.nId = nVarID;
        rec.nType = nFieldType;
        rec.strVarName = strVarName;
        rec.strValue = strVarData;
        rec.nAttribs = nVarAttribs;
        rec.lValidDocTypes = lValidDocTypes;
        // Tested before the control is touched, and with the mask passed in, not with that of a
        // predefined variable found later.
        if (!validFor(lValidDocTypes))
            return -1;
        if (!tx_)
            base::raiseError(91, "TXFieldsCls");
        // For a predefined type the stored record replaces everything the caller passed, name and
        // attributes included. If it is not found, because predefined variables are switched off,
        // the caller's record is kept and only the value is set.
        auto predef = [&](std::int16_t id, std::string value, bool setValue) {
            TEXTORA_VAR found;
            if (FindVar(id, found))
                rec = found;
            if (setValue)
                rec.strValue = std::move(value);
        };
        switch (nFieldType) {
        // The current page gets no value, since it differs from page to page. The control shows it
        // through the page-number mode set below.
        case FT_CURPAGE: predef(-1, {}, false); break;
        case FT_DATE: predef(-3, today(), true); break;
        case FT_TIME: predef(-4, now(), true); break;
        case FT_PAGENUMS: predef(-2, pageCountText(), true); break;
        default: break;
        }
        std::string text;
        if (fieldMode_ == kFieldModeVariable) {
            text = rec.strVarName;
        } else {
            // A dynamically bound variable gets its value from the handler at this moment. The
            // field id passed is 0, because the field does not exist yet.
            if (rec.nType == FT_DATA && (nVarAttribs & core::VT_DYNAMIC_BINDING) && onUpdateVarValue)
                onUpdateVarValue(rec.nId, 0, rec.strValue);
            text = rec.strValue;
        }
        // Reduces the selection to the caret, so that no text is selected when the field goes in.
        tx_->setProperty(TX_SelLength, Variant(std::int32_t(0)));
        if (tx_->invoke(TX_FieldInsert, {Variant(text)}).numberValue() == 0)
            return 0;
        // After the insertion the new field is the current one, which is how its id is learned.
        const auto id = static_cast<std::int16_t>(tx_->property(TX_CurrentField).numberValue());
        tx_->setProperty(TX_FieldData, Variant(BuildFieldData(rec)), id);
        tx_->setProperty(TX_FieldKind, Variant(std::int16_t(17)), id);
        tx_->setProperty(TX_FieldOption, Variant(false));
        // Only in content mode; in variable mode the field shows its name. UpdateField switches
        // the same setting when the mode changes.
        if (rec.nType == FT_CURPAGE && fieldMode_ != kFieldModeVariable)
            tx_->setProperty(TX_PageNumberMode, Variant(std::int32_t(3)), id);
        return id;
    } catch (const base::RuntimeError& e) {
        ShowFieldsError(e.number(), e.description(), "TXFieldsCls::InsertField");
        return 0;
    }
}

void TXFieldsCls::SetInsertableVars(const VarArray& pVars, std::int16_t nNumVars)
{
    try {
        // A count of 0 or less leaves the present table alone. Emptying it takes
        // DeleteInsertableVars.
        if (nNumVars <= 0)
            return;
        // The count must match the entries in pVars, as GetInsertableVars reads that many from the
        // table.
        numVars_ = nNumVars;
        varsAllocated_ = nNumVars;
        vars_ = pVars;
    } catch (const base::RuntimeError& e) {
        ShowFieldsError(e.number(), e.description(), "TXFieldsCls::SetInsertableVars");
    }
}

std::int16_t TXFieldsCls::AddInsertableVar(const TEXTORA_VAR& pVar)
{
    try {
        // Space grows by 50 records at a time, so the table is not resized for each variable. The
        // 16-bit count allows growth only up to a size of 32717; beyond that an overflow is raised
        // before the addition.
        if (varsAllocated_ == numVars_) {
            if (varsAllocated_ > 32767 - 50)
                throw base::RuntimeError(6, "Überlauf", "TXFieldsCls");
            varsAllocated_ = static_cast<std::int16_t>(varsAllocated_ + 50);
            vars_.lower = 1;
            vars_.items.resize(static_cast<std::size_t>(varsAllocated_));
        }
        ++numVars_;
        // The vector counts from 0 whatever lower says, so the new count minus 1 is the index of
        // the record added.
        vars_.items[static_cast<std::size_t>(numVars_ - 1)] = pVar;
        return 1;
    } catch (const base::RuntimeError& e) {
        ShowFieldsError(e.number(), e.description(), "TXFieldsCls::AddInsertableVar");
        return 0;
    }
}

void TXFieldsCls::InsertableVarsFreeExtra()
{
    // Cuts the spare records once adding is finished: after 51 variables 100 are allocated and 51
    // remain. The next AddInsertableVar grows the table again.
    if (varsAllocated_ > numVars_) {
        vars_.items.resize(static_cast<std::size_t>(numVars_));
        varsAllocated_ = numVars_;
    }
}

std::int16_t TXFieldsCls::GetInsertableVars(VarArray& pVars)
{
    try {
        if (!predefinedEnabled_) {
            pVars = vars_;
            return numVars_;
        }
        // With predefined variables the result is the highest index of the array, which counts
        // from 0, and not the number of entries. Five own variables in an active header or footer
        // give 9 entries and the result 8; elsewhere the current page is left out, giving 8
        // entries and 7. Without predefined variables the result is the plain count.
        const std::int32_t n = numVars_ + (headerFooterActive_ != 0 ? 3 : 2);
        VarArray out;
        out.lower = 0;
        for (std::int16_t i = 0; i < numVars_; ++i)
            out.items.push_back(vars_.items[static_cast<std::size_t>(i)]);
        for (const TEXTORA_VAR& p : predef_)
            if (p.nType != FT_CURPAGE || headerFooterActive_ != 0)
                out.items.push_back(p);
        pVars = std::move(out);
        return static_cast<std::int16_t>(n);
    } catch (const base::RuntimeError& e) {
        ShowFieldsError(e.number(), e.description(), "TXFieldsCls::GetInsertableVars");
        return 0;
    }
}

void TXFieldsCls::DeleteInsertableVars()
{
    // Clears the own variables only; the predefined ones and their changed texts stay.
    vars_ = VarArray{};
    numVars_ = 0;
    varsAllocated_ = 0;
}

std::int16_t TXFieldsCls::FindVar(std::int16_t nId, TEXTORA_VAR& pVar)
{
    // The own table is searched first, so an own variable with the id -3 would hide the predefined
    // date. If nothing is found, pVar keeps its content.
    if (numVars_ > 0)
        for (const TEXTORA_VAR& v : vars_.items)
            if (v.nId == nId) {
                pVar = v;
                return 1;
            }
    if (predefinedEnabled_)
        for (const TEXTORA_VAR& v : predef_)
            if (v.nId == nId) {
                pVar = v;
                return 1;
            }
    return 0;
}

// Writes the record to every entry with its id, in the own table and among the predefined ones,
// even when the latter are switched off for searching. Returns false if no entry has the id.
bool TXFieldsCls::StoreVar(const TEXTORA_VAR& pVar)
{
    bool found = false;
    if (numVars_ > 0)
        for (TEXTORA_VAR& v : vars_.items)
            if (v.nId == pVar.nId) {
                v = pVar;
                found = true;
            }
    for (TEXTORA_VAR& v : predef_)
        if (v.nId == pVar.nId) {
            v = pVar;
            found = true;
        }
    return found;
}

void TXFieldsCls::DeleteSelectedFields(std::int32_t lSelStart, std::int32_t lSelLength, bool bPreserveText)
{
    deleteFieldsWithin(lSelStart, lSelLength, bPreserveText);
}

// Returns how many characters of text went with the fields, which OnTxKeyDown needs to reselect
// the rest. With the text preserved that is 0. After an error it returns what was removed up to
// then.
std::int32_t TXFieldsCls::deleteFieldsWithin(std::int32_t lSelStart, std::int32_t lSelLength, bool bPreserveText)
{
    std::int32_t removed = 0;
    try {
        if (lSelLength <= 0 || !tx_)
            return 0;
        // Added in 64 bits, because start plus length can exceed 32 bits; such a selection raises
        // an overflow.
        const long long end = static_cast<long long>(lSelStart) + lSelLength;
        if (end > std::numeric_limits<std::int32_t>::max())
            throw base::RuntimeError(6, "Überlauf", "TXFieldsCls");
        // The ids are collected first and deleted afterwards, since the search for the next field
        // starts from the id of the last one, which must still exist.
        std::vector<std::int16_t> inside;
        auto next = [&](std::int16_t id) {
            return static_cast<std::int16_t>(
                tx_->invoke(TX_NextField, {Variant(id), Variant(std::int16_t(0))}).numberValue());
        };
        for (std::int16_t id = next(0); id > 0; id = next(id)) {
            tx_->setProperty(TX_CurrentField, Variant(id));
            const auto s = static_cast<std::int32_t>(tx_->property(TX_FieldStart).numberValue());
            const auto e = static_cast<std::int32_t>(tx_->property(TX_FieldEnd).numberValue());
            // Only fields lying wholly inside count. In a selection from 10 to 20 a field from 12
            // to 20 is taken and one from 18 to 22 stays.
            if (s >= lSelStart && e <= end)
                inside.push_back(id);
        }
        for (std::int16_t id : inside) {
            tx_->setProperty(TX_CurrentField, Variant(id));
            // Read again just before deleting, as earlier deletions may have moved this field.
            const auto s = static_cast<std::int32_t>(tx_->property(TX_FieldStart).numberValue());
            const auto e = static_cast<std::int32_t>(tx_->property(TX_FieldEnd).numberValue());
            // The argument says whether the text goes too; with false the field is dissolved and
            // its text stays.
            tx_->invoke(TX_FieldDelete, {Variant(!bPreserveText)});
            if (!bPreserveText)
                removed += e - s;
        }
    } catch (const base::RuntimeError& e) {
        ShowFieldsError(e.number(), e.description(), "TXFieldsCls::DeleteSelectedFields");
    }
    return removed;
}

void TXFieldsCls::UpdateField(std::int16_t nTxFieldID, bool bReReadValues)
{
    try {
        if (nTxFieldID <= 0)
            return;
        tx_->setProperty(TX_CurrentField, Variant(nTxFieldID));
        TEXTORA_VAR rec = ParseFieldData(tx_->property(TX_FieldData, nTxFieldID).stringValue());
        TEXTORA_VAR found;
        // Only data fields are looked up again. The new record is also written back to the field,
        // so the data in the document matches the table. If the variable is gone, the field keeps
        // the record it carries.
        if (bReReadValues && rec.nType == FT_DATA && FindVar(rec.nId, found)) {
            tx_->setProperty(TX_FieldData, Variant(BuildFieldData(found)), nTxFieldID);
            rec = found;
        }
        bool refreshed = true;
        switch (rec.nType) {
        case FT_DATE: rec.strValue = today(); break;
        case FT_DATA:
            if (rec.nAttribs & core::VT_DYNAMIC_BINDING) {
                std::string value;
                // Without a handler the value stays empty, and in content mode the field is then
                // shown empty.
                if (onUpdateVarValue)
                    onUpdateVarValue(rec.nId, nTxFieldID, value);
                // The handler may have worked on the control, so the field is made current again
                // before its text is set.
                tx_->setProperty(TX_CurrentField, Variant(nTxFieldID));
                rec.strValue = value;
            }
            break;
        case FT_TIME: rec.strValue = now(); break;
        case FT_PAGENUMS: rec.strValue = pageCountText(); break;
        case FT_CURPAGE: break;
        // A field of a type not listed here keeps its text.
        default: refreshed = false; break;
        }
        if (refreshed) {
            const bool byName = fieldMode_ == kFieldModeVariable;
            // A current-page field shown by content has no value of its own:
            // the page-number mode lets the control show the page.
            if (rec.nType == FT_CURPAGE)
                tx_->setProperty(TX_PageNumberMode, Variant(std::int32_t(byName ? 0 : 3)), nTxFieldID);
            tx_->setProperty(TX_FieldText, Variant(byName ? rec.strVarName : rec.strValue));
        }
        // Leaves no field current, also for types that were not refreshed.
        tx_->setProperty(TX_CurrentField, Variant(std::int16_t(0)));
    } catch (const base::RuntimeError& e) {
        ShowFieldsError(e.number(), e.description(), "TXFieldsCls::UpdateField");
    }
}

void TXFieldsCls::updateAllOfActiveText(bool bReReadValues)
{
    auto next = [&](std::int16_t id) {
        return static_cast<std::int16_t>(
            tx_->invoke(TX_NextField, {Variant(id), Variant(std::int16_t(0))}).numberValue());
    };
    // Starts from 0 and ends when no further id comes. The walk goes by id, so it does not matter
    // that UpdateField resets the current field.
    for (std::int16_t id = next(0); id > 0; id = next(id))
        UpdateField(id, bReReadValues);
}

void TXFieldsCls::UpdateFields(bool bReReadValues)
{
    if (!tx_)
        return;
    // Remembers which part of the document is active, because the loop below activates others in
    // turn.
    const auto active = static_cast<std::int16_t>(headerFooterActive_);
    Variant settings = tx_->property(TX_FieldSettings);
    const Variant areaOption = tx_->property(TX_TextAreaOption);
    // Holds back redrawing while parts are switched and texts replaced. It is released after the
    // settings are restored, and one refresh follows.
    tx_->setProperty(TX_UpdateLock, Variant(true));
    for (std::int32_t part : {4, 1, 8, 2}) {
        // A result of 0 means the part could not be activated, and it is passed over. Otherwise
        // the update would run on whatever part is active.
        if (tx_->invoke(TX_ActivatePart, {Variant(part)}).numberValue() != 0) {
            updateAllOfActiveText(bReReadValues);
            tx_->setProperty(TX_SelLength, Variant(std::int32_t(0)));
        }
    }
    // Part 0 is updated without a test and after the others; then the part that was active at the
    // start comes back.
    tx_->invoke(TX_ActivatePart, {Variant(std::int32_t(0))});
    updateAllOfActiveText(bReReadValues);
    tx_->invoke(TX_ActivatePart, {Variant(std::int32_t(active))});
    // The bounds are checked first, so settings of another shape are written back unchanged.
    if (settings.isArray() && settings.lbound() <= 2 && settings.ubound() >= 2)
        settings.at(2) = Variant(std::int32_t(0));
    tx_->setProperty(TX_FieldSettings, settings);
    tx_->setProperty(TX_TextAreaOption, areaOption);
    tx_->setProperty(TX_UpdateLock, Variant(false));
    tx_->refresh();
}

void TXFieldsCls::setFieldMode(std::int32_t mode)
{
    // An unchanged mode returns early and spares the walk through all parts of the document.
    if (mode == fieldMode_)
        return;
    fieldMode_ = mode;
    // The new mode must already be set, as UpdateField reads it to choose between name and value.
    // Values are not read again from the table.
    UpdateFields(false);
}

std::int16_t TXFieldsCls::NumInsertableVars() const
{
    // Counts all four predefined variables, the current page too, even where GetInsertableVars
    // leaves it out.
    return static_cast<std::int16_t>(predefinedEnabled_ ? numVars_ + 4 : numVars_);
}

std::int16_t TXFieldsCls::toId(std::int32_t id)
{
    // Raises an overflow where a plain cast would wrap: 40000 would become -25536 and could hit a
    // different variable.
    if (id < -32768 || id > 32767)
        throw base::RuntimeError(6, "Überlauf", "TextoraCls");
    return static_cast<std::int16_t>(id);
}

template <class F>
void TXFieldsCls::letVar(std::int32_t id, F change)
{
    // The change is made on a copy, which StoreVar then writes back. An unknown id is ignored
    // without a message, but an id beyond 16 bits raises an error that reaches the caller.
    TEXTORA_VAR v;
    if (!FindVar(toId(id), v))
        return;
    change(v);
    StoreVar(v);
}

std::string TXFieldsCls::VarName(std::int32_t id)
{
    TEXTORA_VAR v;
    // An unknown id gives an empty text, the same as a variable without a name.
    return FindVar(toId(id), v) ? v.strVarName : std::string();
}

void TXFieldsCls::setVarName(std::int32_t id, const std::string& s)
{
    letVar(id, [&](TEXTORA_VAR& v) { v.strVarName = s; });
}

std::string TXFieldsCls::VarDescription(std::int32_t id)
{
    TEXTORA_VAR v;
    return FindVar(toId(id), v) ? v.strDescription : std::string();
}

void TXFieldsCls::setVarDescription(std::int32_t id, const std::string& s)
{
    letVar(id, [&](TEXTORA_VAR& v) { v.strDescription = s; });
}

std::string TXFieldsCls::VarValue(std::int32_t id)
{
    TEXTORA_VAR v;
    return FindVar(toId(id), v) ? v.strValue : std::string();
}

void TXFieldsCls::setVarValue(std::int32_t id, const std::string& s)
{
    letVar(id, [&](TEXTORA_VAR& v) { v.strValue = s; });
}

std::int32_t TXFieldsCls::VarValidDocTypes(std::int32_t id)
{
    TEXTORA_VAR v;
    // An unknown id gives 0, a mask that no document type passes.
    return FindVar(toId(id), v) ? v.lValidDocTypes : 0;
}

void TXFieldsCls::setVarValidDocTypes(std::int32_t id, std::int32_t n)
{
    letVar(id, [&](TEXTORA_VAR& v) { v.lValidDocTypes = n; });
}

void TXFieldsCls::TranslateIntFieldDescriptions()
{
    const lang::YQ4SpracheCls& s = lang::Sprache();
    // Replaces the texts set in the constructor. The setter looks the variable up with FindVar, so
    // nothing changes while predefined variables are switched off.
    setVarDescription(-1, s.ResS(24275));
    setVarDescription(-3, s.ResS(24280));
    setVarDescription(-2, s.ResS(24285));
    setVarDescription(-4, s.ResS(24290));
}

void TXFieldsCls::OnTxFieldEvent(std::int16_t nTxFieldID)
{
    if (!tx_)
        return;
    const std::string data = tx_->property(TX_FieldData, nTxFieldID).stringValue();
    if (!base::Trim(data).empty()) {
        const TEXTORA_VAR rec = ParseFieldData(data);
        // The field's own stored mask decides, not the one in the variable table.
        if (validFor(rec.lValidDocTypes)) {
            UpdateField(nTxFieldID, true);
            return;
        }
        lang::Sprache().MyMsgBox(780, 24295, 4160, Variant(rec.strVarName));
        tx_->setProperty(TX_CurrentField, Variant(nTxFieldID));
        // The field is not valid in this document: it gets its value or name as text and is then
        // dissolved without deleting that text, so plain text remains.
        tx_->setProperty(TX_FieldText, Variant(fieldMode_ == kFieldModeContent ? rec.strValue : rec.strVarName));
        tx_->invoke(TX_FieldDelete, {Variant(false)});
        return;
    }
    // A field without data has no variable to name, so the message shows its current text, and
    // that text stays when the field is dissolved.
    tx_->setProperty(TX_CurrentField, Variant(nTxFieldID));
    lang::Sprache().MyMsgBox(780, 24295, 4160, tx_->property(TX_FieldText));
    tx_->invoke(TX_FieldDelete, {Variant(false)});
}

void TXFieldsCls::OnTxKeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode != kKeyDelete || !tx_)
        return;
    const auto start = static_cast<std::int32_t>(tx_->property(TX_SelStart).numberValue());
    const auto length = static_cast<std::int32_t>(tx_->property(TX_SelLength).numberValue());
    // The fields go here, text included. Fields that lie only partly in the selection are left to
    // the key itself.
    const std::int32_t removed = deleteFieldsWithin(start, length, false);
    if (removed <= 0)
        return;
    // Deleting a field leaves the caret where it stood: the text of the
    // selection around the fields is selected again, so that the key takes
    // it too, and a selection of fields alone is done with.
    if (removed >= length) {
        KeyCode = 0;
        return;
    }
    tx_->setProperty(TX_SelStart, Variant(start));
    // With 10 characters selected from position 5 and 4 of them removed with fields, the remaining
    // 6 are selected from 5 again.
    tx_->setProperty(TX_SelLength, Variant(length - removed));
}

} // namespace textserver
