// The address window: showing and storing the current record, the country
// check, and the edit and view states.
#include "address/ADRBearbeitenFrm.h"

#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"

namespace address {

namespace {

void leeren(grid::Spread& ss)
{
    ss.setCol(1);
    ss.setRow(1);
    ss.setCol2(ss.MaxCols());
    ss.setRow2(ss.MaxRows());
    ss.setAction(grid::ActionClearText);
}

void aktiveZelle(grid::Spread& ss, std::int32_t c, std::int32_t r)
{
    ss.setCol(c);
    ss.setRow(r);
    ss.setAction(grid::ActionActiveCell);
}

void text(grid::Spread& ss, std::int32_t c, std::int32_t r, const std::string& t)
{
    ss.SetText(c, r, base::Variant(t));
}

void zahl(grid::Spread& ss, std::int32_t c, std::int32_t r, std::int32_t n)
{
    ss.SetText(c, r, base::Variant(std::to_string(n)));
}

// A number of a grid cell or field by type code ("I", "L", "D"): text that
// is no number gives 0.
base::Variant wert(const char* typ, const std::string& t)
{
    base::Variant v(t);
    return core::G_ValTyp(typ, v);
}
std::int16_t i16(const std::string& t) { return std::int16_t(base::CLng(wert("I", t))); }
std::int32_t i32(const std::string& t) { return base::CLng(wert("L", t)); }
double dbl(const std::string& t) { return base::CDbl(wert("D", t)); }

// The number shown in a field: empty below 1E-9 in magnitude.
std::string numText(double n)
{
    base::Variant v(n);
    return base::CStr(ui::SS_NumValue(v));
}

} // namespace

void ADRBearbeitenFrm::ShowADR()
{
    ADRV3Cls& a = *cADR_;
    const bool aktiv = forms::Screen().ActiveForm() == this;
    TX.setText("");
    leeren(SSBra);
    if (Seite() == 3 && aktiv && !NoFocusOnShow_)
        ui::L_SetFocus(SSAnsp);
    leeren(SSAnsp);
    if (Seite() == 4 && aktiv && !NoFocusOnShow_)
        ui::L_SetFocus(SSwAdr);
    leeren(SSwAdr);
    if (Seite() == 5 && aktiv && !NoFocusOnShow_)
        ui::L_SetFocus(SSKont);
    leeren(SSKont);
    core::StatusBar_Handler(7, 0, 0, "");

    // Found by its match code, read with the record count as the file holds
    // it now: another workstation's insert or delete moves the records.
    const std::string gezeigt = base::Trim(LMatch.Caption());
    const Ziel ziel =
        ziel_.value_or(gezeigt.empty() ? Ziel{{}, AktSaNr_ - ADRV3Cls::FirstSatz() + 1} : Ziel{gezeigt, 0});
    ziel_.reset();
    AktSaNr_ = a.GetADRvonMatch(ziel.match, ziel.schritt);
    if (AktSaNr_ < ADRV3Cls::FirstSatz()) {
        LeererBestand();
        return;
    }
    const std::string usr = core::Benutzerkennung();
    std::string halter = a.LockFlg();  // who holds the record, empty: nobody
    // Shown for a contact query's row: read only, no lock and no claim; the
    // window takes them when the user comes to it (Form_Activate).
    OhneSperreGezeigt_ = OhneSperreZeigen_;
    OhneSperreZeigen_ = false;
    bool frei = !OhneSperreGezeigt_ && (halter.empty() || halter == usr);
    // Another id's lock whose holder is gone is taken over; one whose holder
    // cannot be told after the user's question.
    if (!frei && a.FremdeSperreÜbernehmen(AktSaNr_, usr)) {
        halter = usr;
        frei = true;
        SetEditState();
    }
    // The claim beside the soft lock tells a second instance of the same
    // user (whose id the lock field holds too) apart from a lock that an
    // earlier run left behind: the live one keeps the record.
    if (frei && !a.BearbeitungBeanspruchen()) {
        frei = false;
        halter = usr;
    }
    if (frei && halter.empty()) {
        std::string u = usr;
        a.LockADR(AktSaNr_, u);
        halter = a.LockFlg();  // another user may have locked it since the read
        frei = halter.empty() || halter == usr;
        if (frei)
            SetEditState();
    }
    if (OhneSperreGezeigt_) {
        SetViewState();
    } else if (!frei) {
        a.BearbeitungFreigeben();
        SetViewState();
        // Who holds it, from where and since when, as the lock note says.
        core::StatusBar_Handler(6, 0, 0, a.GesperrtText(halter));
    }

    const std::string nr = a.Nr();
    try {
        ToBa1.Tools().Item(base::Variant(std::string("ID_ADRShow"))).setCaption(nr);
    } catch (const base::RuntimeError&) {
        // the tool bar is built at load; before that there is no tool
    }
    LMatch.setCaption(nr);

    // Main data.
    Im(0).setText(a.KdNr());
    Im(1).setText(a.UIDNr());
    Im(2).setText(a.Anr());
    Im(3).setText(a.Nam1());
    Im(4).setText(a.Nam2());
    Im(5).setText(a.Nam3());
    Im(6).setText(a.Str());
    Im(7).setText(a.pf());
    Im(8).setText(a.PLZ());
    Im(9).setText(a.Ort());
    Im(10).setText(a.Tel1());
    Im(11).setText(a.Tel2());
    Im(12).setText(a.Fax());
    Im(13).setText(a.Email());
    Im(14).setText(a.www());
    Im(15).setText(a.LndKen());
    lndKenGezeigt_ = base::Trim(a.LndKen());
    L(11).setCaption(a.GetLänderCodeName(1, a.LndKen()));
    // A kind outside the list (data of other installations) shows none.
    const std::int16_t art = a.AdrArt();
    CmbAdrArt.setListIndex(art >= 0 && art < CmbAdrArt.ListCount() ? art : -1);
    Chk1(0).setValue(a.ExpOutL() == 1 ? 1 : 0);
    Chk1(1).setValue(a.ImpOutL() == 1 ? 1 : 0);

    // Bank details, payment terms, quality marks.
    Im1(0).setText(a.BaNa());
    Im1(1).setText(a.Blz());
    Im1(2).setText(a.Ktn());
    Im1(3).setText(base::Format(base::Variant(a.s1t()), Im1(3).Tag()));
    Im1(4).setText(base::Format(base::Variant(a.s2t()), Im1(4).Tag()));
    Im1(5).setText(base::Format(base::Variant(a.s3t()), Im1(5).Tag()));
    Im1(6).setText(base::Format(base::Variant(a.s1p()), Im1(6).Tag()));
    Im1(7).setText(base::Format(base::Variant(a.s2p()), Im1(7).Tag()));
    Im1(8).setText(base::Format(base::Variant(a.s3p()), Im1(8).Tag()));
    Im1(9).setText(a.ZA());
    Im1(10).setText(a.KuKa());
    Im1(11).setText(a.ReMatch());
    Im1(12).setText(a.MtgNr());
    Im1(13).setText(a.KoStNr());
    Im2(0).setText(a.Herold());
    Im2(1).setText(a.KSV());
    Im2(2).setText(a.FBNr());
    Im2(3).setText(numText(a.Bon()));
    Im2(4).setText(numText(a.FGr()));
    Im2(5).setText(numText(a.QKen()));
    Im2(6).setText(a.LiefNr());
    Im2(7).setText(a.KdSeit());
    for (std::int32_t z = 1; z <= 10; ++z)
        AdrZuo_[std::size_t(z)] = a.Zuo(z);

    TX.setText(a.AnmTxt());
    AnmChanged_ = false;

    // Branches.
    {
        Tabelle<2> bra(std::size_t(SSBra.MaxRows()) + 1);
        std::int16_t anzahl = 0;
        a.GetAdrBra(bra, anzahl);
        SSBra.setReDraw(false);
        for (std::int32_t r = 1; r <= SSBra.MaxRows(); ++r) {
            text(SSBra, 1, r, bra[std::size_t(r)][1]);
            text(SSBra, 2, r, bra[std::size_t(r)][2]);
        }
        SSBra.setReDraw(true);
    }
    BraChanged_ = false;

    // Contact persons.
    {
        std::int16_t n = 0;
        a.GetAnspPers(n);
        AnspEinträge_ = n;
        for (std::int32_t i = 1; i <= n; ++i) {
            text(SSAnsp, 1, i, base::Trim(a.apAnr(i) + " " + a.apNam1(i) + " " + a.apNam2(i)));
            const std::string felder[] = {a.apAnr(i),  a.apNam1(i), a.apNam2(i),  a.apFkt(i),  a.apAbt(i),
                                          a.apGDat(i), a.apTel1(i), a.apTel2(i),  a.apEmail(i), a.apFax(i),
                                          a.apSex(i),  a.apHob(i),  a.apKenn(i)};
            for (std::int32_t c = 0; c < 13; ++c)
                text(SSAnsp, 2 + c, i, felder[c]);
            for (std::int16_t z = 1; z <= 10; ++z)
                zahl(SSAnsp, 14 + z, i, a.apZuo(i, z));
            zahl(SSAnsp, 25, i, a.apzAnm(i));
        }
        aktiveZelle(SSAnsp, 1, 1);
        ShowContactPersonRow(1);
    }

    // Further addresses: a row with a blank match code stays empty.
    {
        Tabelle<2> w(std::size_t(SSwAdr.MaxRows()) + 1);
        a.GetwAdr(w);
        SSwAdr.setReDraw(false);
        for (std::int32_t r = 1; r <= SSwAdr.MaxRows(); ++r) {
            const std::string m = base::Trim(w[std::size_t(r)][1]);
            if (m.empty())
                continue;
            std::vector<std::string> bez(4);
            a.wAdrBez(m, bez);
            text(SSwAdr, 1, r, m);
            text(SSwAdr, 2, r, w[std::size_t(r)][2]);
            for (std::int32_t c = 3; c <= 5; ++c)
                text(SSwAdr, c, r, bez[std::size_t(c - 2)]);
        }
        SSwAdr.setReDraw(true);
    }
    wAdrChanged_ = false;

    // Contacts.
    {
        std::int16_t n = 0;
        a.GetKont(n);
        for (std::int32_t i = 1; i <= n; ++i) {
            text(SSKont, 1, i, a.koDat(i));
            text(SSKont, 2, i, StundenMinuten(a.koZeit(i)));
            zahl(SSKont, 3, i, a.koArt(i));
            text(SSKont, 4, i, a.koThem(i));
            text(SSKont, 5, i, a.koAnsp(i));
            text(SSKont, 6, i, a.koWer(i));
            text(SSKont, 7, i, a.konxtD(i));
            text(SSKont, 8, i, StundenMinuten(a.konxtZ(i)));
            zahl(SSKont, 9, i, a.konxtArt(i));
            text(SSKont, 10, i, a.konxtAnsp(i));
            zahl(SSKont, 11, i, a.koStat(i));
            text(SSKont, 12, i, a.KozAnm(i) > 0 ? "X" : "");
            zahl(SSKont, 13, i, a.KozAnm(i));
        }
        for (std::int32_t c = 1; c <= SSKont.MaxCols(); ++c)
            SSKont.setColUserSortIndicator(c, 0);
        aktiveZelle(SSKont, 1, 1);
        ShowContactRow(1);
    }
    if (FormLoaded_ && Seite() == 2)
        BraCellEditor(1);
    if (FormLoaded_ && Seite() == 4)
        wAdrCellEditor(1);

    LD(0).setCaption(nr);
    LD(1).setCaption(a.Nam1() + " " + a.PLZ() + " " + a.Ort());
}

void ADRBearbeitenFrm::CheckLndKen()
{
    const std::string code = base::Trim(Im(15).Text());
    if (code.empty()) {
        L(11).setCaption("");
        return;
    }
    const std::string name = cADR_->GetLänderCodeName(1, code);
    if (name.empty() && code == lndKenGezeigt_) {
        L(11).setCaption("");
        return;
    }
    if (name.empty()) {
        lang::Sprache().MyMsgBox(780, 31320, 64);
        Im(15).setText("");
        L(11).setCaption("");
        ui::L_SetFocus(Im(15));
        return;
    }
    L(11).setCaption(name);
}

void ADRBearbeitenFrm::StoreADR()
{
    // An empty store shows no address: nothing to store.
    if (!cADR_ || cADR_->Ind() < ADRV3Cls::FirstSatz())
        return;
    // The open editor's text goes into its cell first.
    if (Seite() == 2)
        BraCellEditor(2);
    if (Seite() == 4)
        wAdrCellEditor(2);
    ADRV3Cls& a = *cADR_;
    // Changed chains reach the file with the record, in one step (PutADR),
    // so that a store cut short or refused leaves the address on file as it
    // was: old record, old chains. Without the lock the record is not
    // written, and the chains handed over reach no address on file.
    const bool schreibtSatz = HältSperre();
    if (schreibtSatz)
        a.KettenNeuSchreiben();
    a.setKdNr(Im(0).Text());
    a.setUIDNr(Im(1).Text());
    a.setAnr(Im(2).Text());
    a.setNam1(Im(3).Text());
    a.setNam2(Im(4).Text());
    a.setNam3(Im(5).Text());
    a.setStr(Im(6).Text());
    a.setPf(Im(7).Text());
    a.setPLZ(Im(8).Text());
    a.setOrt(Im(9).Text());
    a.setTel1(Im(10).Text());
    a.setTel2(Im(11).Text());
    a.setFax(Im(12).Text());
    a.setEmail(Im(13).Text());
    a.setWww(Im(14).Text());
    CheckLndKen();
    a.setLndKen(Im(15).Text());
    // An address without a kind in the list keeps its stored kind.
    if (CmbAdrArt.ListIndex() >= 0)
        a.setAdrArt(std::int16_t(CmbAdrArt.ListIndex()));
    a.setExpOutL(Chk1(0).Value());
    a.setImpOutL(Chk1(1).Value());
    a.setBaNa(Im1(0).Text());
    a.setBlz(Im1(1).Text());
    a.setKtn(Im1(2).Text());
    a.setS1t(i16(Im1(3).Text()));
    a.setS2t(i16(Im1(4).Text()));
    a.setS3t(i16(Im1(5).Text()));
    a.setS1p(dbl(Im1(6).Text()));
    a.setS2p(dbl(Im1(7).Text()));
    a.setS3p(dbl(Im1(8).Text()));
    a.setZA(Im1(9).Text());
    a.setKuKa(Im1(10).Text());
    a.setReMatch(Im1(11).Text());
    a.setMtgNr(Im1(12).Text());
    a.setKoStNr(Im1(13).Text());
    a.setHerold(Im2(0).Text());
    a.setKSV(Im2(1).Text());
    a.setFBNr(Im2(2).Text());
    a.setBon(i16(Im2(3).Text()));
    a.setFGr(i32(Im2(4).Text()));
    a.setQKen(i16(Im2(5).Text()));
    a.setLiefNr(Im2(6).Text());
    a.setKdSeit(Im2(7).Text());
    for (std::int32_t z = 1; z <= 10; ++z)
        a.setZuo(z, AdrZuo_[std::size_t(z)]);

    if (AnmChanged_)
        a.setAnmTxt(TX.text());
    if (BraChanged_) {
        std::vector<std::string> liste(std::size_t(SSBra.MaxRows()) + 1);
        for (std::int32_t r = 1; r <= SSBra.MaxRows(); ++r)
            liste[std::size_t(r)] = ZellText(SSBra, 1, r);
        a.PutAdrBra(liste);
    }
    if (AnspChanged_) {
        // The address's entries stay where they are (an emptied or inserted
        // one too); of the rows after them only those the user typed into
        // become entries, in their order: a person typed into a row far
        // down is not stored behind empty entries for the rows above it.
        std::vector<std::int32_t> zeilen;
        for (std::int32_t r = 1; r <= SSAnsp.MaxRows(); ++r)
            if (r <= AnspEinträge_ || AnspZeileBelegt(r))
                zeilen.push_back(r);
        for (std::int32_t i = 1; i <= SSAnsp.MaxRows(); ++i) {
            const std::int32_t r = std::size_t(i) <= zeilen.size() ? zeilen[std::size_t(i - 1)] : 0;
            const auto zelle = [&](std::int32_t c) { return r > 0 ? ZellText(SSAnsp, c, r) : std::string(); };
            // Columns 2 to 14, in this order.
            using Setzer = void (ADRV3Cls::*)(std::int32_t, std::string_view);
            static constexpr Setzer kSpalten[] = {
                &ADRV3Cls::setApAnr,  &ADRV3Cls::setApNam1, &ADRV3Cls::setApNam2, &ADRV3Cls::setApFkt,
                &ADRV3Cls::setApAbt,  &ADRV3Cls::setApGDat, &ADRV3Cls::setApTel1, &ADRV3Cls::setApTel2,
                &ADRV3Cls::setApEmail, &ADRV3Cls::setApFax, &ADRV3Cls::setApSex,  &ADRV3Cls::setApHob,
                &ADRV3Cls::setApKenn};
            // The setter taken out first: GCC 12's bounds check of a call
            // through an indexed member pointer tests an unset index.
            for (std::int32_t k = 0; k < std::int32_t(std::size(kSpalten)); ++k) {
                const Setzer setzen = kSpalten[k];
                (a.*setzen)(i, zelle(2 + k));
            }
            for (std::int16_t z = 1; z <= 10; ++z)
                a.setApZuo(i, z, i16(zelle(14 + z)));
            a.setApzAnm(i, i32(zelle(25)));
        }
        a.PutAnspPers();
        AnspEinträge_ = std::int32_t(zeilen.size());
        AnspChanged_ = false;
    }
    if (wAdrChanged_) {
        Tabelle<2> w(std::size_t(SSwAdr.MaxRows()) + 1);
        for (std::int32_t r = 1; r <= SSwAdr.MaxRows(); ++r) {
            w[std::size_t(r)][1] = ZellText(SSwAdr, 1, r);
            w[std::size_t(r)][2] = ZellText(SSwAdr, 2, r);
        }
        a.PutwAdr(w);
        wAdrChanged_ = false;
    }
    if (KontChanged_) {
        for (std::int32_t i = 1; i <= SSKont.MaxRows(); ++i) {
            a.setKoDat(i, ZellText(SSKont, 1, i));
            a.setKoZeit(i, ZellText(SSKont, 2, i));
            a.setKoArt(i, i16(ZellText(SSKont, 3, i)));
            a.setKoThem(i, ZellText(SSKont, 4, i));
            a.setKoAnsp(i, ZellText(SSKont, 5, i));
            a.setKoWer(i, ZellText(SSKont, 6, i));
            a.setKonxtD(i, ZellText(SSKont, 7, i));
            a.setKonxtZ(i, ZellText(SSKont, 8, i));
            a.setKonxtArt(i, i16(ZellText(SSKont, 9, i)));
            a.setKonxtAnsp(i, ZellText(SSKont, 10, i));
            a.setKoStat(i, i16(ZellText(SSKont, 11, i)));
            a.setKozAnm(i, i32(ZellText(SSKont, 13, i)));
        }
        a.PutKont();
        KontChanged_ = false;
    }

    // Only the lock holder writes; the write releases the lock. The same id
    // in the lock field is not enough: a second instance of this user has
    // it too, but not the claim.
    if (schreibtSatz) {
        a.setLockFlg("");
        a.PutADR();
        a.BearbeitungFreigeben();
    } else {
        a.KettenOhneSatzSchreiben();
    }
}

void ADRBearbeitenFrm::Zeigen(std::string match, std::int32_t schritt)
{
    ziel_ = Ziel{std::move(match), schritt};
    ShowADR();
}

bool ADRBearbeitenFrm::HältSperre() const
{
    return cADR_ && cADR_->LockFlg() == core::Benutzerkennung() && cADR_->BearbeitungBeansprucht();
}

void ADRBearbeitenFrm::LeererBestand()
{
    // No record is read, locked or written: the fields stand empty and
    // read-only; what adds addresses (a new address, the imports, the
    // synchronisation) stays available.
    AktSaNr_ = ADRV3Cls::FirstSatz();
    auto leer = [](forms::ControlArray<entrel::Entrel>& f) {
        for (std::int16_t i = f.LBound(); i <= f.UBound(); ++i)
            if (f.exists(i))
                f(i).setText("");
    };
    leer(Im);
    leer(Im1);
    leer(Im2);
    leer(Im3);
    leer(Im5);
    L(11).setCaption("");
    LMatch.setCaption("");
    try {
        ToBa1.Tools().Item(base::Variant(std::string("ID_ADRShow"))).setCaption("");
    } catch (const base::RuntimeError&) {
        // the tool bar is built at load; before that there is no tool
    }
    CmbAdrArt.setListIndex(-1);
    Chk1(0).setValue(0);
    Chk1(1).setValue(0);
    AdrZuo_.fill(0);
    AnmChanged_ = BraChanged_ = AnspChanged_ = wAdrChanged_ = KontChanged_ = false;
    SetViewState();
    if (AdrFileReadOnly_ || (cADR_ && cADR_->FileReadOnly()))
        return;
    menB(0).setEnabled(true);
    menExportImport(0).setEnabled(true);
    menXMLExportImport(0).setEnabled(true);
    menDatAus(3).setEnabled(true);
    menDatAus(5).setEnabled(true);
    try {
        ToBa1.Tools().Item(base::Variant(std::string("ID_New"))).setEnabled(true);
    } catch (const base::RuntimeError&) {
    }
}

void ADRBearbeitenFrm::SetViewState()
{
    Zustand(true);
}

void ADRBearbeitenFrm::SetEditState()
{
    Zustand(false);
}

void ADRBearbeitenFrm::Zustand(bool ansicht)
{
    if (AdrFileReadOnly_)
        return;
    forms::Control* aktiv = ActiveControl();
    const bool an = !ansicht;
    for (std::int16_t i : {0, 1, 3, 8, 10})
        menB(i).setEnabled(an);
    // The imports and the synchronisation write addresses: not while the
    // shown one is another user's.
    menExportImport(0).setEnabled(an);
    menXMLExportImport(0).setEnabled(an);
    menDatAus(3).setEnabled(an);
    menDatAus(5).setEnabled(an);
    for (const char* key : {"ID_Del", "ID_New", "ID_Copy"}) {
        try {
            ToBa1.Tools().Item(base::Variant(std::string(key))).setEnabled(an);
        } catch (const base::RuntimeError&) {
            // before the tool bar is built
        }
    }
    auto nurLesen = [ansicht](forms::ControlArray<entrel::Entrel>& f) {
        for (std::int16_t i = f.LBound(); i <= f.UBound(); ++i)
            if (f.exists(i))
                f(i).ctrl().setReadOnly(ansicht);
    };
    nurLesen(Im);
    Cmd0.setEnabled(an);
    CSCmd.setEnabled(an);
    Chk1(0).setEnabled(an);
    Chk1(1).setEnabled(an);
    CmbAdrArt.setEnabled(an);
    TX.setReadOnly(ansicht);
    nurLesen(Im1);
    It.ctrl().setReadOnly(ansicht);
    nurLesen(Im2);
    nurLesen(Im3);
    TaBaAnspPers.setEnabled(an);
    CmdAnspZuo.setEnabled(an);
    CmdAnspAnm.setEnabled(an);
    It4.ctrl().setReadOnly(ansicht);
    Frm5(0).setEnabled(an);
    Frm5(1).setEnabled(an);
    nurLesen(Im5);
    for (std::int16_t i = 0; i <= 2; ++i)
        Cmb5(i).setLocked(ansicht);
    CmdKontAnm.setEnabled(an);

    auto* feld = dynamic_cast<entrel::Entrel*>(aktiv);
    if (!feld)
        return;
    if (ansicht) {
        feld->setBackColor(forms::OLE_COLOR(0x80000005));
        feld->setForeColor(forms::OLE_COLOR(0x80000008));
        ui::L_SetFocus(*feld);
        ui::SendKeyEvent(forms::vbKeyInsert);
        ui::SendKeyEvent(forms::vbKeyInsert);
        ui::SendKeyEvent(forms::vbKeyEnd);
    } else {
        feld->setBackColor(forms::OLE_COLOR(core::glHfE));
        feld->setForeColor(forms::OLE_COLOR(core::glVfE));
    }
}

} // namespace address
