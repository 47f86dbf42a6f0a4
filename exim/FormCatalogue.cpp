// The forms of exim/. The field window, the range limits and the controller
// read their orders from DlgParameter while they load: each entry fills the
// block as the form's caller does (an export of addresses, the range limits
// of personnel), so that the form shows as a user meets it.
#include "exim/FormCatalogue.h"

#include "core/DlgParameter.h"
#include "exim/ExImContr2Frm.h"
#include "exim/ExImContrFrm.h"
#include "exim/ExImFenster_p.h"
#include "exim/ExImKatalog.h"
#include "exim/frmAdrCsv.h"
#include "exim/frmExImGrenzen.h"
#include "platform/forms/FormCatalogue.h"

namespace exim {

namespace {

std::shared_ptr<forms::Form> feldFenster()
{
    // As the controller opens it for an export of addresses.
    const FeldKatalog kat = KatalogBilden(ExImDatenArt::Adressen);
    auto& p = core::DlgParameter;
    p.reset();
    p(1) = base::Variant(std::int16_t(1));
    p(2) = base::Variant(std::string());
    p(3) = detail::alsArray(kat.FeldNamen);
    p(4) = detail::alsArray(kat.FormList);
    p(5) = base::Variant(ExImDatenArt::Adressen);
    return std::make_shared<frmAdrCsv>();
}

std::shared_ptr<forms::Form> grenzen()
{
    // As the field window opens it for personnel with two fields chosen.
    const FeldKatalog kat = KatalogBilden(ExImDatenArt::Personal);
    const std::vector<std::string> leer(kat.size(), "");
    auto& p = core::DlgParameter;
    p.reset();
    p(1) = base::Variant(ExImDatenArt::Personal);
    p(2) = detail::alsArray(kat.FeldNamen);
    p(3) = detail::alsArray(leer);
    p(4) = detail::alsArray(leer);
    p(5) = detail::alsArray(kat.FormList);
    p(6) = detail::alsArray(leer);
    auto f = std::make_shared<frmExImGrenzen>();
    f->setGewaehlteFelder({kat.FeldNamen[0], kat.FeldNamen[1]});
    return f;
}

std::shared_ptr<forms::Form> steuerung()
{
    // The controller of an export of addresses while its run is under way
    // (its first activation, which runs the exchange, counts as done).
    auto& p = core::DlgParameter;
    p.reset();
    p(1) = base::Variant(ExImDatenArt::Adressen);
    p(2) = base::Variant(std::int16_t(1));
    auto f = std::make_shared<ExImContrFrm>();
    f->Aktiviert = true;
    return f;
}

} // namespace

void registerForms() {
    forms::registerForm<exim::ExImContr2Frm>("exim", "ExImContr2Frm");
    forms::registerForm(forms::CatalogueEntry{"exim", "ExImContrFrm", steuerung});
    forms::registerForm(forms::CatalogueEntry{"exim", "frmAdrCsv", feldFenster});
    forms::registerForm(forms::CatalogueEntry{"exim", "frmExImGrenzen", grenzen});
}

} // namespace exim
