// The change-log window (see SGAendProtFrm.h).
#include "project/SGAendProtFrm.h"

#include "project/PlanListenDruck.h"

#include "project/PSGKopf.h"

#include "project/ProjektOeffnen_p.h"

#include "core/DB_Datei.h"
#include "core/EngineDialogs.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "ui/InputFields.h"
#include "platform/base/Strings.h"

#include <algorithm>

namespace project {

SGAendProtFrm::SGAendProtFrm() : Form("SGAendProtFrm")
{
    setCaption("Änderungsprotokoll");
    setStartUpPosition(forms::vbStartUpOwner);  // centred over the main window
    eintraege_.resize(1);  // entries are 1-based
    setClientSize(8775, 4695);
    // A fixed-pitch font keeps the list's columns under their heading.
    Lst.setFontName("Courier New");
    LKopf.setFontName("Courier New");
    LKopf.setCaption(Zeile("Datum", "Bearbeiter", "Änderung"));
    LDatum.setCaption("Datum");
    LBearbeiter.setCaption("Bearbeiter");
    LNotiz.setCaption("Änderung");
    EDatum.setMaxLength(10);
    // The fields hold what an entry stores, and no character the block
    // file cannot hold.
    EBearbeiter.setMaxLength(modSG01::AendProtBearbeiterBreite);
    ENotiz.setMaxLength(modSG01::AendProtNotizBreite);
    for (forms::TextBox* e : {&EDatum, &EBearbeiter, &ENotiz})
        e->KeyPress = [](int16_t& KeyAscii) { ui::E_ZeichenAblehnen(KeyAscii); };
    const char* titel[] = {"&Hinzufügen", "&Löschen", "OK", "Abbrechen"};
    for (int16_t i = 0; i < 4; ++i)
        Cmd.add(i, {3600 + 1290.0 * i, 4200, 1215, 375}).setCaption(titel[i]);
    Cmd.add(Drucken, {120, 4200, 1215, 375}).setCaption("&Drucken");
    Cmd(Abbrechen).setCancel(true);
    Cmd.on(&forms::CommandButton::Click, [this](int16_t Index) {
        switch (Index) {
        case Hinzufuegen: {
            if (eintraege_.size() > std::size_t(modSG01::AendProtMax)) {
                forms::MsgBox("Das Änderungsprotokoll ist voll (höchstens 300 Einträge).", forms::vbExclamation,
                              Caption());
                return;
            }
            int32_t tag = 0;
            try {
                tag = core::G_Datum2Num(base::Variant(EDatum.Text()));
            } catch (const base::RuntimeError&) {
                tag = 0;  // outside the date range (6): checked below like any invalid date
            }
            if (tag == 0) {
                forms::MsgBox("Bitte ein gültiges Datum eingeben.", forms::vbExclamation, Caption());
                return;
            }
            eintraege_.push_back({tag, addon::QPTrim(EBearbeiter.Text()), addon::QPTrim(ENotiz.Text()), 0});
            geaendert_ = true;
            ENotiz.setText("");
            sortieren();
            listeFuellen();
            return;
        }
        case Loeschen: {
            int32_t i = Lst.ListIndex();
            if (i < 0 || std::size_t(i) + 1 >= eintraege_.size())
                return;
            eintraege_.erase(eintraege_.begin() + i + 1);
            geaendert_ = true;
            listeFuellen();
            return;
        }
        case OK:
            speichern();
            geaendert_ = false;
            forms::Unload(*this);
            return;
        case Abbrechen:
            geaendert_ = false;  // the user chose to drop the changes
            forms::Unload(*this);
            return;
        case Drucken:
            // The entries as the window shows them, saved or not.
            modSG01::AendProtDrucken(eintraege_, psgKan_);
            return;
        default:
            return;
        }
    });
}

bool SGAendProtFrm::Form_Open()
{
    if (core::AktProjekt.empty())
        return false;
    if (!project::detail::PsgPsfOeffnen(psgKan_, psgInd_, psgOffen_, psfKan_, psfInd_, psfOffen_))
        return false;  // DB_Open has shown the failure
    forms::Load(*this);
    std::vector<modSG01::AendProtEintrag> alle;
    int16_t n = modSG01::AendProtLaden(psgKan_, psfKan_, psfInd_, alle, starts_);
    eintraege_.assign(alle.begin(), alle.begin() + n + 1);
    sortieren();
    geaendert_ = false;
    EDatum.setText(core::G_Num2Datum(core::Engine_Today()));
    EBearbeiter.setText(core::glUsr);
    listeFuellen();
    Show();
    return true;
}

std::string SGAendProtFrm::Zeile(const std::string& datum, const std::string& bearbeiter, const std::string& notiz)
{
    // Columns as wide as an entry stores them, two blanks apart.
    auto spalte = [](const std::string& text, std::size_t breite) {
        std::u32string t = base::toCodePoints(text);
        t.resize(breite, U' ');
        return base::fromCodePoints(t);
    };
    return spalte(datum, 10) + "  " + spalte(bearbeiter, std::size_t(modSG01::AendProtBearbeiterBreite)) + "  " +
           base::RTrim(notiz);
}

void SGAendProtFrm::sortieren()
{
    // Oldest first; entries of one day keep the order they were made in.
    std::stable_sort(eintraege_.begin() + 1, eintraege_.end(),
                     [](const modSG01::AendProtEintrag& a, const modSG01::AendProtEintrag& b) { return a.Datum < b.Datum; });
}

void SGAendProtFrm::listeFuellen()
{
    Lst.Clear();
    for (std::size_t i = 1; i < eintraege_.size(); ++i)
        Lst.AddItem(Zeile(core::G_Num2Datum(eintraege_[i].Datum), eintraege_[i].Bearbeiter, eintraege_[i].Notiz));
}

void SGAendProtFrm::speichern()
{
    int16_t anzahl = static_cast<int16_t>(eintraege_.size() - 1);
    modSG01::AendProtGetPut(2, psfKan_, psfInd_, eintraege_, starts_, anzahl);
    PSGKopf_SetLong(psgKan_, PSGKopf::AendProtStart, starts_.size() > 1 ? starts_[1] : 0);
}

void SGAendProtFrm::Form_Load()
{
    // The main window's background and quick menu give way while the
    // window is loaded.
    core::QMggfWeg();
}

// Closed another way than by OK or Abbrechen (its close box, another
// command, the end of the program), the window asks before added or deleted
// entries are lost.
void SGAendProtFrm::Form_QueryUnload(int16_t& Cancel, int16_t)
{
    if (!geaendert_)
        return;
    switch (forms::MsgBox("Die Änderungen am Änderungsprotokoll speichern?", forms::vbYesNoCancel + forms::vbQuestion,
                          Caption())) {
    case forms::vbYes:
        speichern();
        geaendert_ = false;
        break;
    case forms::vbNo:
        geaendert_ = false;
        break;
    default:
        Cancel = 1;
        break;
    }
}

void SGAendProtFrm::Form_Unload(int16_t&)
{
    core::DB_Close(psgKan_, psgOffen_);
    core::DB_Close(psfKan_, psfOffen_);
    core::QMggfHer(false);  // background and quick menu come back
}

} // namespace project
