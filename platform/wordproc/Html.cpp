// The HTML writer.
#include "platform/wordproc/Html.h"

#include "platform/base/Strings.h"

#include <string_view>

namespace wordproc {
namespace {

// Copies unchanged characters in whole stretches: a character with a replacement first flushes the
// stretch before it, then moves plain past itself. For a<b the stretch a is written at i = 1, then
// the entity, and the final return adds b.
std::string escaped(std::u32string_view text)
{
    std::string out;
    std::size_t plain = 0; // start of the characters not yet written
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
        case U'&': entity = "&amp;"; break;
        case U'<': entity = "&lt;"; break;
        case U'>': entity = "&gt;"; break;
        case U'"': entity = "&quot;"; break;
        case U'\v': entity = "<br>"; break;
        case U'\t': entity = "&#9;"; break;
        // Continues the for loop, not just the switch, so an ordinary character stays in the
        // pending stretch.
        default: continue;
        }
        out += base::fromCodePoints(text.substr(plain, i - plain));
        out += entity;
        plain = i + 1;
    }
    return out + base::fromCodePoints(text.substr(plain));
}

// The top byte is ignored, so autoColor would come out as black; callers test for it first.
// 0x00336699 gives #996633.
std::string hexColor(Color c)
{
    static const char* digits = "0123456789abcdef";
    std::string out = "#";
    for (int shift : {0, 8, 16}) { // 0x00BBGGRR: red first
        const unsigned v = (c >> shift) & 0xFF;
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

// Twips as points with one decimal (20 twips are a point), locale-free.
std::string points(int twips)
{
    const bool negative = twips < 0;
    // Adding 1 before halving rounds odd values away from zero: 1417 twips become 709 tenths,
    // written as 70.9pt. The sign is handled apart so that -1 gives -0.1pt.
    const long long tenths = (static_cast<long long>(negative ? -twips : twips) + 1) / 2; // twips / 2 = tenths of a point
    std::string out = (negative ? "-" : "") + std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        out += "." + std::to_string(tenths % 10);
    return out + "pt";
}

// An odd count ends in a half point: 21 gives 10.5pt.
std::string fontSize(int halfPoints)
{
    return std::to_string(halfPoints / 2) + (halfPoints % 2 ? ".5pt" : "pt");
}

// Walks the paragraphs once, appending to out_. Tables have no object in the model, so run() finds
// them by comparing the cell data of neighbouring paragraphs. A writer serves for one run() only,
// because the result is moved out of it.
class HtmlWriter {
public:
    explicit HtmlWriter(const Document& doc) : doc_(doc) {}

    std::string run()
    {
        out_ = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
        const std::vector<Paragraph>& paras = doc_.paragraphs();
        // The header does not advance i; each branch consumes at least one paragraph. The nested
        // loops share i, and every one repeats the outer conditions so that a new table, row or
        // column closes the right elements.
        for (std::size_t i = 0; i < paras.size();) {
            if (paras[i].format.cell.table == 0) {
                paragraph(paras[i++]);
                continue;
            }
            const std::int16_t table = paras[i].format.cell.table;
            out_ += "<table style=\"border-collapse:collapse\">\n";
            while (i < paras.size() && paras[i].format.cell.table == table) {
                const std::int16_t row = paras[i].format.cell.row;
                out_ += "<tr>";
                while (i < paras.size() && paras[i].format.cell.table == table && paras[i].format.cell.row == row) {
                    const CellRef& c = paras[i].format.cell;
                    out_ += "<td style=\"width:" + points(c.width) + ";vertical-align:top";
                    // These come from the cell's first paragraph, which holds the attributes for
                    // the whole cell; rule is the line under it.
                    const std::pair<const char*, std::int32_t> sides[] = {
                        {"top", c.ruleTop}, {"left", c.ruleLeft}, {"bottom", c.rule}, {"right", c.ruleRight}};
                    for (const auto& [side, width] : sides)
                        if (width > 0)
                            out_ += std::string(";border-") + side + ":" + points(width) + " solid #000000";
                    out_ += "\">";
                    const std::int16_t col = c.col;
                    while (i < paras.size() && paras[i].format.cell.table == table &&
                           paras[i].format.cell.row == row && paras[i].format.cell.col == col)
                        paragraph(paras[i++]);
                    out_ += "</td>";
                }
                out_ += "</tr>\n";
            }
            out_ += "</table>\n";
        }
        out_ += "</body></html>\n";
        return std::move(out_);
    }

private:
    void paragraph(const Paragraph& p)
    {
        const ParaFormat& f = p.format;
        // Must come first: in CSS a later margin-left or margin-top overrides this shorthand,
        // which would otherwise reset them.
        std::string style = "margin:0";
        // Indexed by the value of Align, so the order must match that enum.
        static const char* aligns[] = {"left", "right", "center", "justify"};
        if (f.align != Align::Left)
            style += std::string(";text-align:") + aligns[static_cast<int>(f.align)];
        if (f.leftIndent != 0)
            style += ";margin-left:" + points(f.leftIndent);
        if (f.rightIndent != 0)
            style += ";margin-right:" + points(f.rightIndent);
        if (f.firstIndent != 0)
            style += ";text-indent:" + points(f.firstIndent);
        if (f.spaceBefore != 0)
            style += ";margin-top:" + points(f.spaceBefore);
        if (f.spaceAfter != 0)
            style += ";margin-bottom:" + points(f.spaceAfter);
        out_ += "<p style=\"" + style + "\">";
        // Runs store only lengths, so their start is summed up here; this relies on the lengths
        // adding up to the text's length.
        std::size_t at = 0;
        for (const Run& r : p.runs) {
            run(doc_.format(r.format), std::u32string_view(p.text).substr(at, r.length));
            at += r.length;
        }
        // An empty paragraph keeps its line.
        if (p.text.empty())
            out_ += "<br>";
        out_ += "</p>\n";
    }

    void run(const CharFormat& f, std::u32string_view text)
    {
        std::string style = "font-family:'" + escaped(base::toCodePoints(f.font)) + "';font-size:" + fontSize(f.halfPoints);
        if (f.color != autoColor)
            style += ";color:" + hexColor(f.color);
        if (f.background != autoColor)
            style += ";background-color:" + hexColor(f.background);
        if (f.hidden)
            style += ";display:none";
        std::string open = "<span style=\"" + style + "\">", close = "</span>";
        // Opening tags are appended and closing tags prepended, which keeps them nested: bold
        // italic opens span, b, i and closes i, b, span.
        const auto wrap = [&](bool on, const char* tag) {
            if (!on)
                return;
            open += std::string("<") + tag + ">";
            close = std::string("</") + tag + ">" + close;
        };
        wrap(f.bold, "b");
        wrap(f.italic, "i");
        // Every underline kind becomes the same plain underline.
        wrap(f.underline != Underline::None, "u");
        wrap(f.strike, "s");
        wrap(f.script == Script::Super, "sup");
        wrap(f.script == Script::Sub, "sub");
        out_ += open + escaped(text) + close;
    }

    // Only a reference, so the document must outlive the writer.
    const Document& doc_;
    std::string out_;
};

} // namespace

std::string writeHtml(const Document& doc)
{
    return HtmlWriter(doc).run();
}

std::string writeHtml(const Document& doc, std::size_t pos, std::size_t count)
{
    // The temporary fragment lives until the end of this full expression, so it is still there
    // while run() reads it.
    return HtmlWriter(doc.fragment(pos, count)).run();
}

} // namespace wordproc
