// The server's dispatch of TextoraCls members and its event raisers.
#include "textserver/TextoraCls.h"

#include "textdoc/cCompoundFile.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/files/FileHandle.h"
#include "platform/forms/PrintSettingsBag.h"
#include "platform/forms/Runtime.h"
#include "platform/wordproc/TextControl.h"
#include "textserver/TXDocPropertiesFrm.h"
#include "textserver/TXFieldsCls.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraSlots.h"

#include <filesystem>
#include <optional>
#include <fstream>
#include <span>

namespace textserver {
namespace {

// Dispatch ids by member (and _Get / _Let for properties).
enum Slot : std::int32_t {
    // The numbers must agree with the positions in the slot table: dispatch() casts SlotInfo::pos
    // to this enum, and S_Show passes S_SetLanguage to slotInfo(). A new member needs the same
    // number in both places. Numbering starts at 1 because idOfName takes 0 as "not found".
    S_Show = 1,
    S_NewDoc = 2,
    S_SetInsertableVars = 3,
    S_AddInsertableVar = 4,
    S_InsertableVarsFreeExtra = 5,
    S_DeleteInsertableVars = 6,
    S_GetDocument = 7,
    S_SetDocument = 8,
    S_SaveDocument = 9,
    S_LoadDocument = 10,
    S_GetFileDialogFilters = 11,
    S_GetDocProperties = 12,
    S_SetLanguage = 13,
    S_InitLangResArrays = 14,
    S_InsertField = 15,
    S_Find = 16,
    S_Refresh = 17,
    S_BringToTop = 18,
    S_Quit = 19,
    S_SelectHeadersAndFooters = 20,
    S_UpdateFieldValues = 21,
    S_LoadFromMemory = 22,
    S_SaveToMemory = 23,
    S_IsValidTextoraFile = 24,
    S_ShowDocPropertiesDlg = 25,
    S_PrintDoc = 26,
    S_PrintPages = 27,
    S_GetTmpTxControl = 28,
    S_TableInsert = 29,
    S_TableDelete = 30,
    S_PrintSerialLetters = 31,
    S_ApplyLabelPageSettings = 32,
    S_SetSerialLetterDataSource = 33,
    S_GetSerialLetterDataSource = 34,
    S_ReplaceText = 35,
    S_SetHelpFile = 36,
    S_SerialReplacement = 37,
    S_UserMethod = 38,
    // Properties use one number for reading and one for writing. The order within a pair differs,
    // for example PageHeight has Get before Let and FieldMode has Let before Get, so one number
    // cannot be worked out from the other.
    S_PageHeight_Get = 39,
    S_PageHeight_Let = 40,
    S_PageWidth_Get = 41,
    S_PageWidth_Let = 42,
    S_DocViewMode_Get = 43,
    S_DocViewMode_Let = 44,
    S_FieldMode_Let = 45,
    S_FieldMode_Get = 46,
    S_FieldModeEnabled_Let = 47,
    S_FieldModeEnabled_Get = 48,
    S_PredefinedVarsEnabled_Let = 49,
    S_PredefinedVarsEnabled_Get = 50,
    S_VarName_Let = 51,
    S_VarName_Get = 52,
    S_VarDescription_Let = 53,
    S_VarDescription_Get = 54,
    S_VarValue_Let = 55,
    S_VarValue_Get = 56,
    S_VarValidDocTypes_Let = 57,
    S_VarValidDocTypes_Get = 58,
    S_User_Let = 59,
    S_User_Get = 60,
    S_SaveMode_Let = 61,
    S_SaveMode_Get = 62,
    S_Modified_Get = 63,
    S_Modified_Let = 64,
    S_DefaultDir_Let = 65,
    S_DefaultDir_Get = 66,
    S_DefaultStoreFormat_Let = 67,
    S_DefaultStoreFormat_Get = 68,
    S_InvisibleMenus_Let = 69,
    S_InvisibleMenus_Get = 70,
    S_DocType_Let = 71,
    S_DocType_Get = 72,
    S_DocTypeDesc_Let = 73,
    S_DocTypeDesc_Get = 74,
    S_TemplateFile_Let = 75,
    S_TemplateFile_Get = 76,
    S_SelRTFText_Let = 77,
    S_SelRTFText_Get = 78,
    S_SelText_Let = 79,
    S_SelText_Get = 80,
    S_Text_Let = 81,
    S_Text_Get = 82,
    S_SelStart_Let = 83,
    S_SelStart_Get = 84,
    S_SelLength_Let = 85,
    S_SelLength_Get = 86,
    S_LockWindowUpdate_Let = 87,
    S_LockWindowUpdate_Get = 88,
    S_UseDocTemplate_Let = 89,
    S_UseDocTemplate_Get = 90,
    S_Visible_Let = 91,
    S_Visible_Get = 92,
    S_PageMarginLeft_Let = 93,
    S_PageMarginLeft_Get = 94,
    S_PageMarginTop_Let = 95,
    S_PageMarginTop_Get = 96,
    S_PageMarginRight_Let = 97,
    S_PageMarginRight_Get = 98,
    S_PageMarginBottom_Let = 99,
    S_PageMarginBottom_Get = 100,
    S_PageMarginHeader_Let = 101,
    S_PageMarginHeader_Get = 102,
    S_PageMarginFooter_Let = 103,
    S_PageMarginFooter_Get = 104,
    S_PageMarginHeaderFirstPage_Let = 105,
    S_PageMarginHeaderFirstPage_Get = 106,
    S_PageMarginFooterFirstPage_Let = 107,
    S_PageMarginFooterFirstPage_Get = 108,
    S_HFFirstPageDifferent_Let = 109,
    S_HFFirstPageDifferent_Get = 110,
    S_DocTitle_Let = 111,
    S_DocTitle_Get = 112,
    S_DocTheme_Let = 113,
    S_DocTheme_Get = 114,
    S_DocAuthor_Let = 115,
    S_DocAuthor_Get = 116,
    S_DocManager_Let = 117,
    S_DocManager_Get = 118,
    S_DocCompany_Let = 119,
    S_DocCompany_Get = 120,
    S_DocCategory_Let = 121,
    S_DocCategory_Get = 122,
    S_DocKeyWords_Let = 123,
    S_DocKeyWords_Get = 124,
    S_DocComment_Let = 125,
    S_DocComment_Get = 126,
    S_DocReadOnly_Let = 127,
    S_DocReadOnly_Get = 128,
    S_TextColor_Let = 129,
    S_TextColor_Get = 130,
    S_AppName_Let = 131,
    S_AppName_Get = 132,
    S_DocStoreName_Let = 133,
    S_DocStoreName_Get = 134,
    S_DocStoreFormat_Let = 135,
    S_DocStoreFormat_Get = 136,
    S_PageCount_Get = 137,
    S_FieldStart_Get = 138,
    S_FieldEnd_Get = 139,
    S_TableCellText_Let = 140,
    S_TableCellText_Get = 141,
    S_TableCellAttribute_Let = 142,
    S_TableCellAttribute_Get = 143,
    S_Alignment_Let = 144,
    S_Alignment_Get = 145,
    S_TableCellStart_Get = 146,
    S_TableCellLength_Get = 147,
    S_FormatSelection_Let = 148,
    S_FormatSelection_Get = 149,
    S_FileFilterText_Let = 150,
    S_FileFilterText_Get = 151,
    S_FileFilterExtension_Let = 152,
    S_FileFilterExtension_Get = 153,
    S_FileFilterEnabled_Let = 154,
    S_FileFilterEnabled_Get = 155,
    S_FileFilterStoreFormat_Let = 156,
    S_FileFilterStoreFormat_Get = 157,
    S_FontName_Let = 158,
    S_FontName_Get = 159,
    S_FontSize_Let = 160,
    S_FontSize_Get = 161,
    S_FontBold_Let = 162,
    S_FontBold_Get = 163,
    S_FontItalic_Let = 164,
    S_FontItalic_Get = 165,
    S_FontUnderline_Let = 166,
    S_FontUnderline_Get = 167,
    S_FontUnderlineStyle_Let = 168,
    S_FontUnderlineStyle_Get = 169,
    S_FontStrikethru_Let = 170,
    S_FontStrikethru_Get = 171,
    S_Zoom_Let = 172,
    S_Zoom_Get = 173,
    S_AdrMatchEnabled_Let = 174,
    S_AdrMatchEnabled_Get = 175,
    S_AdrMatch_Let = 176,
    S_AdrMatch_Get = 177,
    S_hwnd_Get = 178,
    S_AutoReplaceFieldsOnPrinting_Let = 179,
    S_AutoReplaceFieldsOnPrinting_Get = 180,
    S_ShowSaveChangesMsg_Let = 181,
    S_ShowSaveChangesMsg_Get = 182,
    S_UserProperty_Let = 183,
    S_UserProperty_Get = 184,
};

using base::Variant;
using com::Value;

// These short helpers read argument i converted to the type a member needs. A conversion that
// fails raises a run-time error, which reaches the client unless the case in dispatch() catches
// it.
std::int32_t L(const com::Args& a, std::size_t i) { return base::CLng(a.at(i).value.variant); }
std::int16_t I(const com::Args& a, std::size_t i) { return base::CInt(a.at(i).value.variant); }
bool B(const com::Args& a, std::size_t i) { return base::CBool(a.at(i).value.variant); }
std::string S(const com::Args& a, std::size_t i) { return base::CStr(a.at(i).value.variant); }
// Byte arrays are taken over one character per byte, with no code-page conversion, so binary
// document data stays intact. Other values go through the usual text conversion.
std::string bytesText(const com::Value& v)
{
    if (v.kind == Value::Kind::Bytes)
        return std::string(v.bytes.begin(), v.bytes.end());
    return base::CStr(v.variant);
}

// The answer helpers fix the variant type the client receives: V gives a 32-bit number and V16 a
// 16-bit one. Changing the helper in a case changes the type the client sees.
Value V(std::int32_t n) { return Value(Variant(n)); }
Value V16(std::int16_t n) { return Value(Variant(n)); }
Value VB(bool b) { return Value(Variant(b)); }
Value VS(std::string s) { return Value(Variant(std::move(s))); }

// Ends dispatch() for a slot that has no case in the switch. The client gets the same error number
// as for an unknown id, with the slot's name as source.
[[noreturn]] void notBuilt(const SlotInfo& slot)
{
    throw base::RuntimeError(com::errNoSuchMember, "Objekt unterstützt diese Eigenschaft oder Methode nicht",
                             std::string(slot.name));
}

// Goes through Editor(), which hands out a reference, whereas LoadedEditor() gives a pointer that
// may be null. Cases that must cope without an editor test the pointer or EditorInitialised before
// they use this shortcut.
wordproc::TextControl& tx() { return Editor().TXTextControl; }

// A variable record travels as an array of its seven fields in record
// order (nId, nType, nAttribs, name, description, value, valid types);
// an array of records as an array of such arrays with the records' bounds.
core::TEXTORA_VAR varFromVariant(const Variant& a)
{
    // Seven fields need a distance of at least 6 between the bounds. Anything shorter, or no array
    // at all, is a type mismatch (13); elements after the seventh are ignored.
    if (!a.isArray() || a.ubound() - a.lbound() < 6)
        base::raiseError(13, "TextoraCls");
    // Fields are addressed from the lower bound, so arrays starting at 0 and at 1 both work: with
    // lower bound 1 the name is element 4, with 0 it is element 3.
    const std::int32_t l = a.lbound();
    core::TEXTORA_VAR v;
    v.nId = base::CInt(a.at(l));
    v.nType = base::CLng(a.at(l + 1));
    v.nAttribs = base::CLng(a.at(l + 2));
    v.strVarName = base::CStr(a.at(l + 3));
    v.strDescription = base::CStr(a.at(l + 4));
    v.strValue = base::CStr(a.at(l + 5));
    v.lValidDocTypes = base::CLng(a.at(l + 6));
    return v;
}

VarArray varsFromVariant(const Variant& a)
{
    VarArray out;
    if (!a.isArray())
        base::raiseError(13, "TextoraCls");
    // An empty array is a valid list without records and gives an empty result; its bounds are not
    // read.
    if (a.elementCount() == 0)
        return out;
    // The client's lower bound is kept beside the items, because the items themselves are counted
    // from 0.
    out.lower = a.lbound();
    // One malformed record raises the error and ends the conversion. The fields object is then not
    // called at all, so its variables are not half replaced.
    for (std::int32_t i = a.lbound(); i <= a.ubound(); ++i)
        out.items.push_back(varFromVariant(a.at(i)));
    return out;
}


// The lets of page size and margins: refused values raise Error 380 and
// keep the stored value.
void setLength(std::int32_t& field, std::int32_t value, bool positive, const char* description)
{
    // With positive set, 0 is refused as well, as a page needs a height and a width; margins
    // accept 0. So 0 is refused for PageWidth but stored for PageMarginLeft, and -1 is refused for
    // both.
    if (positive ? value <= 0 : value < 0) {
        Module().ServerObject->RaiseError(380, "TextoraCls", description);
        return;
    }
    field = value;
}

constexpr const char* kBadValue = "Ungültiger Eigenschaftswert";

std::string trimmed(const std::string& s) { return base::Trim(s); }

// Gives null for an index outside 1 to 7. The FileFilter members build on this: writing to such a
// row does nothing and reading it answers an empty text.
FileTypeEntry* fileType(std::int16_t index)
{
    if (index < 1 || index > 7)
        return nullptr;
    return &Module().FileTypes[static_cast<std::size_t>(index)];
}

// Builds pairs of text and pattern joined by "|", as file dialogs expect them. With rows 1 and 6
// enabled at their start values the result is "Zelm Textdokument|*.ztd|Nur Text (*.txt)|*.txt" and
// numFilters is 2.
std::string CreateFileDialogFilter(std::int32_t& numFilters)
{
    std::string out;
    numFilters = 0;
    for (int i = 1; i <= 7; ++i) {
        const FileTypeEntry& e = Module().FileTypes[static_cast<std::size_t>(i)];
        if (!base::CBool(Variant(e.Enabled)))
            continue;
        // The separator goes in front of a later entry, so disabled rows leave no empty pair and
        // the text does not end with "|".
        if (!out.empty())
            out += "|";
        // The extension brings its own dot, so "*" and ".doc" give "*.doc". A row whose extension
        // was emptied gives the pattern "*".
        out += e.Text + "|*" + e.Extension;
        ++numFilters;
    }
    return out;
}

// The property names are what a client uses to read the bag, so renaming one breaks its readers.
// The document type, its description, the template, the password field, the address match and the
// read-only mark are not put in.
forms::PrintSettingsBag docPropertiesBag(const DocSettings& d)
{
    forms::PrintSettingsBag bag;
    bag.WriteProperty("Version", Variant(std::int16_t{1}));
    bag.WriteProperty("MarginLeft", Variant(d.MarginLeft));
    bag.WriteProperty("MarginTop", Variant(d.MarginTop));
    bag.WriteProperty("MarginRight", Variant(d.MarginRight));
    bag.WriteProperty("MarginBottom", Variant(d.MarginBottom));
    bag.WriteProperty("PageHeight", Variant(d.PageHeight));
    bag.WriteProperty("PageWidth", Variant(d.PageWidth));
    bag.WriteProperty("MarginHeader", Variant(d.MarginHeader));
    bag.WriteProperty("MarginFooter", Variant(d.MarginFooter));
    bag.WriteProperty("MarginHeaderFirstPage", Variant(d.MarginHeaderFirstPage));
    bag.WriteProperty("MarginFooterFirstPage", Variant(d.MarginFooterFirstPage));
    bag.WriteProperty("Orientation", Variant(d.Orientation));
    bag.WriteProperty("HFFirstPageDifferent", Variant(d.HFFirstPageDifferent));
    bag.WriteProperty("DocViewMode", Variant(d.DocViewMode));
    bag.WriteProperty("Zoom", Variant(d.Zoom));
    bag.WriteProperty("FieldMode", Variant(d.FieldMode));
    bag.WriteProperty("DocTitle", Variant(d.DocTitle));
    bag.WriteProperty("DocTheme", Variant(d.DocTheme));
    bag.WriteProperty("DocAuthor", Variant(d.DocAuthor));
    bag.WriteProperty("DocManager", Variant(d.DocManager));
    bag.WriteProperty("DocCompany", Variant(d.DocCompany));
    bag.WriteProperty("DocCategory", Variant(d.DocCategory));
    bag.WriteProperty("DocKeyWords", Variant(d.DocKeyWords));
    bag.WriteProperty("DocComment", Variant(d.DocComment));
    bag.WriteProperty("DocLastSavedFrom", Variant(d.DocLastSavedFrom));
    // The four date-times travel as finished texts, not as dates. One that is not set arrives as
    // an empty text.
    bag.WriteProperty("DocCreatedDateTime", Variant(TextoraBas::FormatDocDateTime(d.DocCreated)));
    bag.WriteProperty("DocLastEditDateTime", Variant(TextoraBas::FormatDocDateTime(d.DocLastEdit)));
    bag.WriteProperty("DocOpenedDateTime", Variant(TextoraBas::FormatDocDateTime(d.DocOpened)));
    bag.WriteProperty("DocPrintedDateTime", Variant(TextoraBas::FormatDocDateTime(d.DocPrinted)));
    bag.WriteProperty("DocEditTime", Variant(d.DocEditTime));
    return bag;
}

// Must be the same text that InitDocHeader writes into the container header.
constexpr const char kMarker[] = "TEXTORA__DOC";

// Fewer than 12 bytes cannot hold the marker, and the length is tested before the bytes are read.
// A short or empty file is therefore simply not a document.
bool hasMarker(const std::uint8_t* bytes, std::size_t n)
{
    return n >= 12 && base::fromAnsi(std::string(reinterpret_cast<const char*>(bytes), 12)) == kMarker;
}

// True for a raw container, and for an own document file: a compound file
// whose stream "DataBlock" holds the container.
bool IsValidTextoraFile(const std::string& path)
{
    try {
        // The signature decides the way of reading: in a compound file the marker stands at the
        // start of a stream, not at the start of the file.
        if (cfb::hasCompoundSignature(path)) {
            const cfb::CompoundReader file(path);
            // A compound file of another program is an ordinary "no" and shows no error box.
            if (!file.hasStream("DataBlock"))
                return false;
            std::uint8_t head[12];
            const std::size_t n = file.openStream("DataBlock").read(0, head);
            return hasMarker(head, n);
        }
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened is reported as error 53, which the handler below turns into
        // an error box and the answer false.
        if (!in)
            throw base::RuntimeError(53, {}, path);
        char buf[12] = {};
        in.read(buf, 12);
        // gcount gives the bytes really read, so a file of 5 bytes is turned down by the length
        // test in hasMarker.
        return hasMarker(reinterpret_cast<const std::uint8_t*>(buf), static_cast<std::size_t>(in.gcount()));
    } catch (const base::RuntimeError& e) {
        TextoraBas::ShowErrorBox(e.number(), e.description(), "TextoraCls::IsValidTextoraFile");
        return false;
    }
}

// The scratch control as an object of its own: its members by the
// control's dispatch ids.
class ControlObject : public com::Dispatch {
public:
    // Keeps a reference and does not own the control. The control is a member of the editor and
    // must outlive the use of this object.
    explicit ControlObject(wordproc::TextControl& c) : c_(c) {}
    Value invoke(std::int32_t dispid, com::InvokeKind kind, com::Args& args) override
    {
        switch (kind) {
        case com::InvokeKind::PropertyGet:
            // Without an argument the index is -1, which stands for "no index".
            return Value(c_.property(dispid, args.empty() ? -1 : L(args, 0)));
        case com::InvokeKind::PropertyLet:
            if (args.empty())
                base::raiseError(com::errArgumentMissing, "TmpTxTextControl");
            // The new value is the last argument. With two arguments the first is the index; with
            // one there is no index and -1 is passed.
            c_.setProperty(dispid, args.back().value.variant, args.size() > 1 ? L(args, 0) : -1);
            return {};
        case com::InvokeKind::Method: {
            std::vector<Variant> v;
            // The control takes variants, so a byte array is turned into a text of one character
            // per byte, while the other arguments are passed on unchanged.
            for (const com::Arg& a : args)
                v.push_back(a.value.kind == Value::Kind::Bytes ? Variant(bytesText(a.value)) : a.value.variant);
            return Value(c_.invoke(dispid, v));
        }
        }
        return {};
    }

private:
    wordproc::TextControl& c_;
};

} // namespace

// Sets up the process for its one server object. The object is stored before the defaults are set,
// and the fields object is replaced before its handler is attached, because the new object would
// otherwise wipe the handler out.
std::shared_ptr<TextoraCls> TextoraCls::create()
{
    std::shared_ptr<TextoraCls> o(new TextoraCls);
    Module().ServerObject = o;
    TextoraBas::InitServerDefaults();
    Fields() = TXFieldsCls{}; // the fields object of this server, at its start values
    // The handler captures nothing and looks the server up when it runs. So the fields object does
    // not keep the server alive, and once the server is gone the value stays unchanged.
    Fields().onUpdateVarValue = [](std::int16_t varId, std::int16_t fieldId, std::string& value) {
        if (const auto& server = Module().ServerObject)
            server->RaiseOnUpdateVarValue(varId, fieldId, value);
    };
    return o;
}

// Tries the name as a method, then as Get, then as Let, and takes the first id that is not 0. A
// property with both directions thus answers its Get id. Names not found in the slot table are
// left to the base class.
std::int32_t TextoraCls::idOfName(const std::string& name)
{
    for (SlotKind k : {SlotKind::Method, SlotKind::Get, SlotKind::Let})
        if (const int id = slotId(name, k))
            return id;
    return Dispatch::idOfName(name);
}

// Entry point for calls from a client. The kind of call must match the slot, so the id of a Get
// used for a Let is refused like an unknown id. Arguments are completed first, because dispatch()
// reads them by position without checking their number.
com::Value TextoraCls::invoke(std::int32_t dispid, com::InvokeKind kind, com::Args& args)
{
    const SlotInfo* slot = slotInfo(dispid);
    if (!slot || invokeKindOf(slot->kind) != kind)
        throw base::RuntimeError(com::errNoSuchMember, "Objekt unterstützt diese Eigenschaft oder Methode nicht",
                                 "TextoraCls");
    completeArgs(*slot, args);
    // Guarded members answer a fixed value until the editor is initialised, so such a call does
    // not reach the editor too early.
    if (slot->guarded && !Module().EditorInitialised)
        return guardValue(*slot);
    return dispatch(*slot, args);
}

// Carries out one member. It is also called directly by S_Show, and then neither argument
// completion nor the guard applies, so such a caller must pass the full list itself.
com::Value TextoraCls::dispatch(const SlotInfo& slot, com::Args& a)
{
    ModuleState& m = Module();
    // Get members for page sizes, margins and document texts read the current document, while
    // their Let members write the defaults for new documents. Setting PageHeight and reading it at
    // once therefore still answers the current document's height.
    DocSettings& cur = m.CurrentDoc;
    DocSettings& next = m.NewDocDefaults;
    switch (static_cast<Slot>(slot.pos)) {
    case S_Show: {
        TextoraFrm& f = Editor();
        const std::int32_t state = L(a, 1);
        // Other states, such as normal, are ignored and leave the window state as it is.
        if (state == WindowState_Minimized || state == WindowState_Maximized)
            f.setWindowState(static_cast<std::int16_t>(state));
        f.TXTextControl.setProperty(14, Variant(std::int32_t{3}));
        if (B(a, 2))
            f.InitNewDocument();
        // Comes after InitNewDocument, so the view mode is that of the document which is current
        // by then; cur is a reference and follows the change.
        f.SetTXViewMode(cur.DocViewMode);
        // A language set before the editor was initialised has only been stored. Sending the
        // stored values through S_SetLanguage again hands them to the control.
        com::Args lang{{V(m.Language), false}, {VS(m.ResFile), false}};
        dispatch(*slotInfo(S_SetLanguage), lang);
        // Set before the window appears, so code that runs while it is being shown already finds
        // the mark.
        m.EditorShown = true;
        f.Show(forms::vbModeless);
        return V16(1);
    }
    case S_NewDoc:
        // Saving and dropping the changed mark make sense only with an editor that holds a
        // document. Saving comes first, since it is asked for the old content, which ResetControl
        // below clears away.
        if (m.EditorInitialised) {
            if (B(a, 0))
                Editor().SaveDocProc();
            if (B(a, 1))
                m.Modified = false;
        }
        Editor().ResetControl();
        Editor().InitNewDocument();
        return {};
    case S_GetFileDialogFilters: {
        Editor();
        std::int32_t n = 0;
        std::string text = CreateFileDialogFilter(n);
        // The number of filters goes back through the first argument, the filter text is the
        // answer.
        a[0].value = V(n);
        return VS(std::move(text));
    }
    case S_GetDocProperties: {
        const Value& p = a[0].value;
        // An argument that already holds an object or a bag is not overwritten; the call answers
        // 0.
        if ((p.kind == Value::Kind::Object && p.object) || p.kind == Value::Kind::Bag)
            return V16(0);
        try {
            // The bag is built from a copy of the record, not from the live state.
            const DocSettings copy = cur;
            a[0].value = Value::ofBag(docPropertiesBag(copy).Contents());
            return V16(1);
        } catch (const base::RuntimeError& e) {
            RaiseError(e.number(), "TextoraCls::GetDocProperties", e.description());
            return V16(0);
        }
    }
    case S_SetLanguage: {
        const std::int32_t language = L(a, 0);
        const std::string resFile = S(a, 1);
        // Before the editor is initialised the two values are only remembered, and S_Show applies
        // them later.
        if (!m.EditorInitialised) {
            m.Language = language;
            m.ResFile = resFile;
            return {};
        }
        wordproc::TextControl& c = tx();
        // A resource file takes precedence over the language number; the number is passed on when
        // no file is named.
        if (resFile.empty())
            c.setProperty(36, Variant(language));
        else
            c.setProperty(135, Variant(resFile));
        return {};
    }
    case S_InitLangResArrays:
        // The language arrays must be loaded first, since the two calls after it fetch their texts
        // from them.
        lang::Sprache().InitResArrays(S(a, 0), S(a, 1), S(a, 2), S(a, 3));
        TextoraBas::TranslateFileTypes();
        Fields().TranslateIntFieldDescriptions();
        return {};
    case S_Refresh: tx().refresh(); return {};
    case S_BringToTop:
        // Skipped while the editor is not shown, so the call does not bring up an editor by
        // itself.
        if (m.EditorShown)
            Editor().setTopMost(B(a, 0));
        return {};
    case S_Quit:
        // Without an initialised editor there is nothing to close. Otherwise the order is save if
        // asked, drop the changed mark if asked, then unload, because after unloading the document
        // can no longer be saved.
        if (m.EditorInitialised) {
            if (B(a, 0))
                Editor().SaveDocProc();
            if (B(a, 1))
                m.Modified = false;
            forms::Unload(Editor());
        }
        return {};
    case S_LoadFromMemory:
        try {
            // Accepts a byte array or a text. A conversion error in an argument also lands in the
            // handler below and gives the error box and False.
            tx().load(bytesText(a[0].value), L(a, 1), B(a, 2));
            return VB(true);
        } catch (const base::RuntimeError& e) {
            TextoraBas::ShowErrorBox(e.number(), e.description(), "TextoraCls::LoadFromMemory");
            return VB(false);
        }
    case S_SaveToMemory:
        try {
            const std::string data = tx().save(L(a, 1), B(a, 2));
            // Assigned after save() has succeeded, so on failure the client's argument keeps its
            // old content.
            a[0].value = Value::ofBytes(std::vector<std::uint8_t>(data.begin(), data.end()));
            return VB(true);
        } catch (const base::RuntimeError& e) {
            TextoraBas::ShowErrorBox(e.number(), e.description(), "TextoraCls::SaveToMemory");
            return VB(false);
        }
    case S_GetDocument: {
        std::vector<std::uint8_t> doc;
        if (a[0].value.kind == Value::Kind::Bytes)
            doc = a[0].value.bytes;
        const std::int32_t r = Editor().GetDocument(doc, L(a, 1), B(a, 2));
        // The client's buffer is replaced for the result 1 alone. The editor works on a copy, so
        // with another result the argument stays as it was.
        if (r == 1)
            a[0].value = Value::ofBytes(std::move(doc));
        return V(r);
    }
    case S_SetDocument: {
        const Value& p = a[0].value;
        // An argument that is not a byte array reaches the editor as an empty document buffer, and
        // the editor decides on the result.
        std::vector<std::uint8_t> doc;
        if (p.kind == Value::Kind::Bytes)
            doc = p.bytes;
        return V(Editor().SetDocument(doc, L(a, 1), B(a, 2)));
    }
    case S_SaveDocument: return V(Editor().SaveDocument(S(a, 0), L(a, 1)));
    case S_LoadDocument: return V(Editor().LoadDocument(S(a, 0), L(a, 1), B(a, 2)));
    case S_IsValidTextoraFile: return VB(IsValidTextoraFile(S(a, 0)));
    // A new wrapper is made for each call, but the wrappers share the editor's one scratch
    // control. What one of them changes is seen through the others.
    case S_GetTmpTxControl: return Value::ofObject(std::make_shared<ControlObject>(Editor().TmpTxTextControl));
    case S_SetHelpFile:
        TextoraAllgem().setHelpPfad(S(a, 0));
        TextoraAllgem().setHelpName(S(a, 1));
        return {};
    case S_UserMethod: return V(0);
    case S_PageHeight_Get: return V(cur.PageHeight);
    case S_PageHeight_Let: setLength(next.PageHeight, L(a, 0), true, kBadValue); return {};
    case S_PageWidth_Get: return V(cur.PageWidth);
    case S_PageWidth_Let: setLength(next.PageWidth, L(a, 0), true, "Ungültiger Eigenschaftwert"); return {};
    case S_DocViewMode_Get: return V(cur.DocViewMode);
    case S_DocViewMode_Let:
        // Unlike the page sizes this changes the current document. Without a loaded editor the
        // value is stored, and S_Show applies it.
        cur.DocViewMode = L(a, 0);
        if (TextoraFrm* f = LoadedEditor())
            f->SetTXViewMode(cur.DocViewMode);
        return {};
    case S_FieldModeEnabled_Let:
        m.FieldModeEnabled = B(a, 0);
        if (TextoraFrm* f = LoadedEditor())
            f->ShowHideFieldMode();
        return {};
    case S_FieldModeEnabled_Get: return VB(m.FieldModeEnabled);
    case S_User_Let: m.User = S(a, 0); return {};
    case S_User_Get: return VS(m.User);
    case S_SaveMode_Let: m.SaveMode = L(a, 0); return {};
    case S_SaveMode_Get: return V(m.SaveMode);
    case S_Modified_Get: return VB(m.Modified);
    case S_Modified_Let: m.Modified = B(a, 0); return {};
    case S_DefaultDir_Let: m.DefaultDir = S(a, 0); return {};
    case S_DefaultDir_Get: return VS(m.DefaultDir);
    case S_DefaultStoreFormat_Let: m.DefaultStoreFormat = L(a, 0); return {};
    case S_DefaultStoreFormat_Get: return V(m.DefaultStoreFormat);
    case S_InvisibleMenus_Let:
        m.InvisibleMenus = L(a, 0);
        if (TextoraFrm* f = LoadedEditor())
            f->ShowHideMenu(m.InvisibleMenus, false);
        return {};
    case S_InvisibleMenus_Get: return V(m.InvisibleMenus);
    // Goes into a pending value and not into the current document, so DocType_Get does not show it
    // right away. DocTypeDesc works the same way.
    case S_DocType_Let: m.PendingDocType = L(a, 0); return {};
    case S_DocType_Get: return V(cur.DocType);
    case S_DocTypeDesc_Let: m.PendingDocTypeDesc = S(a, 0); return {};
    // Answered at its full width of 50 characters, blanks included, unlike the document texts
    // further down, which are trimmed.
    case S_DocTypeDesc_Get: return VS(fixedText(cur.DocTypeDesc, 50));
    case S_TemplateFile_Let: m.TemplateFile = S(a, 0); return {};
    case S_TemplateFile_Get: return VS(m.TemplateFile);
    case S_SelRTFText_Let:
        try {
            // Loads into the selection rather than replacing the document, the counterpart of
            // S_SelRTFText_Get, which saves just the selection when there is one.
            tx().load(S(a, 0), wordproc::fmtRtf, true);
        } catch (const base::RuntimeError& e) {
            TextoraBas::ShowErrorBox(e.number(), e.description(), "TextoraCls::SelRTFText(Let)");
        }
        return {};
    case S_SelRTFText_Get:
        // Without a selection the whole document.
        return VS(tx().save(wordproc::fmtRtf, tx().selLength() > 0));
    case S_SelText_Let: tx().setSelText(S(a, 0)); return {};
    case S_SelText_Get: return VS(tx().selText());
    case S_Text_Let: tx().setText(S(a, 0)); return {};
    case S_Text_Get: return VS(tx().text());
    case S_SelStart_Let:
    case S_SelLength_Let:
        try {
            const std::int32_t v = L(a, 0);
            // Both members share the error handling, and the slot position tells which one was
            // called. A refused or unreadable value raises the Error event and does not fail the
            // call.
            if (slot.pos == S_SelStart_Let)
                tx().setSelStart(v);
            else
                tx().setSelLength(v);
        } catch (const base::RuntimeError& e) {
            RaiseError(e.number(), "TextoraCls", e.description());
        }
        return {};
    case S_SelStart_Get: return V(tx().selStart());
    case S_SelLength_Get: return V(tx().selLength());
    case S_LockWindowUpdate_Let: tx().setUpdateLocked(B(a, 0)); return {};
    case S_LockWindowUpdate_Get: return VB(tx().updateLocked());
    case S_UseDocTemplate_Let: m.UseDocTemplate = B(a, 0); return {};
    case S_UseDocTemplate_Get: return VB(m.UseDocTemplate);
    // Shows or hides the window without starting a new document or setting the language, as S_Show
    // would. EditorShown is kept in step because S_BringToTop and S_Visible_Get depend on it.
    case S_Visible_Let: {
        TextoraFrm& f = Editor();
        const bool on = B(a, 0);
        if (on)
            f.Show(forms::vbModeless);
        else
            f.Hide();
        m.EditorShown = on;
        return {};
    }
    case S_Visible_Get: return VB(m.EditorShown);
    case S_PageMarginLeft_Let: setLength(next.MarginLeft, L(a, 0), false, kBadValue); return {};
    case S_PageMarginLeft_Get: return V(cur.MarginLeft);
    case S_PageMarginTop_Let: setLength(next.MarginTop, L(a, 0), false, kBadValue); return {};
    case S_PageMarginTop_Get: return V(cur.MarginTop);
    case S_PageMarginRight_Let: setLength(next.MarginRight, L(a, 0), false, kBadValue); return {};
    case S_PageMarginRight_Get: return V(cur.MarginRight);
    case S_PageMarginBottom_Let: setLength(next.MarginBottom, L(a, 0), false, kBadValue); return {};
    case S_PageMarginBottom_Get: return V(cur.MarginBottom);
    case S_PageMarginHeader_Let: setLength(next.MarginHeader, L(a, 0), false, kBadValue); return {};
    case S_PageMarginHeader_Get: return V(cur.MarginHeader);
    case S_PageMarginFooter_Let: setLength(next.MarginFooter, L(a, 0), false, kBadValue); return {};
    case S_PageMarginFooter_Get: return V(cur.MarginFooter);
    case S_PageMarginHeaderFirstPage_Let:
        setLength(next.MarginHeaderFirstPage, L(a, 0), false, kBadValue);
        return {};
    case S_PageMarginHeaderFirstPage_Get: return V(cur.MarginHeaderFirstPage);
    case S_PageMarginFooterFirstPage_Let:
        setLength(next.MarginFooterFirstPage, L(a, 0), false, kBadValue);
        return {};
    case S_PageMarginFooterFirstPage_Get: return V(cur.MarginFooterFirstPage);
    // Stored as a 16-bit Boolean, -1 for True and 0 for False. Reading treats any value other than
    // 0 as True. DocReadOnly is kept in the same way.
    case S_HFFirstPageDifferent_Let: next.HFFirstPageDifferent = B(a, 0) ? -1 : 0; return {};
    case S_HFFirstPageDifferent_Get: return VB(cur.HFFirstPageDifferent != 0);
    // Document texts are cut without a message: to 50 characters in general, 70 for the company
    // and 512 for the comment. A title of 60 characters loses its last 10.
    case S_DocTitle_Let: next.DocTitle = base::Left(S(a, 0), 50); return {};
    case S_DocTitle_Get: return VS(trimmed(cur.DocTitle));
    case S_DocTheme_Let: next.DocTheme = base::Left(S(a, 0), 50); return {};
    case S_DocTheme_Get: return VS(trimmed(cur.DocTheme));
    case S_DocAuthor_Let: next.DocAuthor = base::Left(S(a, 0), 50); return {};
    case S_DocAuthor_Get: return VS(trimmed(cur.DocAuthor));
    case S_DocManager_Let: next.DocManager = base::Left(S(a, 0), 50); return {};
    case S_DocManager_Get: return VS(trimmed(cur.DocManager));
    case S_DocCompany_Let: next.DocCompany = base::Left(S(a, 0), 70); return {};
    case S_DocCompany_Get: return VS(trimmed(cur.DocCompany));
    case S_DocCategory_Let: next.DocCategory = base::Left(S(a, 0), 50); return {};
    case S_DocCategory_Get: return VS(trimmed(cur.DocCategory));
    case S_DocKeyWords_Let: next.DocKeyWords = base::Left(S(a, 0), 50); return {};
    case S_DocKeyWords_Get: return VS(trimmed(cur.DocKeyWords));
    case S_DocComment_Let: next.DocComment = base::Left(S(a, 0), 512); return {};
    case S_DocComment_Get: return VS(trimmed(cur.DocComment));
    case S_DocReadOnly_Let: next.DocReadOnly = B(a, 0) ? -1 : 0; return {};
    case S_DocReadOnly_Get: return VB(cur.DocReadOnly != 0);
    case S_TextColor_Let: tx().setTextColor(L(a, 0)); return {};
    case S_TextColor_Get: return V(tx().textColor());
    case S_AppName_Let: m.AppName = S(a, 0); return {};
    case S_AppName_Get: return VS(m.AppName);
    case S_DocStoreName_Let:
        m.DocStoreName = S(a, 0);
        // The name is stored in either case; the caption is brought up to date only when there is
        // an initialised editor to show it.
        if (m.EditorInitialised)
            Editor().UpdateCaption();
        return {};
    case S_DocStoreName_Get: return VS(m.DocStoreName);
    case S_DocStoreFormat_Let: m.DocStoreFormat = L(a, 0); return {};
    case S_DocStoreFormat_Get: return V(m.DocStoreFormat);
    case S_PageCount_Get: return V(tx().pageCount());
    case S_Alignment_Let: tx().setAlignment(static_cast<std::int16_t>(L(a, 0))); return {};
    case S_Alignment_Get: return V(tx().alignment());
    case S_FormatSelection_Let: tx().setFormatSelection(B(a, 0)); return {};
    case S_FormatSelection_Get: return VB(tx().formatSelection());
    case S_FileFilterText_Let:
        if (FileTypeEntry* e = fileType(I(a, 0)))
            e->Text = S(a, 1);
        return {};
    case S_FileFilterText_Get: return VS(fileType(I(a, 0)) ? fileType(I(a, 0))->Text : std::string());
    case S_FileFilterExtension_Let:
        if (FileTypeEntry* e = fileType(I(a, 0))) {
            const std::string ext = S(a, 1);
            // A missing dot is added, so "odt" becomes ".odt" while ".odt" stays as it is. An
            // empty extension stays empty and gets no dot.
            e->Extension = !ext.empty() && ext.front() != '.' ? "." + ext : ext;
        }
        return {};
    case S_FileFilterExtension_Get:
        return VS(fileType(I(a, 0)) ? fileType(I(a, 0))->Extension : std::string());
    case S_FileFilterEnabled_Let:
        if (FileTypeEntry* e = fileType(I(a, 0)))
            e->Enabled = S(a, 1);
        return {};
    case S_FileFilterEnabled_Get: return VS(fileType(I(a, 0)) ? fileType(I(a, 0))->Enabled : std::string());
    case S_FileFilterStoreFormat_Let:
        if (FileTypeEntry* e = fileType(I(a, 0)))
            e->StoreFormat = base::CLng(a[1].value.variant); // a text that is no number: 13 to the client
        return {};
    case S_FileFilterStoreFormat_Get:
        // The format number is answered as text, so an unknown row can be told apart by an empty
        // text.
        return VS(fileType(I(a, 0)) ? std::to_string(fileType(I(a, 0))->StoreFormat) : std::string());
    case S_FontName_Let: tx().setFontName(S(a, 0)); return {};
    case S_FontName_Get: return VS(tx().fontName());
    case S_FontSize_Let: tx().setFontSize(I(a, 0)); return {};
    case S_FontSize_Get: return V16(static_cast<std::int16_t>(tx().fontSize()));
    case S_FontBold_Let: tx().setFontBold(B(a, 0)); return {};
    case S_FontBold_Get: return VB(tx().fontBold());
    case S_FontItalic_Let: tx().setFontItalic(B(a, 0)); return {};
    case S_FontItalic_Get: return VB(tx().fontItalic());
    case S_FontUnderline_Let: tx().setFontUnderline(B(a, 0)); return {};
    case S_FontUnderline_Get: return VB(tx().fontUnderline());
    case S_FontUnderlineStyle_Let: tx().setUnderlineStyle(I(a, 0)); return {};
    case S_FontUnderlineStyle_Get: return V16(tx().underlineStyle());
    case S_FontStrikethru_Let: tx().setFontStrikethru(B(a, 0)); return {};
    case S_FontStrikethru_Get: return VB(tx().fontStrikethru());
    case S_Zoom_Let:
        // Without a loaded editor the value is not remembered, and S_Zoom_Get answers 0.
        if (TextoraFrm* f = LoadedEditor())
            f->SetZoom(I(a, 0));
        return {};
    case S_Zoom_Get: return V16(LoadedEditor() ? LoadedEditor()->TXTextControl.zoom() : std::int16_t{0});
    case S_AdrMatchEnabled_Let:
        m.AdrMatchEnabled = B(a, 0);
        if (m.EditorInitialised)
            Editor().ShowAdrMatch(m.AdrMatchEnabled);
        return {};
    case S_AdrMatchEnabled_Get: return VB(m.AdrMatchEnabled);
    case S_AdrMatch_Let:
        cur.AdrMatch = fixedText(S(a, 0), 20);
        if (m.EditorInitialised)
            Editor().btnAdrMatch.setCaption(S(a, 0));
        return {};
    case S_AdrMatch_Get: return VS(fixedText(cur.AdrMatch, 20));
    case S_hwnd_Get:
        // The editor's window as the window system and so the client's
        // process know it (a dialog of the client is shown for it).
        return V(static_cast<std::int32_t>(forms::nativeWindowId(Editor().hWnd())));
    case S_AutoReplaceFieldsOnPrinting_Let: m.AutoReplaceFieldsOnPrinting = B(a, 0); return {};
    case S_AutoReplaceFieldsOnPrinting_Get: return VB(m.AutoReplaceFieldsOnPrinting);
    case S_ShowSaveChangesMsg_Let: m.ShowSaveChangesMsg = B(a, 0); return {};
    case S_ShowSaveChangesMsg_Get: return VB(m.ShowSaveChangesMsg);
    case S_UserProperty_Let: return {};
    case S_UserProperty_Get: return Value::ofBag(forms::PrintSettingsBag{}.Contents());

    // The fields object's members.
    case S_SetInsertableVars: Fields().SetInsertableVars(varsFromVariant(a[0].value.variant), I(a, 1)); return {};
    case S_AddInsertableVar: return V(Fields().AddInsertableVar(varFromVariant(a[0].value.variant)));
    case S_InsertableVarsFreeExtra: Fields().InsertableVarsFreeExtra(); return {};
    case S_DeleteInsertableVars: Fields().DeleteInsertableVars(); return {};
    case S_InsertField: {
        core::TEXTORA_VAR v;
        // The record is looked up first because the field is built from its type, name and value.
        // The editor is tested before the search, and an unknown id answers 0 without inserting
        // anything.
        if (!m.EditorInitialised || !Fields().FindVar(I(a, 0), v))
            return V16(0);
        return V16(Fields().InsertField(v.nType, v.nId, v.strVarName, v.strValue, v.nAttribs, v.lValidDocTypes));
    }
    case S_UpdateFieldValues: Fields().UpdateFields(true); return {};
    case S_FieldMode_Let: Fields().setFieldMode(L(a, 0)); return {};
    case S_FieldMode_Get: return V(Fields().FieldMode());
    case S_PredefinedVarsEnabled_Let: Fields().setPredefinedVarsEnabled(B(a, 0)); return {};
    case S_PredefinedVarsEnabled_Get: return VB(Fields().PredefinedVarsEnabled());
    case S_VarName_Let: Fields().setVarName(L(a, 0), S(a, 1)); return {};
    case S_VarName_Get: return VS(Fields().VarName(L(a, 0)));
    case S_VarDescription_Let: Fields().setVarDescription(L(a, 0), S(a, 1)); return {};
    case S_VarDescription_Get: return VS(Fields().VarDescription(L(a, 0)));
    case S_VarValue_Let: Fields().setVarValue(L(a, 0), S(a, 1)); return {};
    case S_VarValue_Get: return VS(Fields().VarValue(L(a, 0)));
    case S_VarValidDocTypes_Let: Fields().setVarValidDocTypes(L(a, 0), L(a, 1)); return {};
    case S_VarValidDocTypes_Get: return V(Fields().VarValidDocTypes(L(a, 0)));
    case S_FieldStart_Get:
    case S_FieldEnd_Get:
        try {
            wordproc::TextControl& c = tx();
            // The field number is set first, as the start or end read next belongs to that field.
            // A failure in either step, including an unusable number, answers -1.
            c.setProperty(40, Variant(I(a, 0)));
            return V(base::CLng(c.property(slot.pos == S_FieldStart_Get ? 73 : 74)));
        } catch (const base::RuntimeError&) {
            return V(-1);
        }

    // Headers and footers, search, printing, label pages, the serial
    // letters' data source and the document-properties dialog.
    case S_SelectHeadersAndFooters: Editor().SelectHeadersAndFooters(L(a, 0)); return {};

    case S_Find: return V(tx().find(S(a, 0), L(a, 1), L(a, 2)));
    case S_ShowDocPropertiesDlg: Editor().DocPropertiesProc(); return {};
    case S_PrintDoc:
        if (TextoraFrm* f = LoadedEditor())
            f->PrintDocProc(B(a, 0), B(a, 1));
        return {};
    case S_ApplyLabelPageSettings: {
        if (!m.EditorInitialised)
            return {};
        // Header and footer in 6 point, for label sheets.
        TextoraFrm& f = Editor();
        wordproc::TextControl& c = f.TXTextControl;
        // Treats header and footer alike: go to the part, select its text from position 0, set the
        // size, then drop the selection so that it does not remain marked.
        for (std::int32_t part : {HEADER, FOOTER}) {
            f.SelectHeadersAndFooters(part);
            c.setSelStart(0);
            c.setSelLength(-1);
            c.setFontSize(6);
            c.setSelLength(0);
        }
        // Goes back to the main text, otherwise later calls that work on the selection would act
        // on the footer.
        f.SelectHeadersAndFooters(MAIN_TEXT);
        return {};
    }
    case S_SetSerialLetterDataSource: {
        // The text goes into the file's "SLDataSource" stream; a missing
        // file or one that is no compound file stores nothing. The call
        // answers 0 either way: callers read the stream back to know.
        const std::string path = S(a, 0);
        std::error_code ec;
        // The variant with an error code does not throw, so an unusable path counts as a missing
        // file.
        if (!std::filesystem::is_regular_file(path, ec))
            return V(0);
        documents::cCompoundFile cf;
        // Failures are answered by the return value alone, so the compound file object is told to
        // show no message of its own.
        cf.setShowErrorMsg(false);
        const documents::RootStorage stg = cf.OpenCompoundFile(path, 18);
        if (!stg)
            return V(0);
        // The stream holds ANSI bytes. S_GetSerialLetterDataSource turns them back with fromAnsi,
        // so the two conversions must stay a pair.
        const std::string ansi = base::toAnsi(S(a, 1));
        const std::vector<std::uint8_t> bytes(ansi.begin(), ansi.end());
        // A file that names this source already is left as it is: a run
        // that only printed it does not write it.
        std::vector<std::uint8_t> stored;
        if (cf.ReadStreamData(stg, "SLDataSource", stored, 16) && stored == bytes)
            return V(0);
        cf.WriteStreamData(stg, "SLDataSource", std::span<const std::uint8_t>(bytes), 4114);
        return V(0);
    }
    case S_GetSerialLetterDataSource: {
        const std::string path = S(a, 0);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return VS("");
        documents::cCompoundFile cf;
        cf.setShowErrorMsg(false);
        const documents::RootStorage stg = cf.OpenCompoundFile(path, 18);
        std::vector<std::uint8_t> bytes;
        // A missing file, a file that is no compound file and a missing stream all answer the same
        // empty text; the client cannot tell them apart.
        if (!stg || !cf.ReadStreamData(stg, "SLDataSource", bytes, 16))
            return VS("");
        return VS(base::fromAnsi(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    case S_ReplaceText: {
        // Before the editor loads there is nothing to replace.
        if (!m.EditorInitialised)
            return VB(false);
        wordproc::TextControl& c = tx();
        const std::string what = S(a, 0), by = S(a, 1);
        const std::int32_t options = B(a, 2) ? 20 : 16;
        // Positions in the control count characters, so the length is taken in code points and not
        // in bytes. Replacing "a" by "aa" in "banana" finds position 1 and searches on from 1 + 2
        // = 3, so the inserted text is passed over and the next hit is at 4.
        const auto byLength = static_cast<std::int32_t>(base::toCodePoints(by).size());
        // Each search resumes behind the text just inserted, so a
        // replacement that holds the searched text is not found again.
        // The call answers False whether or not anything was replaced.
        for (std::int32_t pos = c.find(what, 0, options); pos >= 0; pos = c.find(what, pos + byLength, options))
            c.setSelText(by);
        return VB(false);
    }

    case S_PrintPages: {
        const Value& pp = a[2].value;
        // The pages go to the object the client hands over. Without one nothing is printed and no
        // error is raised.
        if (pp.kind != Value::Kind::Object || !pp.object)
            return {};
        if (TextoraFrm* f = LoadedEditor())
            f->PrintPages(L(a, 0), L(a, 1), pp.object, B(a, 3), B(a, 4), S(a, 5));
        return {};
    }
    // Serial letters and tables: built with those parts.
    case S_PrintSerialLetters: {
        TextoraFrm* f = LoadedEditor();
        // Two conditions are needed: a loaded editor, and one whose initialisation is complete.
        if (!f || !m.EditorInitialised)
            return V(0);
        try {
            // The client's print settings come as the bytes of its bag.
            std::optional<forms::PrintSettingsBag> bag;
            const Value& st = a[5].value;
            if (!st.missing && st.kind == Value::Kind::Bytes)
                bag = forms::PrintSettingsBag::fromContents(st.bytes);
            else if (!st.missing && st.kind == Value::Kind::Variant && st.variant.isArray()) {
                // Some clients send the bytes as an array of numbers. They are collected one by
                // one from the lower to the upper bound and then read like a byte array. With
                // neither form the bag stays empty and the editor is given a null pointer.
                std::vector<std::uint8_t> bytes;
                for (std::int32_t i = st.variant.lbound(); i <= st.variant.ubound(); ++i)
                    bytes.push_back(static_cast<std::uint8_t>(base::CLng(st.variant.at(i))));
                bag = forms::PrintSettingsBag::fromContents(bytes);
            }
            TextoraFrm::SerialLetterEvents ev;
            // Passes the event on to the client. The handler changes the argument list and not the
            // variable, so skip has to be read back after the event, or the client's wish would be
            // lost.
            ev.before = [this](std::int32_t letter, const com::ObjectPtr& pp, bool& skip) {
                com::Args e{{V(letter), true}, {Value::ofObject(pp), false}, {VB(skip), true}};
                raise(EvBeforePrintingLetter, e);
                skip = base::CBool(e[2].value.variant);
            };
            ev.done = [this](const com::ObjectPtr& pp) {
                com::Args e{{Value::ofObject(pp), true}};
                raise(EvOnLettersPrinted, e);
            };
            // The editor's own result stays inside: the call answers 0.
            f->PrintSerialLetters(L(a, 0), S(a, 1), L(a, 2), B(a, 3), S(a, 4), bag ? &*bag : nullptr, ev);
            return V(0);
        } catch (const base::RuntimeError& e) {
            TextoraBas::ShowErrorBox(e.number(), e.description(), "TextoraCls.PrintSerialLetters");
            return V(0);
        }
    }
    // Tables: ids, rows and columns are 16-bit (others fail as run-time
    // errors); ids below 10 are the editor's own.
    case S_TableInsert:
        try {
            // The limits are tested on 32-bit values before the narrowing. An id of 70000 passes
            // this test, then fails in the 16-bit conversion below, and the handler answers 0.
            if (!m.EditorInitialised || L(a, 0) < 10 || L(a, 1) < 0 || L(a, 2) < 0)
                return V(0);
            const std::int16_t id = I(a, 0), rows = I(a, 1), cols = I(a, 2);
            // A position the client left out is passed as -1.
            return V(tx().insertTable(rows, cols, a.size() > 3 && !a[3].value.missing ? L(a, 3) : -1, id));
        } catch (const base::RuntimeError&) {
            return V(0);
        }
    case S_TableDelete:
        try {
            if (!m.EditorInitialised)
                return V(0);
            wordproc::TextControl& c = tx();
            const std::int16_t want = I(a, 0);
            // The walk ends at id 0, and after as many steps as there are tables.
            std::int32_t cont = 0;
            std::int16_t id = -1;
            // The walk starts with -1, so the loop is entered. With tables 10 and 12 and a search
            // for 12 it ends after two steps; a search for 15 needs a third, which yields 0. The
            // step limit ends the loop even if 0 does not come.
            for (std::size_t step = 0, n = c.document().tableIds().size(); step <= n && id != 0 && id != want; ++step)
                id = c.nextTable(cont);
            if (id == want && id != 0) {
                const std::int16_t rows = c.tableRows(id), cols = c.tableColumns(id);
                // Cell positions count from 1, the selection from 0, hence the 1 taken off. The
                // selection has to reach from the first to the last cell, because deleteTableRows
                // works on the selected rows and the whole table is to go.
                c.setSelStart(c.cellStart(id, 1, 1) - 1);
                c.setSelLength(c.cellStart(id, rows, cols) + c.cellLength(id, rows, cols) - c.selStart());
                c.deleteTableRows();
            }
            // Also answered when no table has the id. The 1 says that the call ran, not that
            // something was deleted.
            return V(1);
        } catch (const base::RuntimeError&) {
            return V(0);
        }
    case S_TableCellText_Let:
        // Errors of the cell members for text and attributes, such as an unknown table, end here.
        // Writing then has no effect, and reading answers an empty text or 0.
        try {
            if (m.EditorInitialised)
                tx().setCellText(I(a, 0), I(a, 1), I(a, 2), S(a, 3));
        } catch (const base::RuntimeError&) {
        }
        return {};
    case S_TableCellText_Get:
        try {
            if (m.EditorInitialised)
                return VS(tx().cellText(I(a, 0), I(a, 1), I(a, 2)));
        } catch (const base::RuntimeError&) {
        }
        return VS("");
    case S_TableCellAttribute_Let:
        try {
            if (m.EditorInitialised)
                tx().setCellAttribute(I(a, 0), I(a, 1), I(a, 2), L(a, 3), L(a, 4));
        } catch (const base::RuntimeError&) {
        }
        return {};
    case S_TableCellAttribute_Get:
        try {
            if (m.EditorInitialised)
                return V(tx().cellAttribute(I(a, 0), I(a, 1), I(a, 2), L(a, 3)));
        } catch (const base::RuntimeError&) {
        }
        return V(0);
    case S_TableCellStart_Get:
    case S_TableCellLength_Get: {
        // Start and length are not wrapped in a handler: an unknown cell or an unusable number
        // that raises an error is passed on to the client.
        if (!m.EditorInitialised)
            return V(0);
        const std::int16_t id = I(a, 0), row = I(a, 1), col = I(a, 2);
        return V(slot.pos == S_TableCellStart_Get ? tx().cellStart(id, row, col) : tx().cellLength(id, row, col));
    }
    case S_SerialReplacement: {
        // The merged letters go to the client one by one (serial mails): its
        // handlers take each letter after its fields were refreshed.
        Editor();
        // Remembered because the loop needs the fields to show their contents; the client's own
        // mode is set again after the last letter.
        const std::int32_t previous = Fields().FieldMode();
        // Sets the flag for as long as this scope lasts. The destructor clears it on the way out,
        // also when an error leaves the loop.
        struct Merging {
            Merging() { Module().MergingLetters = true; }
            ~Merging() { Module().MergingLetters = false; }
        } merging;
        try {
            Fields().setFieldMode(FM_CONTENT);
            bool cancel = false;
            // Letters are numbered from 1 to the count given. With a count of 0 no letter event is
            // raised, but the closing event still is and the answer is 1.
            for (std::int32_t letter = 1, n = L(a, 0); letter <= n; ++letter) {
                // The same events as for printed letters are used. The printer argument is null,
                // since nothing is printed here.
                com::Args before{{V(letter), true}, {Value::ofObject(nullptr), true}, {VB(false), true}};
                raise(EvBeforePrintingLetter, before);
                // A handler that sets the third argument to True suppresses just the refresh of
                // the fields. The event after the letter is raised all the same.
                if (!base::CBool(before[2].value.variant))
                    Fields().UpdateFields(true);
                com::Args after{{V(letter), true}, {Value::ofObject(nullptr), true}, {VB(cancel), true}};
                raise(EvAfterLetterPrinted, after);
                // The client can stop the run after a letter. Stopping after letter 2 of 3 leaves
                // out letter 3, still raises the closing event and answers -1.
                cancel = base::CBool(after[2].value.variant);
                if (cancel)
                    break;
            }
            Fields().setFieldMode(previous);
            com::Args done{{Value::ofObject(nullptr), true}};
            raise(EvOnLettersPrinted, done);
            return V(cancel ? -1 : 1);
        } catch (const base::RuntimeError& e) {
            TextoraBas::ShowErrorBox(e.number(), e.description(), "TextoraFrm.SerialReplacement");
            return V(0);
        }
    }
    }
    notBuilt(slot);
}

void TextoraCls::RaiseError(std::int32_t code, const std::string&, const std::string& description)
{
    // The event carries code and description; the source stays here.
    com::Args a{{V(code), true}, {VS(description), true}};
    raise(EvError, a);
}

// The value goes out and comes back: what the handler leaves in the third argument replaces the
// caller's text. Changes to the two ids are ignored.
void TextoraCls::RaiseOnUpdateVarValue(std::int16_t varId, std::int16_t fieldId, std::string& value)
{
    com::Args a{{V16(varId), true}, {V16(fieldId), true}, {VS(value), true}};
    raise(EvOnUpdateVarValue, a);
    value = base::CStr(a[2].value.variant);
}

void TextoraCls::RaiseOnClosed()
{
    com::Args none;
    raise(EvOnClosed, none);
}

// The answer starts at 0, so the caller gets 0 unless a handler sets the second argument. A name
// changed by the handler is not read back.
std::int32_t TextoraCls::RaiseOnSaveDocument(const std::string& curSaveName)
{
    com::Args a{{VS(curSaveName), true}, {V(0), true}};
    raise(EvOnSaveDocument, a);
    return base::CLng(a[1].value.variant);
}

std::int32_t TextoraCls::RaiseOnSaveDocumentAs(const std::string& curSaveName)
{
    com::Args a{{VS(curSaveName), true}, {V(0), true}};
    raise(EvOnSaveDocumentAs, a);
    return base::CLng(a[1].value.variant);
}

// Like the save events, this answers 0 unless the handler puts another number into its argument.
std::int32_t TextoraCls::RaiseOnOpenDocument()
{
    com::Args a{{V(0), true}};
    raise(EvOnOpenDocument, a);
    return base::CLng(a[0].value.variant);
}

void TextoraCls::RaiseOnNewDocument(std::int16_t& nSender)
{
    com::Args a{{V16(nSender), true}};
    raise(EvOnNewDocument, a);
}

void TextoraCls::RaiseOnDocumentSaved(const std::string& filePath)
{
    com::Args a{{VS(filePath), true}};
    raise(EvOnDocumentSaved, a);
}

void TextoraCls::RaiseOnDocumentLoaded(const std::string& filePath)
{
    com::Args a{{VS(filePath), true}};
    raise(EvOnDocumentLoaded, a);
}

void TextoraCls::RaiseBeforeLoadingText()
{
    com::Args none;
    raise(EvBeforeLoadingText, none);
}

// Both texts and the verdict are read back, so the handler can correct the new match as well as
// refuse it. The caller's valid is the preset the handler finds.
void TextoraCls::RaiseOnChangeAdrMatch(std::string& curMatch, std::string& newMatch, bool& valid)
{
    com::Args a{{VS(curMatch), true}, {VS(newMatch), true}, {VB(valid), true}};
    raise(EvOnChangeAdrMatch, a);
    curMatch = base::CStr(a[0].value.variant);
    newMatch = base::CStr(a[1].value.variant);
    valid = base::CBool(a[2].value.variant);
}

// Starts with an empty text, which is also the answer when the handler supplies no text module.
std::string TextoraCls::RaiseOnInsertTextModule()
{
    com::Args a{{VS(""), true}};
    raise(EvOnInsertTextModule, a);
    return base::CStr(a[0].value.variant);
}

// Tells the owner of the process that the editor is gone, through a callback that need not be set.
void TextoraCls::editorUnloaded()
{
    if (lifetime_)
        lifetime_();
}

} // namespace textserver
