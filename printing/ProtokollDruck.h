// The protocol list of a longer operation: lines collected in a temporary
// record file <glTmpPf><project name>.TMP (128-byte records: key in
// characters 1-6, text in 7-128, both blank-padded and cut) and printed as
// a list, optionally sorted by key first. A line whose key has at most four
// characters (without trailing blanks) prints as a heading.
//
// Actions: 1 start (throws away an old file of the same path), 2 add a
// line, 3 print as a new document, 31 print on a new page of pp, 32 print at
// the current position of pp, 4 throw away without printing, 5 the file's
// length in bytes into Inhalt. Every ending action (3, 31, 32, 4) deletes
// the file and resets the state, also when printing fails or the print
// dialog was cancelled.
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace prevora {
class PrevoraCls;
}

namespace printing {

// Inhalt: action 2 the line's text, action 3 the document title (Empty:
// printer text 2355), action 5 receives the length. Bez: action 3 the
// header's "<Bez>". Sortieren: True sorts the lines by the 6-character key
// plus SortZusatz characters of the text. Schluessel: action 2 the line's
// key; after printing the key of the last line printed. ErstAmEnde: action
// 3 builds the preview invisibly and shows it when complete.
void ProtokollDruck(std::int16_t& Aktion, std::string& Schluessel, base::Variant& Inhalt,
                    const std::optional<base::Variant>& Bez, const base::Variant& Sortieren,
                    const std::optional<base::Variant>& SortZusatz, std::shared_ptr<prevora::PrevoraCls>& pp,
                    bool& ErstAmEnde);

// The state of the protocol in progress (channel 0: none).
struct ProtokollZustand {
    std::int16_t Kanal = 0;
    std::int32_t Zeilen = 0;
    std::string Pfad;
};
const ProtokollZustand& Protokollzustand();

} // namespace printing
