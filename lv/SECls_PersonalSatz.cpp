// The typed view of the personnel record.
#include "lv/SECls_PersonalSatz.h"

#include "core/SatzFeld.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"

#include <algorithm>

namespace lv {

// Gives typed access to the bytes of one personnel record: texts pass through ANSI conversion,
// wages through doubles, each at its fixed offset in bytes_, so setting one field leaves the other
// bytes as they were read. PersonalKey needs no record; it shapes a number so that it can be
// compared with the stored key.
PersonalSatz::PersonalSatz(std::string_view bytes)
{
    if (bytes.size() != bytes_.size())
        base::raiseError(5, "PersonalSatz: " + std::to_string(bytes.size()) + " bytes");
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

std::string PersonalSatz::text(Feld f) const
{
    return core::SF_GetText({bytes_.data(), bytes_.size()}, f.offset, f.breite);
}

void PersonalSatz::setText(Feld f, std::string_view utf8)
{
    core::SF_PutText({bytes_.data(), bytes_.size()}, f.offset, f.breite, utf8);
}

double PersonalSatz::KVLo() const { return core::SF_GetF64({bytes_.data(), bytes_.size()}, offKVLo); }
double PersonalSatz::KVMLo() const { return core::SF_GetF64({bytes_.data(), bytes_.size()}, offKVMLo); }
void PersonalSatz::setKVLo(double v) { core::SF_PutF64({bytes_.data(), bytes_.size()}, offKVLo, v); }
void PersonalSatz::setKVMLo(double v) { core::SF_PutF64({bytes_.data(), bytes_.size()}, offKVMLo, v); }

void PersonalSatz::init()
{
    core::SatzPuffer p{bytes_.data(), bytes_.size()};
    for (Feld f : {Nr, Betr, Name, Qual, KsNr, AdrMatch})
        core::SF_Fill(p, f.offset, f.breite, ' ');
    setKVLo(0);
    setKVMLo(0);
    core::SF_Fill(p, Reserve.offset, Reserve.breite, '\0');
}

std::string PersonalKey(std::string_view nr)
{
    std::string ansi = base::toAnsi(nr);
    // Cut or padded after the conversion, so that the width counts ANSI bytes: "Ü" takes two bytes
    // in UTF-8 but one here. "4711" gains four blanks.
    ansi.resize(PersonalKeyLaenge, ' ');
    return base::fromAnsi(ansi);
}

} // namespace lv
