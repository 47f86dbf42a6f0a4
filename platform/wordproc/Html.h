// HTML of the document model for other programs (mail bodies, browsers):
// paragraphs with their alignment and indents, runs with font, size,
// bold, italic, underline, strike-through and colours, tables as tables.
// Written only: HTML is not read back.
#pragma once

#include "platform/wordproc/Document.h"

#include <string>

namespace wordproc {

// The whole document, or the range pos/count, as a UTF-8 HTML page.
std::string writeHtml(const Document& doc);
std::string writeHtml(const Document& doc, std::size_t pos, std::size_t count);

} // namespace wordproc
