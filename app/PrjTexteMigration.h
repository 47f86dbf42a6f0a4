// Moves the five project texts of a plan of format version 300 (kept as
// text chains of the project's block file <project>.PSF, anchored in the
// plan-file header) into text documents of the project's document store,
// in its folder "SiGe Dokumente", once: only while the store folder
// <project>.sgdocs does not exist yet.
//
// Anchors (4 bytes, little-endian, in the 256-byte header records of
// <project>.PSG; 0 or 1: no text):
//   letter  text                    record  position  document
//   V       advance notice          2       6         Vorankündigung.SGTD
//   B       site rules              3       107       Baustellenordnung.SGTD
//   M       applicable documents    3       115       Mitgeltende Unterlagen.SGTD
//   Ä       change notes            3       119       Änderungsvermerke.SGTD
//   N       alarm plan              3       168       Alarmplan.SGTD
// The chains hold 107 text bytes per block, owner key 10 blanks.
//
// The store folder is created hidden: a line naming it in the project
// folder's ".hidden", which the file manager reads. The plan file and the
// chains stay as they are. An error ends the run with a trace line; when
// no document was saved by then, the store folder the run created is
// removed again, so that the next opening tries anew.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace app {

// The text server as the migration uses it.
class TexteZiel {
public:
    virtual ~TexteZiel() = default;
    // A new, hidden document of the plan-text kind.
    virtual void neuesDokument() = 0;
    // The document's text (rich text or plain).
    virtual void setText(const std::string& text) = 0;
    // Saves the document as file in the server's own format.
    virtual void speichern(const std::string& datei) = 0;
    // Ends the server without saving.
    virtual void beenden() = 0;
};

// The text server of the program (a Textora process, started at the first
// document, so that projects without old texts start none).
std::unique_ptr<TexteZiel> TextoraZiel();

// The migration of core::AktProjekt (does nothing when the address or the
// master-data folder is missing). Returns the number of documents saved.
int PrjTexteNachDokuVw(TexteZiel& ziel);

} // namespace app
