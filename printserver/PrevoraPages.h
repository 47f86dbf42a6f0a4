// The print server's answers to the preview control's document and page
// notifications: temporary copies of the watermark picture and the logos
// at the start of a document, the page furniture drawn on every page (legend
// and footer shading, watermark, header drawing, standard footer, index
// rule, missing-header notice) around the client's NewPage and EndPage, and
// the removal of the copies at the document's end.
//
// Everything is drawn through CurrentPrevora's own operations, so every
// measure goes through the region model; attribute set slot 2 brackets the
// drawing so the client's attributes survive each page break.
#pragma once

namespace prevora {

// Loads the header Druckkopfname from the library Druckkopfdatei into the
// document state (KopfDaten, KopfFehlt, KopfHoeheDruckKopf) and marks the
// layout dirty; true when a header drawing is loaded. With either name
// empty nothing is read and the header counts as missing.
bool LoadDruckKopf();

void PagesStartDoc();
void PagesNewPage();
void PagesEndPage();
void PagesEndDoc();

} // namespace prevora
