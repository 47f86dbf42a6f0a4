// The file-replacement dialog.
#include "documents/DateiUberschrDlgFrm.h"

#include "core/RegAccess.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Variant.h"
#include "platform/comctl/FileIcons.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/Canvas.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <span>
#include <vector>

namespace documents {

// Asks whether an existing file may be replaced, showing icon, size and date of both files. The
// constructor lays out the controls with German texts and placeholders; Form_Load then fills in
// the translated texts and the file details, so the folder and both paths must be set before the
// form loads. The answer stays in overwrite_ after the dialog hides. Icons pass through a
// temporary folder that Form_Unload deletes.
DateiUberschrDlgFrm::DateiUberschrDlgFrm() : Form("DateiUberschrDlgFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setCaption("Ersetzen von Dateien bestätigen");
    setClientSize(6000, 3600);
    L.add(0, {240, 120, 5520, 720}).setCaption("#Ordner-Text");
    L.add(1, {240, 900, 5520, 255}).setCaption("Möchten Sie die existierende Datei");
    Img.add(1, {480, 1260, 510, 510});
    L.add(2, {1200, 1260, 4560, 480}).setCaption("#");
    L.add(3, {240, 1860, 5520, 255}).setCaption("mit dieser ersetzen?");
    Img.add(2, {480, 2220, 510, 510});
    L.add(4, {1200, 2220, 4560, 480}).setCaption("#");
    // The second button ends at 4545 + 1215 = 5760, flush with the labels (240 + 5520).
    Cmd.add(0, {3300, 3120, 1215, 330}).setCaption("&Ja");
    Cmd.add(1, {4545, 3120, 1215, 330}).setCaption("&Nein");
    // One handler serves both buttons, and index 0 is Yes. The form is hidden and not unloaded, so
    // the caller can still read the answer. Closing the window another way does not pass here and
    // leaves overwrite_ as it was.
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        overwrite_ = index == 0;
        Hide();
    });
}

// Keeps only the last part of the path for the question: "/home/a/Plans/" becomes "Plans", a name
// without a slash stays whole, and "/" becomes empty.
void DateiUberschrDlgFrm::setDestFolder(const std::string& folder)
{
    std::string f = folder;
    if (!f.empty() && f.back() == '/')
        f.pop_back();
    auto slash = f.rfind('/');
    destFolder_ = slash == std::string::npos ? f : f.substr(slash + 1);
}

std::string DateiUberschrDlgFrm::FileDetails(const std::string& path)
{
    try {
        // The final 0 of the pattern makes an empty file show "0 Byte" instead of no number.
        double size = static_cast<double>(files::FileLen(path));
        double when = files::FileDateTime(path);
        return base::Format(base::Variant(size), "###,###,###,##0") + " Byte\r\ngeändert: " +
               base::Format(base::Variant::date(when), "Long Date") + ", " +
               base::Format(base::Variant::date(when), "Long Time");
    } catch (const std::exception&) {
        // A file that cannot be read shows no details; the question is asked anyway.
        return {};
    }
}

void DateiUberschrDlgFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    // Centring comes first as the fallback; a stored position then overrides it.
    ui::L_FormZentrieren(*this, ui::MainWindow());
    const std::string key = ui::L_FormLayoutKey(*this);
    double v = 0;
    std::string left = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "Left", base::Variant()));
    // Only a position above 0 and inside the screen is taken. Left and Top are judged separately,
    // so one can be restored while the other stays centred.
    if (base::parseLocaleNumber(left, v) && v > 0 && v < forms::Screen().Width())
        setLeft(v);
    std::string top = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "Top", base::Variant()));
    if (base::parseLocaleNumber(top, v) && v > 0 && v < forms::Screen().Height())
        setTop(v);
    auto& s = lang::Sprache();
    setCaption(s.ResS(26055));
    // Without a slash the name stays empty, unlike in setDestFolder, which keeps the whole text.
    auto slash = dest_.rfind('/');
    std::string name = slash == std::string::npos ? std::string() : dest_.substr(slash + 1);
    L(0).setCaption(lang::YQ4AllgemCls::S_ErsetzeMehrfach(
        s.ResS(26060), std::vector<base::Variant>{base::Variant(destFolder_), base::Variant(name)}));
    L(1).setCaption(s.ResS(26065));
    L(3).setCaption(s.ResS(26070));
    Cmd(0).setCaption(s.ResS(14690));
    Cmd(1).setCaption(s.ResS(14695));
    // Image 1 and label 2 belong to the existing file, image 2 and label 4 to its replacement.
    showFileIcon(1, dest_);
    showFileIcon(2, source_);
    L(2).setCaption(FileDetails(dest_));
    L(4).setCaption(FileDetails(source_));
}

void DateiUberschrDlgFrm::showFileIcon(std::int16_t index, const std::string& file)
{
    // The desktop's icon of the file's type, laid on the window's colour and
    // handed to the image as a picture file of the dialog's own.
    const gfx::Image icon = comctl::desktopFileIcon(file, 32, gfx::resolveColor(BackColor()));
    if (icon.isNull())
        return;
    try {
        // The folder is made for the first icon and reused for the second. mkdtemp writes the
        // final name over the six X in place, and iconFolder_ is set only on success, so a later
        // call can try again.
        if (iconFolder_.empty()) {
            std::error_code ec;
            const std::string base = std::filesystem::temp_directory_path(ec).string();
            std::string pattern = (base.empty() ? std::string("/tmp") : base) + "/custra-symbole-XXXXXX";
            if (!::mkdtemp(pattern.data()))
                return;
            iconFolder_ = pattern;
        }
        // The index in the name keeps the second icon from overwriting the first.
        const std::string path = iconFolder_ + "/Img" + std::to_string(index) + ".bmp";
        const std::vector<std::uint8_t> bytes = gfx::bmpFileBytes(icon, 24);
        files::writeFileReplacing(path, std::span<const std::uint8_t>(bytes));
        Img(index).setPicture(path);
    } catch (const std::exception&) {
        // Without its icon the question is asked all the same.
    }
}

void DateiUberschrDlgFrm::Form_Unload(std::int16_t&)
{
    // Stores the layout that Form_Load reads the next time.
    ui::L_FormLayoutSave(*this);
    if (!iconFolder_.empty()) {
        std::error_code ec;
        // With the error code, a folder that cannot be removed does not throw while the form
        // closes.
        std::filesystem::remove_all(iconFolder_, ec);
        // Emptied so that loading the form again creates a new folder instead of writing into the
        // removed one.
        iconFolder_.clear();
    }
}

} // namespace documents
