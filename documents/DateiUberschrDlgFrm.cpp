// The file-replacement dialog.
#include "documents/DateiUberschrDlgFrm.h"

#include "core/RegAccess.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Variant.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"

#include <exception>

namespace documents {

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
    Cmd.add(0, {3300, 3120, 1215, 330}).setCaption("&Ja");
    Cmd.add(1, {4545, 3120, 1215, 330}).setCaption("&Nein");
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        overwrite_ = index == 0;
        Hide();
    });
}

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
    ui::L_FormZentrieren(*this, ui::MainWindow());
    const std::string key = ui::L_FormLayoutKey(*this);
    double v = 0;
    std::string left = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "Left", base::Variant()));
    if (base::parseLocaleNumber(left, v) && v > 0 && v < forms::Screen().Width())
        setLeft(v);
    std::string top = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "Top", base::Variant()));
    if (base::parseLocaleNumber(top, v) && v > 0 && v < forms::Screen().Height())
        setTop(v);
    auto& s = lang::Sprache();
    setCaption(s.ResS(26055));
    auto slash = dest_.rfind('/');
    std::string name = slash == std::string::npos ? std::string() : dest_.substr(slash + 1);
    L(0).setCaption(lang::YQ4AllgemCls::S_ErsetzeMehrfach(
        s.ResS(26060), std::vector<base::Variant>{base::Variant(destFolder_), base::Variant(name)}));
    L(1).setCaption(s.ResS(26065));
    L(3).setCaption(s.ResS(26070));
    Cmd(0).setCaption(s.ResS(14690));
    Cmd(1).setCaption(s.ResS(14695));
    // The shell's file icons are not available here: the images stay empty.
    L(2).setCaption(FileDetails(dest_));
    L(4).setCaption(FileDetails(source_));
}

void DateiUberschrDlgFrm::Form_Unload(std::int16_t&) { ui::L_FormLayoutSave(*this); }

} // namespace documents
