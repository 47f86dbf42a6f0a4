/*
 * Holds the one registered main window and hands progress and panel calls on to it, beside the
 * globals shared with it.
 */
#include "core/MainWindowLink.h"

namespace core {

namespace {
// Not owned: nothing here deletes it, so a window must be unregistered with nullptr before it is
// destroyed.
MainWindowLink* g_link = nullptr;
}

std::string AktProjekt;
std::string AktProjektOrdner;
std::string AktProjektName;
std::string gFirmenname;
bool glXPTheme = false;
std::string gProgName = "Zelm Custra";
std::string gEXEName = "Korvane";

MainWindowLink* mainWindowLink() { return g_link; }
void setMainWindowLink(MainWindowLink* link) { g_link = link; }

void StatusBar_Handler(int16_t aktion, int32_t wert1, int32_t wert2, const std::string& kommentar)
{
    if (g_link)
        g_link->StatusBar_Handler(aktion, wert1, wert2, kommentar);
}

void QMggfWeg()
{
    if (g_link)
        g_link->QMggfWeg();
}

void QMggfHer(bool DoNotCheckFormsCount)
{
    if (g_link)
        g_link->QMggfHer(DoNotCheckFormsCount);
}

} // namespace core

namespace core {
std::string gStatusBarFontName = "MS Sans Serif";
} // namespace core
