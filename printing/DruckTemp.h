// DruckTemp: the hidden form whose word-processor control measures the
// stored long texts (RTF or plain) for the one-line cells of the compact
// lists. The first formatted line is the line as the control breaks the
// text on an A4 landscape page (297 mm wide).
//
// A row printer sets the page once (DruckTempSeiteQuer), asks ZellenText
// per cell and unloads the form at the end of its run (DruckTempEntladen),
// also when the run fails.
#pragma once

#include "platform/forms/Form.h"
#include "platform/wordproc/TextControl.h"

#include <cstdint>
#include <string>

namespace prevora {
class PrevoraCls;
}

namespace printing {

class DruckTempFrm : public forms::Form {
public:
    DruckTempFrm();

    wordproc::TextControl TXT{this, "TXT", {0, 0, 4800, 3600}};

    struct Zeile {
        std::string Zeile;
        bool Mehr = false;  // the text has further lines
    };
    // The first formatted line of a stored text and whether more follow.
    Zeile ErsteZeile(const std::string& text);
    // The cell text for a column Breite (1/10 mm) wide: the first line with
    // line feeds as one blank and tabs as four, trailing blanks removed;
    // cut to Breite - 40 and followed by " ..." when it is wider than the
    // column or the text has more lines. "" for an empty text.
    std::string ZellenText(prevora::PrevoraCls& pp, const std::string& text, std::int32_t Breite);

protected:
    void Form_Load() override;
};

// The program-wide instance (created and loaded on first use).
DruckTempFrm& DruckTemp();
// Sets the control's page to A4 landscape (16837 x 11906 twips).
void DruckTempSeiteQuer();
// Unloads the form; the next use starts afresh.
void DruckTempEntladen();

// The first line with line feeds and tabs replaced and trailing blanks removed.
std::string EinzeilenText(const std::string& zeile);

} // namespace printing
