// The detail view of one LV record on the search window's third tab: a
// heading line with the formatted position number, the reference fields,
// the texts "K", "L" and "E" with their gaps filled in and, for positions,
// the price block (shares, quantity, unit, unit price, total), laid out on
// the word-processor control on an A4 page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace wordproc {
class TextControl;
}

namespace lv {

class LVSatz;

// The texts that the program puts into the view: after the heading's first
// and second tab (position records) and in place of each chain text. Unset
// hooks give empty texts.
struct LVDetailHaken {
    std::function<std::string(const LVSatz&, int16_t kanal, int32_t letzterBlock)> nachErstemTab;
    std::function<std::string(const LVSatz&)> nachZweitemTab;
    std::function<std::string(const std::string& text, const LVSatz&)> kettenText;
};

// The zoom in percent at which a page pageWidth twips wide fills a pane
// paneWidth twips wide less 20 pixels, within the control's 10 to 400.
int16_t SeitenbreiteZoom(double paneWidth, double twipsPerPixel, double pageWidth);

// Rebuilds txt from record saNr of the .PLV behind lvKan and the texts of
// suchProj + ".PLT" (opened and closed here). A record of 40 or less keeps
// the previous content. The control is shown again at the end, also when a
// read fails (the error then reaches the caller).
void LVSucheFrmDetail(wordproc::TextControl& txt, const std::string& suchProj, int16_t lvKan, int32_t saNr,
                      const LVDetailHaken& haken = {});

} // namespace lv
