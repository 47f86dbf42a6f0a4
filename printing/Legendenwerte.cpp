#include "printing/Legendenwerte.h"

namespace printing {

std::string gLegKey;
std::array<base::Variant, 11> gLegWerte;

void LegendeLeeren()
{
    gLegKey.clear();
    for (auto& v : gLegWerte)
        v = base::Variant();
}

} // namespace printing
