// Field reads and writes inside one record through a channel.
#include "core/DB_Feld.h"

#include "core/DBEngine_p.h"
#include "core/DBKanal.h"
#include "core/DB_SatzIO.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/files/FileNumbers.h"

#include <algorithm>
#include <vector>

namespace core {

namespace {

bool laengeErlaubt(int16_t L)
{
    switch (L) {
    case 128:
    case 200:
    case 220:
    case 256:
    case 384:
    case 512:
    case 520:
    case 768:
        return true;
    default:
        return false;
    }
}

// Record recordNumber through the channel: by record number on a random
// channel, at its byte position on a binary one.
int64_t positionVon(int16_t channel, int32_t recordNumber, int16_t L)
{
    int16_t mode = 0;
    DB_KanalInfo(channel, nullptr, nullptr, &mode);
    if (mode >= 200 && mode <= 203)
        return int64_t(recordNumber - 1) * L + 1;
    return recordNumber;
}

// In a write session of the channel, the session's record.
void leseSatz(int16_t channel, int32_t recordNumber, int16_t L, std::string& satz)
{
    if (dbengine::schreibpuffer(channel)) {
        satz = DB_GetSatz(channel, recordNumber, L);
        return;
    }
    satz.assign(static_cast<std::size_t>(L), '\0');
    files::Get(channel, positionVon(channel, recordNumber, L), satz);
}

void schreibeSatz(int16_t channel, int32_t recordNumber, int16_t L, const std::string& satz)
{
    if (dbengine::schreibpuffer(channel))
        DB_PutSatz(channel, recordNumber, L, satz);
    else
        files::Put(channel, positionVon(channel, recordNumber, L), satz);
}

} // namespace

base::Variant DB_ReadByte(int16_t channel, int32_t recordNumber, int16_t recordLength, int32_t position,
                          int16_t width, bool numeric)
{
    if (channel <= 0 || !laengeErlaubt(recordLength))
        return {};
    std::string satz;
    leseSatz(channel, recordNumber, recordLength, satz);
    std::size_t start = position > 0 ? std::size_t(position - 1) : 0;
    std::string feld = start < satz.size() ? satz.substr(start, width > 0 ? std::size_t(width) : 0) : std::string();
    if (numeric)
        return base::Variant(feld);
    while (!feld.empty() && feld.back() == ' ')
        feld.pop_back();
    return base::Variant(base::fromAnsi(feld));
}

bool DB_WriteByte(int16_t channel, int32_t recordNumber, int16_t recordLength, int32_t position, int16_t width,
                  const base::Variant& value)
{
    dbengine::fehlerKontext() =
        "DB_WriteByte | Satznummer = " + std::to_string(recordNumber) + " | Offset = " + std::to_string(position);
    std::string bytes;
    switch (value.varType()) {
    case base::vbInteger:
        bytes = addon::MKI(base::CInt(value));
        break;
    case base::vbLong:
        bytes = addon::MKL(base::CLng(value));
        break;
    case base::vbDouble:
        bytes = addon::MKD(base::CDbl(value));
        break;
    case base::vbBoolean:
        bytes = addon::MKI(base::CBool(value) ? int16_t(-1) : int16_t(0));
        break;
    case base::vbString: {
        bytes = base::toAnsi(value.stringValue());
        bytes.resize(width > 0 ? std::size_t(width) : 0, ' ');
        break;
    }
    default:
        // Dates and other types are not stored by this routine.
        return false;
    }
    if (channel <= 0 || !laengeErlaubt(recordLength))
        return false;

    std::string satz;
    auto lauf = [&](auto&& step) -> bool {
        for (;;) {
            try {
                step();
                return true;
            } catch (const base::RuntimeError& e) {
                // A file that may not be written (read-only channel or file)
                // ends the write without a dialog; the caller sees False.
                if (e.number() == 75)
                    return false;
                int16_t a = dbengine::zeigeFehler(e, "1111");
                if (a == ErrAntwWiederholen)
                    continue;
                // Cancel and ignore both leave the record as it is: writing
                // a record that could not be read would destroy its fields.
                return false;
            }
        }
    };
    if (!lauf([&] { leseSatz(channel, recordNumber, recordLength, satz); }))
        return false;
    std::size_t start = position > 0 ? std::size_t(position - 1) : 0;
    if (start < satz.size()) {
        std::size_t n = std::min({bytes.size(), width > 0 ? std::size_t(width) : 0, satz.size() - start});
        satz.replace(start, n, bytes, 0, n);
    }
    return lauf([&] { schreibeSatz(channel, recordNumber, recordLength, satz); });
}

} // namespace core
