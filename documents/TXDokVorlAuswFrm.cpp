// The template choice dialog.
#include "documents/TXDokVorlAuswFrm.h"

#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "documents/TXAllgCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/comctl/PicturePainter.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"

#include <memory>
#include <vector>

namespace documents {

namespace {

constexpr const char* kTemplateImage = "ID_TEMPLATE";
constexpr std::int32_t kMenuEinfuegenTextbaustein = 1024;

// Opens the template in an editor of its own; the client is released at
// once, the editor stays with its server.
void editInTextServer(const std::string& path, const std::string& folder)
{
    auto client = std::make_shared<TXAllgCls>();
    TextoraPtr none;
    client->EditTxFile(1, path, 0, true, "", base::Variant(folder), none, 2, true, "", kMenuEinfuegenTextbaustein,
                       false, 3, "", "", true, false);
}

// The one editor function that EditTemplateProc calls, shared by each instance of the dialog. It
// is a function-local static, so it is set to editInTextServer on first use, and setTemplateEditor
// replaces it through the returned reference.
TXDokVorlAuswFrm::TemplateEditor& templateEditor()
{
    static TXDokVorlAuswFrm::TemplateEditor editor = editInTextServer;
    return editor;
}

// A sheet with a coloured title band: the picture of a template.
void drawTemplate(comctl::PicturePainter& p)
{
    using namespace comctl::palette;
    p.sheet(2, 0, 14, 16);
    p.fill(4, 3, 10, 6, kBlue);
    // y takes the values 8, 10 and 12, which gives three grey text lines below the blue band.
    for (int y = 8; y < 14; y += 2)
        p.line(4, y, 11, y, kGrey);
}

forms::FormRef<TXDokVorlAuswFrm> gVorlAusw;

} // namespace

void TXDokVorlAuswFrm::setTemplateEditor(TemplateEditor editor)
{
    // An empty function puts the default back, so EditTemplateProc never calls an empty
    // std::function, which would throw.
    templateEditor() = editor ? std::move(editor) : TemplateEditor(editInTextServer);
}

// Sets up what needs neither language nor folder. Form_Load later replaces the German captions
// with the texts of the current language, except the "..." of Cmd(0).
TXDokVorlAuswFrm::TXDokVorlAuswFrm() : Form("TXDokVorlAuswFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    // The form gets each key before the focused control does, so Form_KeyDown sees Esc and F1
    // while the list has the focus.
    setKeyPreview(true);
    setCaption("Vorlage auswählen");
    setClientSize(6930, 4620);
    Cmd.add(0, {6510, 165, 300, 315}).setCaption("...");
    Cmd.add(3, {120, 4140, 1215, 330}).setCaption("&Bearbeiten");
    Cmd.add(1, {4230, 4140, 1215, 330}).setCaption("&Ok");
    Cmd.add(2, {5595, 4140, 1215, 330}).setCaption("&Abbrechen");
    // The buttons, Esc and the double-click on a row all end here, the latter two through
    // setValue(true). Cases 1 and 2 hide the dialog, which ends the modal Show but keeps the
    // selection and abbruch_ readable for ShowTXDokVorlAuswFrm.
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        switch (index) {
        case 0: chooseFolder(); break;
        case 1: Hide(); break;
        case 2:
            abbruch_ = true;
            Hide();
            break;
        case 3: EditTemplateProc(); break;
        default: break;
        }
    });
    ListView.DblClick = [this] { ListView_DblClick(); };
    // The key must stay the one ReadTemplates gives its rows, as they find their picture by it.
    comctl::addDrawnPicture(ImageList, kTemplateImage, drawTemplate);
}

std::string TXDokVorlAuswFrm::FileName() const
{
    const comctl::ListItem* row = ListView.SelectedItem();
    return row ? row->Key() : std::string();
}

