// The text-block library reader and the chooser hook.
#include "documents/TextBausteine.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/Settings.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"

#include <vector>

namespace documents {

namespace {

// Reads text blocks from a pair of library files and passes the choice of a block to a hook.
// TextbausteinLesen takes the record from the .TBV file and follows the chain that starts there
// through the .TBF file. ShowTextBausteinAuswahl calls whichever chooser
// setShowTextBausteinAuswahl stored last. That chooser lives in one static object, so it is shared
// by all callers in the program.
TextBausteinAuswahl& chooser()
{
    static TextBausteinAuswahl c;
    return c;
}

// One record-file channel, closed when the scope ends.
struct Kanal {
    std::int16_t channel = 0;
    bool wasOpen = false;
    // DB_Open fills channel and wasOpen. The destructor hands both back to DB_Close, so neither
    // may be changed in between.
    Kanal(std::string name, std::int16_t mode)
    {
        std::int32_t last = 0;
        core::DB_Open(name, mode, channel, last, wasOpen);
    }
    ~Kanal() { core::DB_Close(channel, wasOpen); }
    Kanal(const Kanal&) = delete;
    Kanal& operator=(const Kanal&) = delete;
};

} // namespace

TBVSatz TBVSatzLesen(std::int16_t channel, std::int32_t satzNr)
{
    const std::string satz = core::DB_GetSatz(channel, satzNr, TBVSatzLaenge);
    TBVSatz s;
    s.Key = base::fromAnsi(satz.substr(0, 10));
    s.TextStart = addon::CVL(std::string_view(satz).substr(104, 4));
    return s;
}

std::string TextbausteinLesen(std::int32_t satzNr)
{
    const std::string tbv = core::glTextbausteinPf + ".TBV";
    const std::string tbf = core::glTextbausteinPf + ".TBF";
    // The engine would create a missing file: a missing library is empty.
    if (!addon::Exist(tbv) || !addon::Exist(tbf))
        return {};
    Kanal v(tbv, core::DBZugriffRandomLesen);
    Kanal f(tbf, core::DBZugriffBinaerLesen);
    // If just one file opened, its Kanal still closes it on this return.
    if (v.channel == 0 || f.channel == 0)
        return {};
    const TBVSatz s = TBVSatzLesen(v.channel, satzNr);
    if (s.TextStart <= 1)
        return {};
    // The chain counts from 1: element 0 stays unused and element 1 holds the first block.
    std::vector<std::int32_t> chain(10002, 0);
    chain[1] = s.TextStart;
    std::int32_t last = 0;
    std::string text;
    core::DB_FolgeText(1, 107, "T", s.Key, f.channel, last, chain, text, 32);
    return base::fromAnsi(text);
}

void setShowTextBausteinAuswahl(TextBausteinAuswahl c) { chooser() = std::move(c); }

bool ShowTextBausteinAuswahl(const std::string& tbNr, const std::string& filter, bool& ok, std::int32_t& saNr,
                             bool topMost, std::uint32_t foreignOwner)
{
    saNr = 0;
    ok = chooser() ? chooser()(tbNr, filter, topMost, foreignOwner, saNr) : false;
    if (saNr < 1)
        ok = false;
    return ok;
}

} // namespace documents
