/*
 * Turns stored long texts into single lines that fit a list cell, using the text control of one
 * shared hidden form. ZellenText lets ErsteZeile break the text, flattens the first line with
 * EinzeilenText and shortens it if needed. The breaks depend on the control's page, so
 * DruckTempSeiteQuer belongs before the first cell and again after DruckTempEntladen.
 */
#include "printing/DruckTemp.h"

#include "lang/YQ4AllgemCls.h"
#include "platform/base/Strings.h"
#include "printserver/PrevoraCls.h"
#include "ui/TXRoutines.h"

namespace printing {

namespace {
forms::FormRef<DruckTempFrm> gDruckTemp;
}

DruckTempFrm::DruckTempFrm() : Form("DruckTemp")
{
    setCaption("Form1");
    TXT.setFontName("Arial");
}

void DruckTempFrm::Form_Load()
{
    // Lines break on the fonts' real metrics, as the printed text does.
    TXT.setPrinter("");
}

DruckTempFrm::Zeile DruckTempFrm::ErsteZeile(const std::string& text)
{
    TXT.setText("");
    std::string t = text;
    ui::TX_SetText(TXT, t, false);
    const std::u32string s = base::toCodePoints(TXT.text());
    // Start of the second line, counted in code points. If it is not inside the text, there is
    // only one line and Mehr stays false.
    const std::size_t k = TXT.layout().lineStart(1);
    Zeile z;
    z.Zeile = base::fromCodePoints(s.substr(0, std::min(k, s.size())));
    z.Mehr = k < s.size();
    return z;
}

std::string EinzeilenText(const std::string& zeile)
{
    std::string z = lang::YQ4AllgemCls::S_Ersetze(zeile, "\n", " ");
    z = lang::YQ4AllgemCls::S_Ersetze(z, "\t", "    ");
    while (!z.empty() && z.back() == ' ')
        z.pop_back();
    return z;
}

std::string DruckTempFrm::ZellenText(prevora::PrevoraCls& pp, const std::string& text, std::int32_t Breite)
{
    if (text.empty())
        return {};
    const Zeile z = ErsteZeile(text);
    const std::string zeile = EinzeilenText(z.Zeile);
    // Further lines force the dots even when the first one fits. At Breite 500 the text is cut to
    // 460, leaving 40 for " ...".
    if (pp.TextWidth(zeile) > Breite || z.Mehr)
        return pp.CutTxt(zeile, Breite - 40) + " ...";
    return zeile;
}

DruckTempFrm& DruckTemp()
{
    DruckTempFrm& f = *gDruckTemp;
    if (!f.isLoaded())
        forms::Load(f);
    return f;
}

void DruckTempSeiteQuer()
{
    DruckTempFrm& f = DruckTemp();
    wordproc::PageSetup p = f.TXT.page();
    p.width = 16837;
    p.height = 11906;
    f.TXT.setPage(p);
}

void DruckTempEntladen()
{
    if (gDruckTemp.exists())
        forms::Unload(*gDruckTemp);
}

} // namespace printing
