// The whole short text of a position and the plain text of its chains.
#include "lv/LVTexte.h"

#include "lv/LVDatei_p.h"
#include "lv/LVSatz.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/Runtime.h"
#include "core/FolgedatenBlock.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/Rtf.h"

#include <vector>

namespace lv {

// Trailing blanks are cut only from the finished text. If the field ends in a blank and a
// continuation follows, that blank is the gap between two words and has to stay.
std::string LVKurztextGanz(const LVSatz& satz, int16_t ltKanal, int32_t ltLetzter)
{
    std::string text = satz.Kurztext();
    if (ltKanal > 0 && satz.KurztextFolgePtr() > 1) {
        std::vector<int32_t> anker(1002, 0);
        // The start of the chain goes into entry 1, entry 0 stays unused. A pointer of 1 or less
        // means the field is already the whole text.
        anker[1] = satz.KurztextFolgePtr();
        std::string folge;
        core::DB_FolgeText(1, PosTextLaenge, "K", detail::ozSchluessel(satz.OZ()), ltKanal, ltLetzter, anker, folge,
                           32);
        // The field holds the first 43 characters as they are, blanks
        // included: the continuation follows it without a separator.
        text += base::fromAnsi(folge);
    }
    return detail::rtrim(text);
}

std::string LVTextKlar(const std::string& text)
{
    // Text that is not RTF goes back untouched, trailing blanks included; only converted text is
    // trimmed at the end.
    if (!wordproc::isRtf(text))
        return text;
    wordproc::Document doc;
    wordproc::RtfError fehler;
    if (!wordproc::readRtf(text, doc, fehler))
        return text;  // not readable as RTF: shown as stored
    std::string klar = doc.plainText();
    std::string aus;
    aus.reserve(klar.size() + 16);
    for (char c : klar) {
        // Each line feed becomes CR LF, so "a\nb" grows from 3 to 4 characters; the extra 16
        // reserved above merely spare reallocations.
        if (c == '\n')
            aus += "\r\n";
        else
            aus += c;
    }
    return detail::rtrim(aus);
}

// Works in two stages: the record is read and the LV file closed again, then the .PLT is opened
// only if the short text continues there. Every early return after the first stage still delivers
// number and field text with gelesen true.
LVPositionsText LVPositionLesen(const std::string& plv, int32_t satzNr)
{
    LVPositionsText p;
    std::string name = plv;
    int16_t kanal = 0;
    int32_t letzter = 0;
    bool offen = false;
    core::DB_Open(name, core::DBZugriffRandomLesen, kanal, letzter, offen);
    if (kanal <= 0)
        return p;
    LVSatz satz;
    try {
        satz = LVSatz(core::DB_GetSatz(kanal, satzNr, LVSatzLaenge));
    } catch (...) {
        // DB_Close below is skipped when the read throws, so the channel is given up here before
        // the error travels on.
        detail::schliesseNachFehler(kanal, offen);
        throw;
    }
    core::DB_Close(kanal, offen);
    p.gelesen = true;
    p.oz = detail::rtrim(satz.OZ());
    // The field alone is the fallback, replaced further down only if the continuation can be read.
    p.kurztext = detail::rtrim(satz.Kurztext());
    if (satz.KurztextFolgePtr() <= 1)
        return p;
    // The texts live beside the LV file under its base name. Only a file
    // that is there is opened: opening creates a missing one.
    std::string plt = plv;
    // The ending is compared without regard to case: "Haus.plv" gives "Haus.PLT". A name without
    // that ending keeps all its characters and just gets ".PLT" appended.
    if (plt.size() >= 4 && base::UCase(plt.substr(plt.size() - 4)) == ".PLV")
        plt.resize(plt.size() - 4);
    plt += ".PLT";
    if (addon::Exist(plt) == 0)
        return p;
    int16_t ltKanal = 0;
    int32_t ltLetzter = 0;
    bool ltOffen = false;
    core::DB_Open(plt, core::DBZugriffBinaerLesen, ltKanal, ltLetzter, ltOffen);
    if (ltKanal <= 0)
        return p;
    try {
        p.kurztext = LVKurztextGanz(satz, ltKanal, ltLetzter);
    } catch (...) {
        detail::schliesseNachFehler(ltKanal, ltOffen);
        throw;
    }
    core::DB_Close(ltKanal, ltOffen);
    return p;
}

// Only GewerkFehlt, GewerkOhneLV and DateiFehlt put name into the text; for the other reasons it
// may stay empty.
std::string LVOhneSucheText(LVOhneSuche warum, const std::string& name)
{
    constexpr const char* kGewerkWeg =
        "Die LV-Datei (.PLV) des Gewerks wird unter \u201eGewerk bearbeiten\u201c im Feld "
        "\u201eProjektzuordnung\u201c eingetragen.";
    constexpr const char* kProjektWeg =
        "Die LV-Datei (.PLV) des Projekts wird in den allgemeinen Projektdaten im Feld \u201eLV-Projekt\u201c "
        "eingetragen.";
    switch (warum) {
    case LVOhneSuche::KeinGewerk:
        return std::string("In dieser Zeile ist kein Gewerk eingetragen: F2 f\u00fcgt eine Position aus dem LV des "
                           "Gewerks ein, Strg+F2 aus dem LV-Projekt.\r\n") +
               kGewerkWeg;
    case LVOhneSuche::GewerkFehlt: return "Das Gewerk " + name + " ist nicht angelegt.";
    case LVOhneSuche::GewerkOhneLV: return "Dem Gewerk " + name + " ist kein LV zugeordnet.\r\n" + kGewerkWeg;
    case LVOhneSuche::ProjektOhneLV: return std::string("Dem Projekt ist kein LV zugeordnet.\r\n") + kProjektWeg;
    case LVOhneSuche::TextOhneLV:
        return std::string("Diesem Text ist kein LV zugeordnet.\r\n") + kGewerkWeg + "\r\n" + kProjektWeg;
    case LVOhneSuche::DateiFehlt: return "Die LV-Datei " + name + " ist nicht vorhanden.";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a new reason
    // needs its own case or its message is empty.
    return {};
}

void LVOhneSucheMelden(LVOhneSuche warum, const std::string& name)
{
    forms::MsgBox(LVOhneSucheText(warum, name), forms::vbExclamation, lang::Sprache().ResS(780));
}

} // namespace lv
