// The process-wide channel table. Only the user-interface thread touches it.
#include "core/DBKanal.h"

namespace core {

// Keeps the channel entries in an array with one spare element, so that a channel number indexes
// its entry directly. Names are brought to a fixed width by one function, and another copies an
// entry's fields out after a range check.
std::array<DBKanalEintrag, DBKanalAnzahl + 1> DBKanal{};

std::string DBKanalName(const std::string& name)
{
    // Count characters, not bytes: a UTF-8 sequence is one character.
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size() && chars < DBKanalNameLaenge;) {
        std::size_t len = 1;
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        // A lead byte 0xE2 at the very end claims 3 bytes but gets 1, so i stops exactly at
        // name.size().
        if (i + len > name.size())
            len = name.size() - i;
        out.append(name, i, len);
        i += len;
        ++chars;
    }
    // chars never exceeds 200, so the unsigned difference cannot wrap: "Müller" is 7 bytes but 6
    // characters and gets 194 blanks.
    out.append(DBKanalNameLaenge - chars, ' ');
    return out;
}

void DB_KanalInfo(int16_t channel, std::string* name, int16_t* recordLength, int16_t* accessMode,
                  int16_t* firstRecord, int16_t* version)
{
    static const DBKanalEintrag frei{};
    // Channel 0 also falls to the blank entry.
    const DBKanalEintrag& e = (channel >= 1 && channel <= DBKanalAnzahl) ? DBKanal[channel] : frei;
    if (name)
        *name = e.DateiName;
    if (recordLength)
        *recordLength = e.SatzLaenge;
    if (accessMode)
        *accessMode = e.Zugriffsart;
    if (firstRecord)
        *firstRecord = e.ErsterSatz;
    if (version)
        *version = e.Version;
}

} // namespace core
