// The print server's module state and shared routines.
#include "printserver/PrevoraBas.h"

#include "lang/YQ4AllgemCls.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/forms/Runtime.h"
#include "platform/preview/PreviewControl.h"
#include "printserver/PrevoraCls.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace prevora {
namespace {

// Holds the print server's process-wide state and the helpers around it. The document state, the
// preview control, the log limit and the attribute slots are function-local statics, built at the
// first call and handed out by reference, so every caller changes the same object. ResetDocState
// renews the document state, while SaveAttributeSet and RestoreAttributeSet copy drawing
// attributes between the control and a slot. The other routines measure the printer, report
// errors, create temporary files and format page numbers.
constexpr double kTwips = 5.67;

std::array<AttributeSet, 2>& attributeSlots()
{
    static std::array<AttributeSet, 2> slots;
    return slots;
}

std::int32_t round32(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

} // namespace

PrevoraDocStateT& PrevoraDocState()
{
    static PrevoraDocStateT state;
    return state;
}

preview::PreviewControl& PreviewCtl()
{
    static preview::PreviewControl control;
    return control;
}

std::int32_t& MaxErrorLogSize()
{
    static std::int32_t size = 100000;
    return size;
}

void ResetDocState()
{
    PrevoraDocStateT& s = PrevoraDocState();
    // A new object supplies the reset values from the member initialisers, so a field added to the
    // struct is reset without a change here. A field that must survive has to be copied over like
    // the three below.
    PrevoraDocStateT fresh;
    fresh.DocOpen = s.DocOpen;
    fresh.LoadingDocument = s.LoadingDocument;
    fresh.SavingDocument = s.SavingDocument;
    s = std::move(fresh);
}

void SaveAttributeSet(std::int32_t slot)
{
    if (slot != 1 && slot != 2)
        return;
    const preview::PreviewControl& c = PreviewCtl();
    AttributeSet& a = attributeSlots()[static_cast<std::size_t>(slot - 1)];
    a.fontName = c.font.name;
    a.fontSize = base::generalText(c.font.size, 17);
    a.bold = c.font.bold;
    a.italic = c.font.italic;
    a.underline = c.font.underline;
    a.textColor = static_cast<std::int32_t>(c.draw.textColor);
    a.penStyle = c.draw.penStyle;
    // Widths, indents and the x position are kept as whole numbers: a pen width of 12.4 comes back
    // as 12 after a restore.
    a.penWidth = round32(c.draw.penWidth);
    a.penColor = static_cast<std::int32_t>(c.draw.penColor);
    a.brushStyle = c.draw.brushStyle;
    a.brushColor = static_cast<std::int32_t>(c.draw.brushColor);
    a.indentLeft = round32(c.indentLeft);
    a.indentRight = round32(c.indentRight);
    a.indentFirst = round32(c.indentFirst);
    a.textAngle = static_cast<std::int16_t>(c.textAngle);
    a.currentX = round32(c.currentX);
}

void RestoreAttributeSet(std::int32_t slot)
{
    if (slot != 1 && slot != 2)
        return;
    preview::PreviewControl& c = PreviewCtl();
    // A slot that was never saved holds the struct's defaults, so restoring it gives the control
    // an empty font name, size 0 and zero colours and indents.
    const AttributeSet& a = attributeSlots()[static_cast<std::size_t>(slot - 1)];
    c.font.name = a.fontName;
    c.font.size = 0.0;
    base::readDecimal(a.fontSize, c.font.size);  // empty: no size
    c.font.bold = a.bold;
    c.font.italic = a.italic;
    c.font.underline = a.underline;
    c.draw.textColor = static_cast<gfx::Color>(a.textColor);
    c.draw.penStyle = a.penStyle;
    c.draw.penWidth = a.penWidth;
    c.draw.penColor = static_cast<gfx::Color>(a.penColor);
    c.draw.brushStyle = a.brushStyle;
    c.draw.brushColor = static_cast<gfx::Color>(a.brushColor);
    c.indentLeft = a.indentLeft;
    c.indentRight = a.indentRight;
    c.indentFirst = a.indentFirst;
    c.textAngle = a.textAngle;
    c.currentX = a.currentX;
}

void GetPrinterAreas(const PrinterAreas& out, std::int32_t unit, std::int32_t orientation)
{
    try {
        const preview::PreviewControl& c = PreviewCtl();
        // The control's pixels are twips: the conversion is value ÷ 5.67.
        const gfx::Rect m = c.unprintableMargins(orientation == 2 ? 1 : 0);
        // Any orientation other than 2 counts as portrait, here and for the margins above.
        const gfx::Rect sheet = c.sheetSize(orientation == 2 ? 1 : 0);
        auto put = [unit](std::int32_t* p, double twips) {
            // Outputs the caller left null are skipped. With unit 1, 567 twips become 100, which
            // is 10 mm.
            if (p)
                *p = unit == 1 ? round32(twips / kTwips) : round32(twips);
        };
        put(out.left, m.left);
        put(out.right, m.right);
        put(out.top, m.top);
        put(out.bottom, m.bottom);
        // The margins are subtracted before rounding, so rounded parts need not add up to the
        // rounded sheet. A width of 11906 twips with margins of 240 gives 42 + 2015 + 42 = 2099
        // tenths of a millimetre, but a paper width of 2100.
        put(out.printableWidth, sheet.right - m.left - m.right);
        put(out.printableHeight, sheet.bottom - m.top - m.bottom);
        put(out.paperWidth, sheet.right);
        put(out.paperHeight, sheet.bottom);
    } catch (const base::RuntimeError& e) {
        // The error ends here in a box and the caller gets no failure value. Outputs not yet
        // written keep their old contents, so set them beforehand.
        ShowErrorBox(e.number(), e.description(), "PrevoraBas::GetPrinterAreas");
    }
}

void ManageVSPrinterErrors(PrevoraCls& who, std::int32_t controlError)
{
    switch (controlError) {
    case 0: return;
    case 5: who.RaisePrintingCanceled(); return;
    case 3: who.RaiseError(ERROR_PRINTER_NOT_AVAILABLE, "ManageVSPrinterErrors", ""); return;
    case 4: who.RaiseError(ERROR_PRINTER_NOT_RESPONDING, "ManageVSPrinterErrors", ""); return;
    case 6: who.RaiseError(ERROR_ALREADY_PRINTING, "ManageVSPrinterErrors", ""); return;
    case 7: who.RaiseError(ERROR_DEVICE_INCAPABLE, "ManageVSPrinterErrors", ""); return;
    default: who.RaiseError(ERROR_UNKNOWN, "ManageVSPrinterErrors", ""); return;
    }
}

std::string PrevoraTempFolder()
{
    // The initialiser runs once per process and its result is kept, even an empty one: after a
    // failed first attempt, later calls return the empty string without trying again.
    static std::string folder = [] {
        std::error_code ec;
        std::string tmpl = (std::filesystem::temp_directory_path(ec) / "prevora-XXXXXX").string();
        // mkdtemp makes the folder exclusively with mode 0700.
        if (!::mkdtemp(tmpl.data()))
            return std::string();
        // What is still in it when the program ends (a mail attachment the
        // mail program may still read until then) goes with it.
        static std::string made = tmpl;
        // atexit takes a plain function, so the lambda cannot capture the path and reads it from
        // the static made. That string is constructed before the handler is registered, so it is
        // destroyed only after the handler has run.
        std::atexit([] {
            std::error_code ignored; // nothing to report to at exit
            std::filesystem::remove_all(made, ignored);
        });
        return tmpl;
    }();
    return folder;
}

std::optional<std::string> MakeTempFileName(std::string& prefix, std::string& extension)
{
    if (prefix.empty())
        prefix = "PDF";
    const std::string folder = PrevoraTempFolder();
    if (folder.empty())
        return std::nullopt;
    std::string ext = extension;
    std::string lowered = ext;
    for (auto& ch : lowered)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The lowered copy serves only this comparison: "tmp" in any case becomes "TMP", while "Pdf"
    // keeps its spelling.
    if (ext.empty() || lowered == "tmp")
        ext = "TMP";
    static std::mt19937 random{std::random_device{}()};
    const std::string head = prefix.substr(0, 3);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char tail[8];
        // Four hex digits give 65536 possible names per prefix and extension, such as PDF0A3F.TMP.
        std::snprintf(tail, sizeof tail, "%04X", static_cast<unsigned>(random() & 0xFFFF));
        const std::string path = folder + "/" + head + tail + "." + ext;
        // O_EXCL makes the existence check and the creation one step, so two processes cannot both
        // get the same name. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a name already taken is worth another try; a missing permission or a full disk
        // would fail the same way each time.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

std::string NumberToRoman(std::int16_t number)
{
    static const char letters[] = "IVXLCDM";
    std::string out;
    int n = number;
    std::size_t p = 0;
    while (n > 0) {
        // Digits are taken from the right and put in front, and p moves two letters on for each:
        // I, X, C, M. 1994 gives IV, then XC, CM and M, together MCMXCIV.
        const int d = n % 10;
        const std::string one(1, letters[p]);
        const std::string five = p + 1 < 7 ? std::string(1, letters[p + 1]) : std::string();
        const std::string ten = p + 2 < 7 ? std::string(1, letters[p + 2]) : std::string();
        // Each row spells one digit with 1, 5 and 10 standing for the letters one, five and ten.
        // Short rows are filled up with zeros, which add nothing in the loop below.
        static const int pattern[10][4] = {{}, {1}, {1, 1}, {1, 1, 1}, {1, 5}, {5}, {5, 1}, {5, 1, 1}, {5, 1, 1, 1}, {1, 10}};
        std::string digit;
        for (int k : pattern[d])
            digit += k == 1 ? one : k == 5 ? five : k == 10 ? ten : std::string();
        out = digit + out;
        p += 2;
        n /= 10;
    }
    return out;
}

std::string ErrorBoxText(std::int32_t number, const std::string& description, const std::string& source)
{
    const auto& s = lang::Sprache();
    return s.ResS(17205) + ":\r\n\r\n" + description + "\r\n\r\n" + s.ResS(17200) + ": " + std::to_string(number) +
           "\r\n" + s.ResS(16775) + ": " + source;
}

lang::YQ4AllgemCls& PrevoraAllgem()
{
    static lang::YQ4AllgemCls allgem;
    return allgem;
}

void PrevoraContextHelp(forms::Form& window) { PrevoraAllgem().ContextHelpOrNotice(window); }

void ShowErrorBox(std::int32_t number, const std::string& description, const std::string& source)
{
    forms::MsgBox(ErrorBoxText(number, description, source), forms::vbCritical, std::string("Prevora-Error"));
}

} // namespace prevora
