// The spelling dialog of the spell check: shows one word that no
// dictionary knows, with suggestions; the caller reads Antwort and Ersatz
// after the dialog hid itself.
#pragma once

#include "platform/forms/Forms.h"

#include <string>
#include <vector>

namespace lang {

class RechtschreibFrm : public forms::Form {
public:
    enum Antworten : int { Aendern = 0, Ignorieren = 1, Abbrechen = 2 };

    RechtschreibFrm();
    // Sets the word and its suggestions before the dialog is shown; the
    // replacement field starts with the first suggestion, else the word.
    void setWort(const std::string& wort, const std::vector<std::string>& vorschlaege);
    int Antwort() const { return antwort_; }
    std::string Ersatz() const { return TxtWort.Text(); }

    forms::Label LWort{this, "LWort", {120, 120, 4200, 255}};
    forms::TextBox TxtWort{this, "TxtWort", {120, 420, 3000, 285}};
    forms::ListBox LstVorschlag{this, "LstVorschlag", {120, 780, 3000, 1500}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    int antwort_ = Abbrechen;
};

} // namespace lang
