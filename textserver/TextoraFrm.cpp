// The editor window: load, unload, resize, keys, the address-match button
// and the control's notifications.
#include "textserver/TextoraFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/registry/Registry.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraSlots.h"
#include "lang/YQ4AllgemCls.h"

#include <charconv>

namespace textserver {
namespace {

forms::FormRef<TextoraFrm> gEditor;

constexpr std::uint32_t kCurrentUser = 0x80000001u;

std::string placementKey() { return std::string(kTextoraKey) + "TextoraFrm"; }

// A whole number of a stored text; false when it is none.
bool wholeNumber(const std::string& text, long& n)
{
    const std::string t = base::Trim(text);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty();
}

} // namespace

TextoraFrm& Editor()
{
    TextoraFrm& f = gEditor.get();
    if (!f.isLoaded())
        forms::Load(f);
    return f;
}

TextoraFrm* LoadedEditor()
{
    return gEditor.exists() && gEditor->isLoaded() ? &gEditor.get() : nullptr;
}

TextoraFrm::TextoraFrm() : Form("TextoraFrm")
{
    setCaption("Textora");
    setClientSize(15240, 7875);
    setKeyPreview(true);
    TmpTxTextControl.setVisible(false);
    btnAdrMatch.setCaption("MATCH");
    btnAdrMatch.setVisible(false);
    btnAdrMatch.Click = [this] { btnAdrMatch_Click(); };
    TXTextControl.Change = [] { Module().Modified = true; };
    TXTextControl.KeyDown = [this](std::int16_t& KeyCode, std::int16_t) {
        if (KeyCode == forms::vbKeyInsert)
            TXTextControl.setInsertMode(!TXTextControl.insertMode());
    };
}

TextoraFrm::~TextoraFrm() = default;

void TextoraFrm::Form_Load()
{
    UpdateCaption();
    // The bars that the control drives.
    TXTextControl.setButtonBar(&TXButtonBar);
    TXTextControl.setRuler(&TXRuler);
    TXTextControl.setStatusBar(&TXStatusBar);
    TXButtonBar.attach(&TXTextControl);
    TXRuler.attach(&TXTextControl);
    TXStatusBar.attach(&TXTextControl);
    TXTextControl.setReadOnly(false);
    btnAdrMatch.setVisible(Module().AdrMatchEnabled);
    WindowPlacement(1);
    Form_Resize();
    Module().EditorInitialised = true;
}

void TextoraFrm::Form_Unload(std::int16_t& Cancel)
{
    if (!CloseCurDoc()) {
        Cancel = 1;
        return;
    }
    WindowPlacement(2);
    ModuleState& m = Module();
    if (m.ServerObject)
        m.ServerObject->RaiseOnClosed();
    m.EditorShown = false;
    m.EditorInitialised = false;
    // The object may now end with its last client reference.
    auto keep = std::move(m.ServerObject);
    if (keep)
        keep->editorUnloaded();
}

void TextoraFrm::Form_Resize()
{
    if (WindowState() == forms::vbMinimized)
        return;
    const double SW = ScaleWidth();
    const double SH = ScaleHeight();
    const double RH = TXRuler.Visible() ? static_cast<long>(TXRuler.Height()) : 0;
    const double SBH = TXStatusBar.Visible() ? static_cast<long>(TXStatusBar.Height()) : 0;
    // The bar band at the top holds the button bar until the tool bars come.
    const double CBH = static_cast<long>(TXButtonBar.Height());
    TXButtonBar.Move(0, 0, SW, CBH);
    TXRuler.Move(0, CBH, SW, TXRuler.Height());
    const double h = SH - RH - SBH - CBH;
    TXTextControl.Move(0, CBH + RH, SW, h < 0 ? 0 : h);
    TXStatusBar.Move(0, SH - SBH < 0 ? 0 : SH - SBH, SW, TXStatusBar.Height());
}

void TextoraFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1 && !TextoraAllgem().HelpPfad().empty() && !TextoraAllgem().HelpName().empty())
        TextoraAllgem().ContextHelp(*this);
}

void TextoraFrm::UpdateCaption()
{
    std::string c = lang::Sprache().ResS(6855);
    if (!Module().DocStoreName.empty())
        c += " [" + Module().DocStoreName + "]";
    setCaption(c);
}

