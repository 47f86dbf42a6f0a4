// A seam for the tests of the engine's callers: a function run before every
// write, cut or removal that the engine makes to a record file, a block file
// or a move journal. Throwing base::RuntimeError there fails that write the
// way a full disk fails it, so a caller's test can fail its n-th write and
// check the files afterwards. Not for the system's own code.
#pragma once

#include <functional>

namespace core {

// Installs haken (an empty function removes it).
void DB_SetzeSchreibhaken(std::function<void()> haken);

} // namespace core
