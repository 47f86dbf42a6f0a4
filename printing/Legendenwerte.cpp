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

void LegendeLeeren()
{
    gLegKey.clear();
    for (auto& v : gLegWerte)
        v = base::Variant();
}

} // namespace printing
