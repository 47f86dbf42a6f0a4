// What CUPS answered about its destinations and their margins is asked
// once per process and kept: printers(), defaultPrinter(), findPrinter()
// and pageCaps() give the kept answer after the first query.
#pragma once

namespace print {

// Asks CUPS for its destinations in the background, so that the first
// preview or print does not wait for the scheduler; a call of printers()
// meanwhile waits for that answer instead of asking again.
void prefetchPrinters();
// Forgets the kept answers: the next call asks CUPS again (after printers
// were added or removed).
void forgetPrinters();

} // namespace print
