// The public write seam over the engine's private one.
#include "core/DB_Schreibhaken.h"

#include "core/DBEngine_p.h"

namespace core {

void DB_SetzeSchreibhaken(std::function<void()> haken) { dbengine::vorDemSchreiben = std::move(haken); }

} // namespace core
