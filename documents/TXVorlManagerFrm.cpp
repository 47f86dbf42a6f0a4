// The template manager.
#include "documents/TXVorlManagerFrm.h"

#include "core/FilePaths.h"
#include "documents/SavedForwarder.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "textdoc/cCompoundFile.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"
#include "textserver/TextoraProxy.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"

#include <exception>

namespace documents {

namespace {

std::string nameWithoutExt(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// "dd.mm.yyyy hh:nn[:ss]" as yyyymmddhhnnss; the digits are taken as they
// stand, so the key never passes through a number conversion.
std::string sortKey(const std::string& shown)
{
    std::string digits;
    for (char c : shown)
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.size() < 12)
        return {};
    if (digits.size() < 14)
        digits.append(14 - digits.size(), '0');
    return digits.substr(4, 4) + digits.substr(2, 2) + digits.substr(0, 2) + digits.substr(8, 6);
}

std::string pathList(const std::string& p) { return p + std::string(1, '\0'); }

} // namespace


TXVorlManagerFrm::TXVorlManagerFrm() : Form("TXVorlManagerFrm"), forwarder_(std::make_shared<SavedForwarder<TXVorlManagerFrm>>(this))
{
    setCaption("Vorlagen");
    setKeyPreview(true);
    setClientSize(8900, 5000);
    for (std::int32_t bit : {1, 4, 32, 64, 128, 4096})
        all_.push_back({bit, TXAllgCls::GetFileExtensionForKnownDocument(bit),
                        TXAllgCls::GetFileDescForKnownDocument(bit)});
    ListView.ColumnClick = [this](comctl::ColumnHeader& c) { ListView_ColumnClick(c); };
    ListView.DblClick = [this] {
        if (ListView.SelectedItem())
            OpenTemplateProc();
    };
}

TXVorlManagerFrm::~TXVorlManagerFrm() { forwarder_->window = nullptr; }

std::string TXVorlManagerFrm::TemplateFolder()
{
    std::string f = base::Trim(core::glDocVorlPf);
    while (!f.empty() && f.back() == '/')
        f.pop_back();
    return f.empty() ? f : f + "/";
}

TemplateTypeEntry TXVorlManagerFrm::GetTemplateTypeForFile(const std::string& path) const
{
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return {};
    const std::string ext = base::LCase(path.substr(dot));
    for (const TemplateTypeEntry& t : visible_)
        if (base::LCase(t.Ext) == ext)
            return t;
    return {};
}

void TXVorlManagerFrm::Form_Load()
{
    setWidth(9000);
    setHeight(5500);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    auto& s = lang::Sprache();
    setCaption(s.ResS(26295));
    visible_.clear();
    for (const TemplateTypeEntry& t : all_)
        if (visibleDocTypes_ & t.KnownDoc)
            visible_.push_back(t);
    // The menus and the tool bar come with the manager's commands.
    auto& h = ListView.ColumnHeaders();
    h.Clear();
    const double w = ListView.Width();
    h.Add(-1, "ID_NAME", s.ResS(24930), w / 2);
    h.Add(-1, "ID_TYPE", s.ResS(18445), w / 4);
    h.Add(-1, "ID_DATE", s.ResS(1600), w / 4);
    ListView.setView(comctl::lvwReport);
    ListView.setLabelEdit(1);
    ListView.setMultiSelect(false);
    ListView.setHideSelection(false);
    ListView.setFullRowSelect(true);
    ReadDeckblaetter();
    ui::L_FormLayoutRestore(*this);
    loaded_ = true;
}

void TXVorlManagerFrm::Form_Resize()
{
    forms::Form* main = ui::MainWindow();
    if (!loaded_ || WindowState() == forms::vbMinimized || (main && main->WindowState() == forms::vbMinimized))
        return;
    const double frx = ui::L_GetSystemMetrics(32), fry = ui::L_GetSystemMetrics(33);
    const double cap = ui::L_GetSystemMetrics(4), menu = ui::L_GetSystemMetrics(15);
    try {
        ListView.Move(frx, fry, Width() - 4 * frx, Height() - 4 * fry - cap - menu);
    } catch (const std::exception&) {
        // A window too small for the list leaves it as it was.
    }
}

void TXVorlManagerFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(*this);
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    } else if (KeyCode == forms::vbKeyReturn && forms::Screen().ActiveControl() == &ListView) {
        KeyCode = 0;
        OpenTemplateProc();
    }
}

void TXVorlManagerFrm::Form_Unload(std::int16_t&)
{
    ui::L_FormLayoutSave(*this);
    editors_.clear();
}

void TXVorlManagerFrm::ReadDeckblaetter()
{
    forms::Screen().setMousePointer(forms::vbArrowHourglass);
    ListView.ListItems().Clear();
    const std::string folder = TemplateFolder();
    try {
        if (!folder.empty()) {
            std::vector<std::pair<std::string, const TemplateTypeEntry*>> found;
            for (const TemplateTypeEntry& t : visible_) {
                std::vector<std::string> names;
                std::int16_t count = 0;
                core::D_GetFileList(folder + "*" + t.Ext, names, count);
                for (std::int16_t i = 1; i <= count; ++i)
                    found.emplace_back(names[static_cast<std::size_t>(i)], &t);
            }
            for (const auto& [name, kind] : found) {
                if (base::Trim(name).empty())
                    continue;
                comctl::ListItem& row = ListView.ListItems().Add(-1, name, nameWithoutExt(name));
                row.setSubItems(1, kind->Desc);
                cCompoundFile cf;
                std::shared_ptr<SummaryPropertyBag> props;
                if (cf.GetFileSummaryInformation(folder + name, props, true) == 1 && props) {
                    const base::Variant v = props->ReadProperty("DocLastSavedStringShort");
                    const std::string shown = v.isEmpty() || v.isNull() ? std::string() : base::CStr(v);
                    row.setSubItems(2, shown);
                    row.addSubItem(3, sortKey(shown));
                }
            }
        }
    } catch (const std::exception&) {
        // The rows read so far stay.
    }
    forms::Screen().setMousePointer(forms::vbDefault);
}

