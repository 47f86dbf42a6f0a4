// Joining and splitting the contact-person cells of the address exchange.
// Kept true: AnsprechpartnerTeilen(AnsprechpartnerText(p), p) == p for every
// stored person p, whatever blanks its parts hold inside.
#include "exim/Ansprechpartner_p.h"

#include "platform/base/Strings.h"

#include <string_view>
#include <vector>

namespace exim::detail {

namespace {

// The words of text, split at runs of blanks.
std::vector<std::string> wörter(const std::string& text)
{
    std::vector<std::string> w;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        const std::size_t von = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i > von)
            w.push_back(text.substr(von, i - von));
    }
    return w;
}

std::string verbinden(const std::vector<std::string>& w, std::size_t von, std::size_t bis)
{
    std::string s;
    for (std::size_t i = von; i < bis; ++i)
        s += (s.empty() ? "" : " ") + w[i];
    return s;
}

// A word that belongs to the salutation: the forms of address, and titles,
// which end in a full stop ("Ing.", "Dr.", "Mag.").
bool anredeWort(const std::string& w)
{
    return w == "Herr" || w == "Frau" || w == "Herrn" || (w.size() > 1 && w.back() == '.');
}

// True when text begins with the words of teil (compared word by word).
bool beginntMit(const std::vector<std::string>& text, const std::vector<std::string>& teil)
{
    if (teil.empty() || teil.size() > text.size())
        return false;
    for (std::size_t i = 0; i < teil.size(); ++i)
        if (text[i] != teil[i])
            return false;
    return true;
}

} // namespace

std::string AnsprechpartnerText(const AnsprechpartnerName& n)
{
    return base::Trim(n.anrede + " " + n.vorname + " " + n.nachname);
}

AnsprechpartnerName AnsprechpartnerTeilen(const std::string& zelle, const AnsprechpartnerName& bisher)
{
    const std::string text = base::Trim(zelle);
    if (text == AnsprechpartnerText(bisher))
        return bisher;
    const std::vector<std::string> w = wörter(text);
    if (w.empty())
        return {};
    std::size_t anrede = 0;  // words of the salutation
    const std::vector<std::string> alteAnrede = wörter(bisher.anrede);
    if (beginntMit(w, alteAnrede) && w.size() > alteAnrede.size())
        anrede = alteAnrede.size();
    else
        while (anrede + 1 < w.size() && anredeWort(w[anrede]))
            ++anrede;
    std::size_t nachname = w.size() - 1;  // first word of the surname
    const std::vector<std::string> alterName = wörter(bisher.nachname);
    if (!alterName.empty() && alterName.size() <= w.size() - anrede) {
        const std::vector<std::string> ende(w.end() - std::ptrdiff_t(alterName.size()), w.end());
        if (ende == alterName)
            nachname = w.size() - alterName.size();
    }
    AnsprechpartnerName n;
    n.anrede = verbinden(w, 0, anrede);
    n.vorname = verbinden(w, anrede, nachname);
    n.nachname = verbinden(w, nachname, w.size());
    return n;
}

std::string AnsprechpartnerHinweis(const std::vector<std::string>& adressen)
{
    if (adressen.empty())
        return {};
    std::string liste;
    for (const std::string& a : adressen)
        liste += (liste.empty() ? "" : ", ") + a;
    return "\r\n\r\nDie Datei übernimmt drei Ansprechpartner je Adresse, nur mit ihrem Namen: nicht alle "
           "Ansprechpartner (weitere Ansprechpartner, Telefon, E-Mail) wurden exportiert bei " +
           std::string(adressen.size() == 1 ? "der Adresse " : "den Adressen ") + liste + ".";
}

} // namespace exim::detail
