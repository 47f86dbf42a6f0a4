// A position's texts as a reader is shown them: the whole short text (the
// 43 characters of the field and their continuation, chain "K" of the
// .PLT) and a chain's text as plain characters (a long text stored as RTF
// by an editor loses its formatting, not its words).
#pragma once

#include <cstdint>
#include <string>

namespace lv {

class LVSatz;

// The field followed by its "K" continuation (when KurztextFolgePtr is above
// 1) from the .PLT behind ltKanal, trailing blanks removed. A channel below
// 1 gives the field alone.
std::string LVKurztextGanz(const LVSatz& satz, int16_t ltKanal, int32_t ltLetzter);

// The text of a chain as it is shown: RTF turned into its plain characters
// (paragraph ends as CR LF), any other text as it is.
std::string LVTextKlar(const std::string& text);

// The position an editor inserts: record satzNr of the LV file plv (read
// only) with its number and its whole short text, the continuation read
// from the .PLT of the same folder and base name; both without trailing
// blanks. A record the file does not hold raises the engine's error; a
// file that cannot be opened gives gelesen false (the engine has reported
// it).
struct LVPositionsText {
    bool gelesen = false;
    std::string oz;
    std::string kurztext;
};
LVPositionsText LVPositionLesen(const std::string& plv, int32_t satzNr);

// Why an LV insertion opens no search, told to the user (title 780,
// exclamation): the row names no trade, the trade is not in the trades
// file, the trade or the project has no LV file linked (with where it is
// entered), the text has none, the linked file is missing. name: the trade
// number or the file's path.
enum class LVOhneSuche { KeinGewerk, GewerkFehlt, GewerkOhneLV, ProjektOhneLV, TextOhneLV, DateiFehlt };
std::string LVOhneSucheText(LVOhneSuche warum, const std::string& name = {});
void LVOhneSucheMelden(LVOhneSuche warum, const std::string& name = {});

// The hint of the insertion keys, for the tool tip of a text that takes
// LV positions.
inline constexpr const char* LVEinfuegenHinweis =
    "F2: LV-Position des Gewerks einf\u00fcgen, Strg+F2: LV-Position des LV-Projekts einf\u00fcgen";

} // namespace lv