void TXVorlManagerFrm::ListView_ColumnClick(comctl::ColumnHeader& column)
{
    ToggleListSort(ListView);
    if (column.Key() != "ID_DATE") {
        ListView.setSortKey(column.Index() - 1);
        return;
    }
    comctl::ColumnHeader& key = ListView.ColumnHeaders().Add(-1, "ID_DATESORT", "", 0);
    ListView.setSortKey(key.Index() - 1);
    ListView.ColumnHeaders().Remove("ID_DATESORT");
}

void TXVorlManagerFrm::keep(const std::shared_ptr<TXAllgCls>& client)
{
    client->SetTxDokuVWObjRef(forwarder_);
    editors_.push_back(client);
    client->setIndex(static_cast<std::int32_t>(editors_.size()));
}

void TXVorlManagerFrm::NewTemplateProc(std::size_t kind)
{
    if (kind >= visible_.size())
        return;
    const TemplateTypeEntry& k = visible_[kind];
    auto& s = lang::Sprache();
    const std::string name = base::CStr(ui::ShowInputBox(k.Desc, s.ResS(26285), base::Variant(std::string()), 255, "F"));
    if (name.empty())
        return;
    const std::string folder = TemplateFolder();
    const std::string path = folder + name + k.Ext;
    // Saving the new document would replace a template of that name.
    if (core::D_FolderExists(path) &&
        forms::MsgBox("Die Vorlage '" + name + k.Ext + "' ist bereits vorhanden.\r\n\r\nSoll sie ersetzt werden?",
                      forms::vbYesNo | forms::vbQuestion, s.ResS(780)) != forms::vbYes)
        return;
    TextoraPtr tx = std::make_shared<textserver::proxy::TextoraCls>();
    auto client = std::make_shared<TXAllgCls>();
    client->EditTxFile(2, path, k.KnownDoc, true, "", base::Variant(folder), tx, 2, true, "", 22, false, 3, "", "",
                       true, false);
    tx->method("SaveDocument", {com::Value(base::Variant(path)), com::Value(base::Variant(std::int32_t{3}))});
    ReadDeckblaetter();
    keep(client);
}

void TXVorlManagerFrm::OpenTemplateProc()
{
    const comctl::ListItem* row = ListView.SelectedItem();
    if (!row || TemplateFolder().empty())
        return;
    auto client = std::make_shared<TXAllgCls>();
    TextoraPtr none;
    client->EditTxFile(1, TemplateFolder() + row->Key(), 0, true, "", base::Variant(TemplateFolder()), none, 2, true,
                       "", 0, false, 3, "", "", true, false);
    keep(client);
}

void TXVorlManagerFrm::PrintTemplateProc(bool bPreview)
{
    const comctl::ListItem* row = ListView.SelectedItem();
    if (!row || TemplateFolder().empty())
        return;
    TextoraPtr tx = std::make_shared<textserver::proxy::TextoraCls>();
    auto client = std::make_shared<TXAllgCls>();
    client->EditTxFile(1, TemplateFolder() + row->Key(), 0, false, "", base::Variant(std::string()), tx, 2, true, "",
                       0, true, 3, "", "", true, false);
    tx->method("PrintDoc", {com::Value(base::Variant(bPreview)), com::Value(base::Variant(true))});
}

void TXVorlManagerFrm::copyOrMove(std::int16_t operation, std::int32_t caption, std::int32_t label,
                                  const std::string& preset)
{
    const comctl::ListItem* row = ListView.SelectedItem();
    if (!row || TemplateFolder().empty())
        return;
    auto& s = lang::Sprache();
    const std::string name = base::CStr(ui::ShowInputBox(s.ResS(caption), s.ResS(label), base::Variant(preset), 255, "F"));
    if (name.empty())
        return;
    const std::string source = TemplateFolder() + row->Key();
    const std::string target = TemplateFolder() + name + GetTemplateTypeForFile(source).Ext;
    core::D_ShFileOp(pathList(source), pathList(target), operation, 0,
                     core::FOF_ALLOWUNDO | core::FOF_MULTIDESTFILES, true);
    forms::DoEvents();
    ReadDeckblaetter();
}

void TXVorlManagerFrm::CopyTemplateProc() { copyOrMove(core::FO_COPY, 26305, 24975, ""); }

void TXVorlManagerFrm::RenameTemplateProc()
{
    if (const comctl::ListItem* row = ListView.SelectedItem())
        copyOrMove(core::FO_MOVE, 26315, 24985, row->Text());
}

void TXVorlManagerFrm::DeleteTemplateProc()
{
    const comctl::ListItem* row = ListView.SelectedItem();
    if (!row || TemplateFolder().empty())
        return;
    core::D_ShFileOp(pathList(TemplateFolder() + row->Key()), "", core::FO_DELETE, 0, core::FOF_ALLOWUNDO, false);
    forms::DoEvents();
    ReadDeckblaetter();
}

void TXVorlManagerFrm::OnTextoraDocumentSaved(std::int32_t&, std::string&) { ReadDeckblaetter(); }

} // namespace documents