// The order matters at the end: the folder goes into txtSourceDir first because ReadTemplates
// takes it from there, and the list gets its column and image list before its rows.
void TXDokVorlAuswFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    auto& s = lang::Sprache();
    setCaption(s.ResS(25635));
    Label2.setCaption(s.ResS(25645) + ":");
    Label1.setCaption(s.ResS(25650));
    Cmd(1).setCaption(s.ResS(820));
    Cmd(2).setCaption(s.ResS(815));
    Cmd(3).setCaption(s.ResS(25640));
    // Locked, so the folder changes only through chooseFolder, which refills the list at once;
    // text and rows stay in step.
    txtSourceDir.setLocked(true);
    txtSourceDir.setBackColor(BackColor());
    txtSourceDir.setText(core::glDocVorlPf);
    InitTemplateListView();
    ReadTemplates();
}

void TXDokVorlAuswFrm::InitTemplateListView()
{
    ListView.setView(comctl::lvwList);
    auto& h = ListView.ColumnHeaders();
    h.Clear();
    h.Add(-1, "ID_NAME", lang::Sprache().ResS(24930), ListView.Width());
    ListView.setSmallIcons(&ImageList);
    // With 1 (manual) a click on a selected row does not start editing its name, which is the
    // file's name.
    ListView.setLabelEdit(1);
    // The selection stays visible when the focus moves to a button, so the user still sees which
    // template Ok or Cmd(3) will take.
    ListView.setHideSelection(false);
}

void TXDokVorlAuswFrm::ReadTemplates()
{
    std::string folder = base::Trim(txtSourceDir.Text());
    // A blank folder leaves the rows as they are, since the list is cleared only further down.
    if (folder.empty())
        return;
    if (folder.back() != '/')
        folder += '/';
    std::vector<std::string> names;
    std::int16_t count = 0;
    core::D_GetFileList(folder + "*" + ".ZTV", names, count);
    auto& items = ListView.ListItems();
    items.Clear();
    // The names start at index 1, so the loop runs up to and including count and leaves entry 0
    // alone.
    for (std::int16_t i = 1; i <= count; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        items.Add(-1, folder + name, name).setSmallIcon(base::Variant(std::string(kTemplateImage)));
    }
}

void TXDokVorlAuswFrm::chooseFolder()
{
    const std::string chosen = ui::BrowseForFolder(this, lang::Sprache().ResS(25655), txtSourceDir.Text());
    // A blank answer means no folder was chosen; the old folder and its rows stay.
    if (base::Trim(chosen).empty())
        return;
    txtSourceDir.setText(chosen);
    ReadTemplates();
}

void TXDokVorlAuswFrm::ListView_DblClick()
{
    int x = 0, y = 0;
    if (!forms::GetMessagePos(ListView.hWnd(), x, y))
        return;
    // The message position is in pixels and HitTest takes twips: at 15 twips per pixel, x = 20
    // becomes 300.
    comctl::ListItem* row = ListView.HitTest(x * forms::Screen().TwipsPerPixelX(), y * forms::Screen().TwipsPerPixelY());
    // A double-click beside the rows must not press Ok, which would accept an earlier selection.
    if (!row)
        return;
    ListView.setSelectedItem(row);
    Cmd(1).setValue(true);
}

void TXDokVorlAuswFrm::EditTemplateProc()
{
    const comctl::ListItem* row = ListView.SelectedItem();
    if (!row)
        return;
    templateEditor()(row->Key(), txtSourceDir.Text());
}

void TXDokVorlAuswFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        // Zero swallows the key, so the focused control does not act on it as well.
        KeyCode = 0;
        Cmd(2).setValue(true);
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    }
}

bool ShowTXDokVorlAuswFrm(std::string& fileName)
{
    TXDokVorlAuswFrm& f = *gVorlAusw;
    f.Show(forms::vbModal, ui::MainWindow());
    // The form may be gone after Show, so from here on it is reached through gVorlAusw and no
    // longer through f.
    if (!gVorlAusw.exists())
        return false;  // closed with the close box: as cancelled
    const bool chosen = !gVorlAusw->Abbruch();
    if (chosen)
        fileName = gVorlAusw->FileName();
    // Unloading comes last because it ends the state that Abbruch and FileName read.
    forms::Unload(*gVorlAusw);
    return chosen;
}

} // namespace documents
