// The stored form of the print-header library (.dkf) once unscrambled: a
// compound file with one storage per header, named by the header:
//   "Kopfhoehe", "Kopfbreite"  variant streams, 32-bit height and width (1/10 mm)
//   "Kopfdaten"                plain bytes: the header drawing (drawing buffer)
//   "Anmerkung"                variant stream, a remark (only after AddAnmerkung)
//   "Variablen"                storage: one variant string stream per variable
//   "Berechtigungen"           storage: streams "1", "2" ... one entry each
// A variant stream is, little-endian:
//   offset size meaning
//   0      2    type: 3 Long, 8 String
//   2      4    Long: the value; String: the byte count n (even)
//   6      n    String only: n / 2 UTF-16LE units
//
// The library is outside input: every read checks the names, the lengths
// and the types it meets and throws DruckKopfFehler with the storage
// component's failure number (30002 missing, 30030 read fault, 30252 bad
// name ...), never reading past a stream or holding more than the stream
// limit. The readers work on the tree in memory that PPDruckKopfCls edits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cfb {
class CompoundWriter;
}

namespace prevora {

// A failure of the library's storage, by the storage component's number.
struct DruckKopfFehler {
    std::int32_t number;
};

// The largest stream a library may hold: header drawings are a few
// kilobytes, so more is a damaged or foreign file.
inline constexpr std::uint64_t kDruckKopfMaxStream = 64u << 20;

// Storage and stream names: 1 to 31 characters without "/"; else 30252.
void PruefeKopfName(const std::string& name);

// The variant streams' bytes of a Long and of a String (UTF-8 in).
std::vector<std::uint8_t> LongVariant(std::int32_t value);
std::vector<std::uint8_t> StringVariant(const std::string& text);

// A variant stream read back: its type, a Long's value, the text (a Long
// as decimal digits). Short, odd or unknown streams: 30030.
struct KopfVariant {
    std::uint16_t type = 0;
    std::int32_t number = 0;
    std::string text;
};
KopfVariant LiesVariant(const std::vector<std::uint8_t>& bytes);

// The header storages in the library's order.
std::vector<std::string> KopfNamen(const cfb::CompoundWriter& root);
// The header's variables as name, value, name, value ...
std::vector<std::string> KopfVariablen(const cfb::CompoundWriter& root, const std::string& kopf);
// The header's entries of "Berechtigungen" in their order.
std::vector<std::string> KopfBerechtigungen(const cfb::CompoundWriter& root, const std::string& kopf);
// The header drawing (may be empty).
std::vector<std::uint8_t> KopfZeichnung(const cfb::CompoundWriter& root, const std::string& kopf);
// The remark; 30002 without one.
std::string KopfAnmerkung(const cfb::CompoundWriter& root, const std::string& kopf);
// Width and height (1/10 mm); 30030 when either is not a Long.
void KopfAusmasse(const cfb::CompoundWriter& root, const std::string& kopf, std::int32_t& breite,
                  std::int32_t& hoehe);

} // namespace prevora
