// How the trade mask reaches the address store and its search: a small
// interface that the address subsystem installs at start-up. Without one the
// mask's address commands are disabled.
#pragma once

#include <cstdint>
#include <string>

namespace plan {

// The fields of an address that a trade takes over (40 characters each in
// the store; Kenn_PLZ is the country mark, a hyphen and the postcode, or the
// postcode alone).
struct GEAdresse {
    std::string Nr, Nam1, Nam2, Str, Kenn_PLZ, Ort, Tel1, Fax;
};

class GEAdressQuelle {
public:
    virtual ~GEAdressQuelle() = default;
    // The address search started at startMatch: true and the chosen
    // address's record number, or false when cancelled.
    virtual bool suchen(const std::string& startMatch, int32_t& adrSaNr) = 0;
    // Opens the store read-only, reads address adrSaNr and closes it; false
    // when the store cannot be opened or holds no such address.
    virtual bool lesen(int32_t adrSaNr, GEAdresse& adresse) = 0;
    // The address whose number (match code) is nr, without a dialog: true
    // and its record number, false when the store holds none or cannot be
    // opened.
    virtual bool finden(const std::string& nr, int32_t& adrSaNr) = 0;
};

// The installed source, or nullptr.
GEAdressQuelle* GEAdressen();
void setGEAdressen(GEAdressQuelle* quelle);

} // namespace plan
