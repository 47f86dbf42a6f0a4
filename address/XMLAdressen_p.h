// Shared by the XML export and import of the address class.
#pragma once

#include <cstddef>

namespace xml {
struct ParseError;
}

namespace address {

// The report of a file that cannot be loaded, as the loader words it: code
// and reason, line, position in the line and in the file, the source line
// and the file, one per line (OK button).
void XMLLadeFehlerZeigen(const xml::ParseError& e);

// The import holds new addresses back and adds them to the master file in
// one pass once this many are waiting, or a quarter of the records the file
// holds if that is more, and at the end of the run (tests lower it).
extern std::size_t xmlImportVormerkung;

} // namespace address
