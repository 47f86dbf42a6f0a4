// Footnotes and endnotes standing in the text: a note is one character
// (pictureChar, the object character) of its paragraph, followed by a raw
// part holding its RTF group ({\*\footnote ...}; an endnote says \ftnalt)
// at the offset behind it, so that edits, copies and removal move the note
// with its mark. The group is kept as read and written back unchanged; the
// writer puts the automatic mark ({\super\chftn}) before it.
//
// The layout numbers the notes from 1 in text order, footnotes and
// endnotes apart, shows each mark raised, footnotes at the foot of the page
// their mark stands on and endnotes behind the end of the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wordproc {

class Document;
struct Paragraph;

// Whether rtf is a note's group; endnote (when given) tells which kind.
bool isNoteGroup(std::string_view rtf, bool* endnote = nullptr);

// The group of the note whose character stands at offset i of the
// paragraph; empty when that character is no note.
std::string_view noteAt(const Paragraph& p, std::size_t i);

// The note's text as a document of its own: the group read as RTF, its
// automatic marks (\chftn) showing number, or number and a blank before
// it when it has none. A group the reader refuses gives its plain number.
Document noteDocument(std::string_view rtf, const std::string& number);

} // namespace wordproc
