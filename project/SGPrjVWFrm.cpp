// The project window (see SGPrjVWFrm.h).
#include "project/SGPrjVWFrm.h"

#include "project/YQZipCls.h"

#include "project/PSGKopf.h"
#include "project/Projektdateien.h"

#include "core/DB_Inhaber.h"
#include "core/MainWindowLink.h"
#include "platform/forms/CommonDialog.h"
#include "core/Settings.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/files/FileHandle.h"
#include "platform/files/Paths.h"

#include <algorithm>
#include <filesystem>

namespace project {
namespace fs = std::filesystem;

namespace {

// The callback sits in a function-local static, which is created at the first call; it therefore
// exists even when a setter runs during program start. The two other links below are built the
// same way.
std::function<void(const std::string&)>& openLink()
{
    static std::function<void(const std::string&)> link;
    return link;
}

const std::string kTitel = "Projektverwaltung";

// Read anew at each call, so a changed project folder takes effect at once. The trailing slash
// lets callers simply append the name.
std::string ordner() { return files::withTrailingSlash(core::glPrjPf); }

// Why the project's files cannot be deleted now: one of them is open, on
// another workstation (named by the holder's note beside the file: user,
// computer, since), in this program, or in a program that left no note;
// empty when none is open.
std::string warumNichtLoeschbar(const std::string& basis, const std::string& name)
{
    // The first file found open decides the message; the files after it are not looked at.
    for (const std::string& datei : PrjDateienVorhanden(basis)) {
        if (!files::isFileInUse(datei))
            continue;
        const std::string vorne = "Das Projekt \"" + name + "\" kann nicht gelöscht werden: ";
        const std::string hinten = "\r\nEs wurde nichts gelöscht.";
        core::DB_Inhaber i;
        // The note stands beside the file under its full name plus a suffix, such as
        // "Haus.PSG.owner~". When it cannot be read, the general message at the end of the loop is
        // used.
        if (core::DB_InhaberLesen(datei + ".owner~", i)) {
            const core::DB_InhaberStand stand = core::DB_InhaberPruefen(i);
            if (stand == core::DB_InhaberStand::Selbst)
                return vorne + "Es ist in diesem Programm geöffnet. Schließen Sie es zuerst." + hinten;
            // The user name comes first, the login name stands in when it is empty. If both are
            // empty, the general message is used, as there is nobody to name.
            const std::string wer = i.benutzer.empty() ? i.anmeldung : i.benutzer;
            // A holder whose program has ended cannot be the one keeping the file open, so the
            // note is not quoted in that case.
            if (stand != core::DB_InhaberStand::Beendet && !wer.empty())
                return vorne + "Es ist auf einem anderen Arbeitsplatz geöffnet, von " + wer +
                       (i.rechner.empty() ? std::string() : " auf dem Rechner " + i.rechner) +
                       (i.seit.empty() ? std::string() : " seit " + i.seit) + " (Datei " +
                       files::fileNameOf(datei) + ")." + hinten;
        }
        return vorne + "Die Datei " + files::fileNameOf(datei) +
               " ist in einem anderen Programm geöffnet, das nicht sagt, wer es ist." + hinten;
    }
    return {};
}

} // namespace

void setOpenProjektLink(std::function<void(const std::string&)> link) { openLink() = std::move(link); }

// Does nothing as long as no link has been set.
void MainOpenProjekt(const std::string& basePath)
{
    if (openLink())
        openLink()(basePath);
}

namespace {
std::function<void()>& planLink()
{
    static std::function<void()> link;
    return link;
}
} // namespace

void setPlanOeffnenLink(std::function<void()> link) { planLink() = std::move(link); }

namespace {
std::function<void(const std::string&, const std::string&)>& umbenanntLink()
{
    static std::function<void(const std::string&, const std::string&)> link;
    return link;
}
} // namespace

// The link is called after a successful rename with the old and the new base path, so that its
// owner can follow the project to its new name.
void setProjektUmbenanntLink(std::function<void(const std::string& alt, const std::string& neu)> link)
{
    umbenanntLink() = std::move(link);
}

SGPrjVWFrm::SGPrjVWFrm() : Form("SGPrjVWFrm")
{
    setCaption(kTitel);
    setClientSize(5775, 4200);
    setStartUpPosition(1);  // centred over the main window
    const char* titel[] = {"Ö&ffnen", "&Kopieren", "&Umbenennen", "&Löschen", "&Schließen", "S&ichern...",
                           "&Einlesen..."};
    // The closing button stays last, under the two backup commands.
    const int16_t platz[] = {0, 1, 2, 3, 6, 4, 5};
    // The index is the command number that befehl receives, platz only the row on screen:
    // "Schließen" has index 4 but row 6, at 420 + 480 * 6 = 3300, while "Sichern" with index 5
    // sits in row 4 at 2340.
    for (int16_t i = 0; i < 7; ++i)
        Cmd.add(i, {4320, 420 + 480.0 * platz[i], 1335, 375}).setCaption(titel[i]);
    Cmd(Oeffnen).setDefault(true);
    Cmd(Schliessen).setCancel(true);
    Cmd.on(&forms::CommandButton::Click, [this](int16_t Index) { befehl(Index); });
    Lst.DblClick = [this] { befehl(Oeffnen); };
}

void SGPrjVWFrm::Form_Load()
{
    // The main window's background and quick menu give way while the
    // window is loaded.
    core::QMggfWeg();
    LblOrdner.setCaption(ordner());
    // ProjName may carry a folder; the list holds bare names, so only the last part is used for
    // the selection.
    ListeFuellen(files::fileNameOf(ProjName));
}

void SGPrjVWFrm::Form_Unload(int16_t&)
{
    core::QMggfHer(false);  // background and quick menu come back
}

void SGPrjVWFrm::ListeFuellen(const std::string& name)
{
    // projekte_ and Lst are filled in the same order, because gewaehlt uses the list index
    // directly as an index into projekte_. Anyone who sorts or filters one must do the same to the
    // other.
    projekte_.clear();
    std::error_code ec;
    if (fs::is_directory(ordner(), ec)) {
        for (const auto& e : fs::directory_iterator(ordner(), ec)) {
            if (!e.is_regular_file())
                continue;
            std::string datei = e.path().filename().string();
            if (base::UCase(files::extensionOf(datei)) != "PSG")
                continue;
            // A size that cannot be read comes back as the largest possible value, so such a file
            // stays in the list.
            if (e.file_size(ec) < std::uintmax_t(PSGMindestGroesse))
                continue;  // not a plan file
            projekte_.push_back(files::baseNameOf(datei));
        }
    }
    // Comparing in upper case keeps "anbau" next to "Anbau" instead of placing small letters after
    // all capitals.
    std::sort(projekte_.begin(), projekte_.end(),
              [](const std::string& a, const std::string& b) { return base::UCase(a) < base::UCase(b); });
    Lst.Clear();
    for (const auto& p : projekte_)
        Lst.AddItem(p);
    // The name must match exactly, including case. If it is not found, or is empty, the first
    // project is selected, so a filled list always has a selection.
    auto it = std::find(projekte_.begin(), projekte_.end(), name);
    if (it != projekte_.end())
        Lst.setListIndex(int32_t(it - projekte_.begin()));
    else if (!projekte_.empty())
        Lst.setListIndex(0);
}

std::string SGPrjVWFrm::gewaehlt() const
{
    // The list index is negative when nothing is selected; callers get an empty string then and
    // treat it as "no project".
    int32_t i = Lst.ListIndex();
    return i >= 0 && i < int32_t(projekte_.size()) ? projekte_[std::size_t(i)] : std::string();
}

// Returns a name that is valid and not yet taken, or an empty string after a cancel or a refusal.
// The user has been told about a refusal already, so callers just stop.
std::string SGPrjVWFrm::neuerName(const std::string& titel, const std::string& vorgabe)
{
    std::string name = forms::InputBox("Neuer Projektname:", titel, vorgabe);
    if (name.empty())
        return {};
    // Checked before the name is joined to the folder: a name with a separator or ".." would make
    // the next test look in another place.
    if (!IstGueltigerProjektname(name)) {
        forms::MsgBox("Der Projektname \"" + name +
                          "\" ist nicht zulässig.\r\nEr darf weder \"/\", \"\\\", \"..\", \"*\", \"?\" noch "
                          "Steuerzeichen enthalten und nicht mit einem Leerzeichen beginnen oder enden.",
                      forms::vbExclamation, kTitel);
        return {};
    }
    if (PrjExistiert(ordner() + name)) {
        forms::MsgBox("Das Projekt \"" + name + "\" ist bereits vorhanden.", forms::vbExclamation, kTitel);
        return {};
    }
    return name;
}

void SGPrjVWFrm::befehl(int16_t index)
{
    // Closing and reading in a backup come before the selection is asked for, because both must
    // work with an empty list.
    if (index == Schliessen) {
        forms::Unload(*this);
        return;
    }
    if (index == Einlesen) {
        YQZipCls zip;
        // The list is refilled only after a successful read, with the project just read in
        // selected.
        if (zip.CustraPrjEinlesenVon())
            ListeFuellen(files::fileNameOf(zip.EingelesenesProjekt()));
        return;
    }
    const std::string name = gewaehlt();
    if (name.empty())
        return;  // no project chosen
    const std::string basis = ordner() + name;
    switch (index) {
    case Oeffnen: {
        // The window goes first, so the project opens without it. From here on only local values
        // and the file-level links are used, nothing of the form.
        forms::Unload(*this);
        if (openLink())
            openLink()(basis);
        // A refused project (plan file missing or too small) leaves no
        // project open: then there is no plan to show.
        if (!base::Trim(core::AktProjekt).empty() && planLink())
            planLink()();
        return;
    }
    case Kopieren: {
        std::string neu = neuerName("Projekt kopieren", name);
        if (neu.empty())
            return;
        // neuerName has made sure that no project of the new name exists. An error while copying
        // is not caught here and goes on to the caller.
        PrjKopieren(basis, ordner() + neu);
        ListeFuellen(neu);
        return;
    }
    case Umbenennen: {
        // Asked before the new name is requested, so the user does not type one in vain.
        if (!PrjDokumenteFrei(basis, "umbenannt", kTitel))
            return;
        std::string neu = neuerName("Projekt umbenennen", name);
        if (neu.empty())
            return;
        // If this raises an error, the link below is not called, and no one is told of a rename
        // that did not go through.
        PrjUmbenennen(basis, ordner() + neu);
        if (umbenanntLink())
            umbenanntLink()(basis, ordner() + neu);
        ListeFuellen(neu);
        return;
    }
    case Sichern: {
        forms::Form host("SGPrjVWHostFrm");  // the dialog's host, never shown
        forms::CommonDialog dlg(&host, "ComDial1");
        dlg.DialogTitle = "Projekt sichern";
        dlg.Filter = "Projektsicherung (*.PSGPRJ)|*.PSGPRJ";
        dlg.InitDir = ordner();
        dlg.FileName = name + ".PSGPRJ";
        dlg.Flags = forms::cdlOFNOverwritePrompt | forms::cdlOFNPathMustExist | forms::cdlOFNHideReadOnly;
        if (!dlg.ShowSave() || dlg.FileName.empty())
            return;  // cancelled
        std::string ziel = dlg.FileName;
        // The extension is added unless it is there already in any case: "Haus" becomes
        // "Haus.PSGPRJ" and "Haus.v2" becomes "Haus.v2.PSGPRJ", while "Haus.psgprj" stays as
        // typed.
        if (base::UCase(files::extensionOf(ziel)) != "PSGPRJ")
            ziel += ".PSGPRJ";
        YQZipCls zip;
        if (zip.CustraPrjSichernNach(basis, ziel))
            forms::MsgBox("Das Projekt \"" + name + "\" wurde gesichert:\r\n" + ziel, forms::vbInformation, kTitel);
        return;  // a failure has shown its own message
    }
    case Loeschen: {
        // A project a colleague has open is left whole: no file of it is
        // deleted, and nothing of this user's work is closed.
        if (const std::string warum = warumNichtLoeschbar(basis, name); !warum.empty()) {
            forms::MsgBox(warum, forms::vbExclamation, kTitel);
            return;
        }
        // The check above covers the project files, this one the documents in the store. Both come
        // before the question, so the user is not asked about a deletion that cannot take place.
        if (!PrjDokumenteFrei(basis, "gelöscht", kTitel))
            return;
        // The second button, No, is preset, so pressing Enter by habit does not delete the
        // project.
        if (forms::MsgBox("Soll das Projekt \"" + name + "\" mit allen Dateien gelöscht werden?",
                          forms::vbYesNo + forms::vbQuestion + forms::vbDefaultButton2, kTitel) != forms::vbYes)
            return;
        try {
            PrjLoeschen(basis);
        } catch (const base::RuntimeError& e) {
            // Opened meanwhile, or a file refused: said in words, and what
            // is left stays in the list.
            const std::string warum = warumNichtLoeschbar(basis, name);
            forms::MsgBox(!warum.empty() ? warum
                                         : "Das Projekt \"" + name + "\" konnte nicht vollständig gelöscht werden: " +
                                               e.description(),
                          forms::vbExclamation, kTitel);
        }
        // Reached after success and after a caught error alike, so the list is read again from the
        // disk in both cases.
        ListeFuellen();
        return;
    }
    default:
        return;
    }
}

} // namespace project
