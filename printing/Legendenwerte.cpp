/*
 * Defines the process-wide legend key, legend values and list settings, with a function that
 * resets the key and the values but leaves the settings as they are.
 */
#include "printing/Legendenwerte.h"

namespace printing {

std::string gLegKey;
std::array<base::Variant, 11> gLegWerte;
std::string glProjBez1;
std::string gLegLVArt;
std::string gLegBD08Text;
std::string gAmblBild1;
std::string gAmblBild2;
std::string gBTLogo;
std::string gBTFussBild1;
std::string gBTFussBild2;
std::int16_t glPVVariante = 0;
std::int16_t glPVAnzSpalten = 0;
std::int16_t glPVSpaltenBreite = 0;
std::int32_t glPVSpaltenStart = 0;
std::array<std::string, 100> glPVSpaltenName;

void LegendeLeeren()
{
    gLegKey.clear();
    for (auto& v : gLegWerte)
        v = base::Variant();
}

} // namespace printing