void TextoraFrm::InitNewDocument()
{
    if (!CloseCurDoc())
        return;
    ModuleState& m = Module();
    bool fromTemplate = false;
    if (m.UseDocTemplate) {
        DocumentFileHook& loader = templateLoader();
        if (loader && loader(m.TemplateFile)) {
            fromTemplate = true;
            m.CurrentDoc.DocType = m.PendingDocType;
            m.CurrentDoc.DocTypeDesc = fixedText(m.PendingDocTypeDesc, 50);
            m.CurrentDoc.DocEditTime = 0;
            m.CurrentDoc.DocCreated = TextoraBas::GetLocalDateTime();
            m.CurrentDoc.DocPrinted = m.CurrentDoc.DocLastEdit = m.CurrentDoc.DocOpened = DocDateTime{};
            m.CurrentDoc.DocAuthor = m.NewDocDefaults.DocAuthor;
            m.CurrentDoc.DocCompany = m.NewDocDefaults.DocCompany;
        } else {
            lang::Sprache().MyMsgBox(780, 23800, 4144, m.TemplateFile);
        }
    }
    if (!fromTemplate) {
        DocSettings copy = m.NewDocDefaults;
        copy.DocType = m.PendingDocType;
        copy.DocTypeDesc = fixedText(m.PendingDocTypeDesc, 50);
        TextoraBas::ApplyDocSettings(copy, true, true, true);
    }
}

bool TextoraFrm::CloseCurDoc()
{
    ModuleState& m = Module();
    if (m.ShowSaveChangesMsg && m.Modified) {
        const lang::YQ4SpracheCls& s = lang::Sprache();
        const std::int16_t answer =
            forms::MsgBox(s.ResS(23810), forms::vbQuestion | forms::vbYesNoCancel, s.ResS(21795));
        if (answer == forms::vbYes) {
            if (SaveDocProc() != 1)
                return false;
        } else if (answer != forms::vbNo) {
            return false;
        }
        m.DocStoreName.clear();
        m.DocStoreFormat = 0;
        UpdateCaption();
    }
    return true;
}

std::int32_t TextoraFrm::SaveDocProc()
{
    ModuleState& m = Module();
    std::int32_t result = 0;
    if (m.SaveMode == MASTER) {
        if (m.ServerObject)
            result = m.ServerObject->RaiseOnSaveDocument(m.DocStoreName);
    } else {
        // Saving to a file by the editor itself needs the document files.
        DocumentFileHook& save = standaloneSaver();
        result = save && save(m.DocStoreName) ? 1 : 0;
    }
    if (result == 1)
        TextoraBas::RestartEditClock();
    return result;
}

void TextoraFrm::ResetControl()
{
    const bool modified = Module().Modified;
    TXTextControl.setText("");
    Module().Modified = modified;
}

void TextoraFrm::SetTXViewMode(std::int32_t mode) { TXTextControl.setViewMode(mode); }

void TextoraFrm::WindowPlacement(std::int16_t nMode)
{
    if (nMode == 1) {
        std::string text;
        long state = forms::vbMaximized;
        if (TextoraBas::RegGetValue(kCurrentUser, placementKey(), "WindowState", text) == 1)
            wholeNumber(text, state);
        long w = static_cast<long>(Width()), h = static_cast<long>(Height());
        if (TextoraBas::RegGetValue(kCurrentUser, placementKey(), "Width", text = {}) == 1)
            wholeNumber(text, w);
        if (TextoraBas::RegGetValue(kCurrentUser, placementKey(), "Height", text = {}) == 1)
            wholeNumber(text, h);
        if (state == forms::vbNormal) {
            if (h > 0 && w > 0)
                Move(Left(), Top(), static_cast<double>(w), static_cast<double>(h));
            setWindowState(forms::vbNormal);
        } else if (state == forms::vbMinimized || state == forms::vbMaximized) {
            setWindowState(static_cast<std::int16_t>(state));
        }
    } else if (nMode == 2) {
        TextoraBas::RegSetValue(kCurrentUser, placementKey(), "WindowState", std::to_string(WindowState()));
        TextoraBas::RegSetValue(kCurrentUser, placementKey(), "Width", std::to_string(static_cast<long>(Width())));
        TextoraBas::RegSetValue(kCurrentUser, placementKey(), "Height", std::to_string(static_cast<long>(Height())));
    }
}

void TextoraFrm::btnAdrMatch_Click()
{
    ModuleState& m = Module();
    std::string cur = m.CurrentDoc.AdrMatch;
    std::string next;
    bool valid = false;
    if (m.ServerObject)
        m.ServerObject->RaiseOnChangeAdrMatch(cur, next, valid);
    m.CurrentDoc.AdrMatch = fixedText(cur, 20);
    if (valid) {
        m.CurrentDoc.AdrMatch = fixedText(next, 20);
        btnAdrMatch.setCaption(next);
    }
}

} // namespace textserver
