// Shared by the XML export and import of the address class.
#pragma once

namespace xml {
struct ParseError;
}

namespace address {

// The report of a file that cannot be loaded, as the loader words it: code
// and reason, line, position in the line and in the file, the source line
// and the file, one per line (OK button).
void XMLLadeFehlerZeigen(const xml::ParseError& e);

} // namespace address
