// The export and import controller.
#include "exim/ExImContrFrm.h"

#include "core/DlgParameter.h"
#include "core/MailBrowser.h"
#include "core/MainWindowLink.h"
#include "exim/ExImContr2Frm.h"
#include "exim/ExImFenster_p.h"
#include "exim/frmAdrCsv.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"

#include <filesystem>
#include <system_error>

namespace exim {

namespace {

// The controller of the exchange under way; a second start meanwhile is
// refused.
ExImContrFrm* gLaufend = nullptr;

// Data kinds 200 and 400 take a shorter path in two places: ablauf starts their import without the
// options window, and Form_Unload leaves out QMggfHer for them.
bool istPreisOderAbrechnung(std::int16_t kind)
{
    return kind == ExImDatenArt::LVPreise || kind == ExImDatenArt::Abrechnung;
}

} // namespace

// Builds the fixed dialog and wires its handlers. The timer interval of 0 keeps Anzeige idle until
// ablauf starts a run. The lambdas capture this, so they must not be called once the form is gone.
ExImContrFrm::ExImContrFrm() : Form("ExImContrFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setClientSize(4455, 1410);
    Label1.add(0, {120, 120, 4215, 285});
    Label1.add(1, {120, 480, 4215, 285});
    Anzeige.setInterval(0);
    // The labels show the record the engine is at; refreshed while the
    // engine lets events run.
    Anzeige.Tick = [this] {
        Label1(0).setCaption(lauf.Label1[0]);
        Label1(1).setCaption(lauf.Label1[1]);
    };
    Cmd.Click = [this] {
        detail::Fehlerfalle("ExImContrFrm - Cmd_Click", [this] {
            // Form_QueryUnload asks its question only while Laeuft is set. Setting it here makes
            // the button lead to that question, not to an immediate close.
            lauf.Laeuft = true;
            forms::Unload(*this);
        });
    };
    // ablauf reaches the engine only through this member, so a replacement set after construction
    // takes effect for the whole run.
    engine = [this](ImportOptionen& o) { lauf.ExImDurchfuehren(o); };
}

// Frees the start lock when Show leaves by an exception and the reset in ExImContrAnmelden is
// skipped. The comparison keeps a form created elsewhere from releasing a lock it does not hold.
ExImContrFrm::~ExImContrFrm()
{
    if (gLaufend == this)
        gLaufend = nullptr;
}

// Turns the caller's slots into the state of the run. The catalogue has to be loaded before
// FormList, SortList and FeldListe are filled, because all three take their contents or length
// from it.
void ExImContrFrm::Form_Load()
{
    // Aktiviert starts false with the object: one object serves one run.
    lauf.Abbruch = false;
    vollstaendig_ = false;
    schliessen_ = false;
    core::QMggfWeg();
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    auto& s = lang::Sprache();
    Cmd.setCaption(s.ResS(815));
    auto& p = core::DlgParameter;
    // A Null slot counts as 0. Other values are converted to 32 bits first and then narrowed to
    // the 16 bits the run uses.
    auto zahl16 = [&](int i) { return p(i).isNull() ? std::int16_t(0) : static_cast<std::int16_t>(base::CLng(p(i))); };
    const std::int16_t kind = zahl16(1);
    lauf.was = zahl16(2);
    const std::int16_t optionen = zahl16(3);
    lauf.PreisBlockNr = zahl16(4);
    Wert5 = p(5).isNull() ? 0 : base::CLng(p(5));
    // The block is shared with the field window, which uses the same slots for other things.
    // Everything needed must therefore be copied out before this reset.
    core::DlgParameterReset();
    std::string caption = s.ResS(lauf.was != 0 ? 6045 : 6040) + " ";
    lauf.KatalogLaden(kind, optionen);
    // The field window is given ProjName, so these two kinds need the project before it opens.
    // ablauf sets the name again just before the engine starts.
    if (kind == ExImDatenArt::LVPositionen || kind == ExImDatenArt::LVPreise)
        lauf.ProjName = core::AktProjekt;
    caption += KatalogTitel(kind);
    setCaption(caption);
    lauf.Caption = caption;
    FormList = lauf.katalog.FormList;
    // One empty sort entry per catalogue field keeps SortList parallel to FormList.
    SortList.assign(lauf.katalog.size(), "");
    lauf.FeldListe = lauf.katalog.FeldNamen;
}

// Passes data both ways through one parameter block: slots 1 to 5 carry the inputs, and slots 1 to
// 10 are read as results with other meanings. Slot 2, for example, goes in as the project name and
// comes back as the field list.
void ExImContrFrm::ImortExport(std::int16_t was, const std::string& ProjName, std::vector<std::string>& FeldListe,
                               std::int16_t welcheListe, std::int16_t& ExpImpCancel, std::string& ExImName,
                               std::vector<std::string>& VonNr, std::vector<std::string>& BisNr,
                               std::vector<std::string>& FormList, std::vector<std::string>& SortList,
                               std::string& sortierer)
{
    auto& p = core::DlgParameter;
    p(1) = base::Variant(was);
    p(2) = base::Variant(ProjName);
    p(3) = detail::alsArray(FeldListe);
    p(4) = detail::alsArray(FormList);
    p(5) = base::Variant(welcheListe);
    {
        forms::FormRef<frmAdrCsv> f;
        f->Show(forms::vbModal);
        // The window may already have unloaded itself, so both its existence and its loaded state
        // are checked first.
        if (f.exists() && f->isLoaded())
            forms::Unload(*f);
    }
    // Despite its name, a nonzero value means the window was confirmed. 0 or Null means cancelled,
    // and then the lists of the caller stay as they were.
    ExpImpCancel = p(1).isNull() ? std::int16_t(0) : static_cast<std::int16_t>(base::CLng(p(1)));
    if (ExpImpCancel != 0) {
        FeldListe = detail::alsListe(p(2));
        ExImName = base::CStr(p(3));
        VonNr = detail::alsListe(p(4));
        BisNr = detail::alsListe(p(5));
        FormList = detail::alsListe(p(6));
        SortList = detail::alsListe(p(7));
        sortierer = p(8).isNull() ? std::string() : base::CStr(p(8));
        MailAnhang = p(9);
        // Slot 10: the character set of a text file (base::Charset), empty
        // for a workbook.
        lauf.Zeichensatz.reset();
        // A Null or empty slot leaves the character set unset, as the reset above made it.
        if (!p(10).isNull() && !p(10).isEmpty())
            lauf.Zeichensatz = static_cast<base::Charset>(base::CLng(p(10)));
    }
    core::DlgParameterReset();
}

void ExImContrFrm::Form_Activate()
{
    if (Aktiviert)
        return;
    // Set before ablauf, not after it: the run opens modal windows, and a further activation
    // during it would otherwise start a second run.
    Aktiviert = true;
    ablauf();
}

// Runs the exchange from field window to mail. The steps after the error trap are reached on
// success, cancellation and reported errors alike, so the window closes in each of these cases.
void ExImContrFrm::ablauf()
{
    std::int16_t ok = 0;
    detail::Fehlerfalle("ExImContrFrm - Form_Activate", [&] {
        ImortExport(lauf.was, lauf.ProjName, lauf.FeldListe, lauf.welcheListe, ok, lauf.ExImName, lauf.VonNr,
                    lauf.BisNr, FormList, SortList, sortierer);
        // Leaves only the lambda, so the closing steps below still run. vollstaendig_ stays false.
        if (ok == 0)
            return;
        // The field window's list ends in an empty entry, which is no
        // column of the file.
        if (!lauf.FeldListe.empty() && lauf.FeldListe.back().empty())
            lauf.FeldListe.pop_back();
        // The limits are per catalogue field; the window hands back one
        // entry per field.
        lauf.VonNr.resize(lauf.katalog.size());
        // Both limit lists are cut or padded with empty texts to the catalogue's length. For
        // labour with its 18 fields, 20 entries become 18, and 15 gain three empty ones.
        lauf.BisNr.resize(lauf.katalog.size());
        ImportOptionen opts{};
        Anzeige.setInterval(200);
        // Exports and kinds 200 and 400 run with default options. Other imports must have theirs
        // confirmed in ExImContr2Frm first.
        if (lauf.was != 0 || istPreisOderAbrechnung(lauf.welcheListe)) {
            lauf.ProjName = core::AktProjekt;
            engine(opts);
            // Reached only when the engine returns. If it throws, the trap takes over and the flag
            // stays false, which later keeps the file from being mailed.
            vollstaendig_ = !lauf.Abbruch;
        } else {
            forms::FormRef<ExImContr2Frm> d;
            d->setListArray(lauf.FeldListe);
            d->Show(forms::vbModal);
            if (!d->Cancel()) {
                // The options are read from the window's controls, so this has to happen before
                // the window is unloaded below.
                opts = ImportOptionenAus(*d, lauf.katalog.FeldNamen);
                lauf.ProjName = core::AktProjekt;
                engine(opts);
                vollstaendig_ = !lauf.Abbruch;
            }
            if (d.exists() && d->isLoaded())
                forms::Unload(*d);
        }
        Anzeige.setInterval(0);
    });
    // Repeated outside the trap because an error skips the stop inside it, and the timer would go
    // on ticking.
    Anzeige.setInterval(0);
    lauf.Laeuft = false;
    // Together with the cleared Laeuft this lets Form_QueryUnload pass the Unload below without a
    // question.
    schliessen_ = true;
    if (isLoaded())
        forms::Unload(*this);
    // Has its own trap, so a mail error is reported under its own name. The members are still
    // valid after the unload, since the owner of the form keeps the object.
    detail::Fehlerfalle("ExImContrFrm - EMail", [this] { mailen(); });
}

void ExImContrFrm::mailen()
{
    if (MailAnhang.isNull() || MailAnhang.isEmpty() || base::CLng(MailAnhang) == 0)
        return;
    std::error_code ec;
    // With an error_code the check returns false and does not throw, so a path that cannot be
    // examined counts as no file.
    const bool da = !lauf.ExImName.empty() && std::filesystem::is_regular_file(lauf.ExImName, ec);
    if (!vollstaendig_ || !da) {
        // A cancelled, failed or stopped run leaves no complete file.
        lang::Sprache().MyMsgBox(780, 6146, forms::vbExclamation, base::Variant(Caption()));
        return;
    }
    std::string body;
    core::EMailVersand({std::string(), lauf.ExImName}, "", "", body);
}

// Refuses every close while a run is on, whichever answer is given. Yes only sets Abbruch, and the
// window goes once the engine has returned to ablauf.
void ExImContrFrm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t)
{
    if (!lauf.Laeuft || schliessen_)
        return;
    const std::int16_t a = lang::Sprache().MyMsgBox(780, 6130, 308, base::Variant(Caption()));
    if (a == forms::vbYes)
        lauf.Abbruch = true;
    // The window stays until the engine has stopped; the run sequence then
    // closes it without a second question.
    Cancel = 1;
}

void ExImContrFrm::Form_Unload(std::int16_t&)
{
    if (!istPreisOderAbrechnung(lauf.welcheListe))
        core::QMggfHer(false);
}

// The registered function blocks until the exchange is over. It returns false only for a refused
// second start; true says that the window ran, not that the exchange succeeded.
void ExImContrAnmelden()
{
    ui::setExImContr([] {
        if (gLaufend)
            return false;  // an exchange is under way
        auto f = std::make_unique<ExImContrFrm>();
        // Has to be set before the modal Show, because events run during it and could ask for
        // another exchange.
        gLaufend = f.get();
        f->Show(forms::vbModal);
        if (f->isLoaded())
            forms::Unload(*f);
        gLaufend = nullptr;
        return true;
    });
}

} // namespace exim
