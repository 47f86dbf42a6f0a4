// The program's error trap for errors that escape an event handler: they
// reach GlobalErrorMessage with the runtime's number and text.
#pragma once

namespace app {
void FehlerfalleEinrichten();
}
