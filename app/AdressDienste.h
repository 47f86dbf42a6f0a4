// What the other windows get of the address windows: the trade mask's
// address source, the note editor's F2 address and the address window's
// search-table editor. Installed once by the main window's load.
#pragma once

namespace app {

void AdressDiensteEinrichten();

} // namespace app
