// RTF reading and writing for the document model, and the plain format.
//
// Reading takes damaged or hostile input without a crash: it keeps at most
// kMaxDepth nested groups, numbers of at most 10 digits inside 32 bits,
// \bin counts inside the input, \uc counts of 0 to 10, two hex digits after
// \', and font and colour numbers that the tables do not hold give the
// default font and colour. Memory stays a small multiple of the input (the
// model holds four bytes per character). What it refuses gives an error
// with the byte offset and the reason; a missing closing brace at the end
// and text after the last one are accepted; the first is reported as a
// warning, so that a caller can tell a cut-off file from a whole one.
//
// What the model does not show is kept as raw RTF and written back as it
// was read: pictures, objects, fields, shapes, headers and footers, groups
// marked \* that the model does not know, and the header's style sheet,
// information and list tables. Control words the model does not know
// outside such groups are dropped (the RTF rule for unknown words).
//
// Writing gives 7-bit text: characters beyond ASCII as \uN followed by the
// font code page's byte (\'hh) or "?" for readers without Unicode; the
// font table keeps every font name with its character set.
#pragma once

#include "platform/wordproc/Document.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordproc {

inline constexpr int kMaxDepth = 200;

struct RtfError {
    std::size_t offset = 0; // byte offset in the input
    std::string reason;
};

// What a read accepted that a whole text would not hold: the text ended
// before its groups closed (a cut-off file), at byte offset.
struct RtfWarning {
    bool cutOff = false;
    std::size_t offset = 0;
};

// True when text begins with "{\rtf" (case-sensitive), the mark of an RTF
// text; anything else is plain text.
bool isRtf(std::string_view text);

// Reads rtf into out (replacing its content, page and header). False, with
// out unchanged and error filled, for a text it refuses.
bool readRtf(std::string_view rtf, Document& out, RtfError& error);
// The same, telling in warning whether the text was cut off (its groups
// closed at the end; the text read so far is the content).
bool readRtf(std::string_view rtf, Document& out, RtfError& error, RtfWarning& warning);

// The header and footer of a document's first section, taken apart from
// its text: the first \header (or \headerr), \headerf, \footer (\footerr)
// and \footerf, their distances from the page edges (\headery,
// \footery; 0 when not given) and whether the first page has its own
// (\titlepg). Further sections' ones stay in the text as raw groups.
struct RtfSectionParts {
    std::optional<Document> header, firstHeader, footer, firstFooter;
    int headerDistance = 0;
    int footerDistance = 0;
    bool titlePage = false;
    // Whether the text gave its page size or a margin (\paperw, \margl,
    // their section forms \pgwsxn, \marglsxn ...); the page is then the
    // document's page().
    bool pageGiven = false;
    // The parts of the text that the model does not hold and a save loses,
    // named for the user ("verbundene Zellen", "Listenebenen" ...), in the
    // order first met.
    std::vector<std::string> unkept;
};
// Reads a whole document as the editor opens it: as readRtf, with the
// section's header and footer in parts instead of the text.
bool readRtf(std::string_view rtf, Document& out, RtfSectionParts& parts, RtfError& error, RtfWarning& warning);

// The whole document, or the range pos/count, as RTF.
std::string writeRtf(const Document& doc);
std::string writeRtf(const Document& doc, std::size_t pos, std::size_t count);

// A header or footer of the one section: its destination word ("header",
// "headerf", "footer", "footerf") and its text (none: not written).
struct RtfPart {
    std::string destination;
    const Document* text = nullptr;
};
struct RtfParts {
    std::vector<RtfPart> parts;
    int headerDistance = 0; // twips from the page's top edge; 0 leaves the reader's default
    int footerDistance = 0; // twips from the page's bottom edge
};
// The whole document for another word processor (a Word file and an RTF
// file go through it): the main text with its headers and footers as the
// section's destinations (\titlepg when a first-page part is there),
// page-number fields as PAGE fields showing their current text, and a
// paragraph that opens with a page break as one that begins a page
// (\pagebb). The own format keeps parts and fields apart and uses writeRtf.
// Both write the page (\landscape when it is wider than high).
std::string writeRtfForExchange(const Document& doc, const RtfParts& parts);

// The first word of a {\field ...} group's instruction in capitals ("PAGE",
// "HYPERLINK"); empty for another group or a field without one.
std::string fieldInstruction(std::string_view group);
// The whole instruction of a {\field ...} group as text (HYPERLINK
// "https://..."), its escapes read; empty for another group.
std::string fieldInstructionText(std::string_view group);

// The value of a hex digit; -1 for any other character.
int hexDigitValue(char c);

} // namespace wordproc
