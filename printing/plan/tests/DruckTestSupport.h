// Shared by the plan-list print tests: the words of a PDF with their
// places (pdftotext -bbox) and a fixture with test texts, the PDF printer,
// a fixed clock and a project in a temporary folder.
#pragma once

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "lang/tests/LangTestSupport.h"
#include "platform/base/Clock.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printing/DruckTemp.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "platform/base/testing/Decimal.h"
#include "platform/base/testing/PdfWoerter.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace drucktest {

inline std::string run(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

// The words of a PDF with their places (pdftotext -bbox).
using base::test::PdfSeiten;
using base::test::Wort;
using base::test::pdfLesen;

constexpr double kPt = 72.0 / 254.0;  // points per tenth of a millimetre


inline std::vector<const Wort*> finde(const PdfSeiten& s, const std::string& t)
{
    std::vector<const Wort*> out;
    for (const auto& w : s.woerter)
        if (w.text == t)
            out.push_back(&w);
    return out;
}

// An LV long text as the LV detail view hands it over by the clipboard: the
// A4 page of the view (15 mm left margin, no right margin), the position's
// first line with a 45 mm hanging indent and tab stops up to 180 mm, the
// long text indented 45 mm and 10 mm from the right, the price line on tab
// stops at the page's width.
// Non-ASCII characters as RTF writes them: \'xx of the ANSI code page.
inline std::string rtfZeichen(const std::string& t)
{
    std::string out;
    for (unsigned char c : base::toAnsi(t)) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        static const char* hex = "0123456789abcdef";
        out += "\\'";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

inline std::string lvText(const std::string& kurzText, const std::string& langText)
{
    const std::string kurz = rtfZeichen(kurzText), lang = rtfZeichen(langText);
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16837\\margl851\\margr0"
           "\\pard\\li2552\\fi-2552\\tx2552\\tqr\\tx9639\\f0\\fs26\\b 01.02.03\\tab " + kurz + "\\b0\\par "
           "\\pard\\li2552\\ri567\\fs25 " + lang + "\\par "
           "\\pard\\tqr\\tx1871\\tx1984\\tx2552\\tx4536\\tqr\\tx6974\\tqr\\tx10206\\fs26\\tab 120,00\\tab m\\tab "
           "Einheitspreis\\tab :\\tab 5,00\\tab 600,00\\par}";
}

inline const char* const kLangWorte =
    "Seitenschutz aus Geländerholm, Zwischenholm und Bordbrett an allen freien Deckenrändern und "
    "Öffnungen herstellen, vorhalten und nach Gebrauch entfernen. Die Befestigung erfolgt mit "
    "Schraubzwingen oder einbetonierten Hülsen; Pfosten im Abstand von höchstens zwei Metern, "
    "Geländerhöhe mindestens einen Meter über der Standfläche. Einschließlich aller Anpassungen "
    "an Stützen, Unterzüge und Schächte sowie der Umsetzungen im Zuge des Baufortschritts.";


class DruckTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        langtest::writeLanguageFile(tmp.dir(), "Austria", "RED", {{1, "S1"}});
        std::vector<lang::ResEintrag> p;
        for (int n : {35, 90, 95, 1245, 3500})
            p.push_back({n, "P" + std::to_string(n)});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "REP", p);
        ASSERT_EQ(lang::Sprache().InitResArrays(tmp.dir(), "Korvane", "Austria", "Austria"), -1);
        prevora::SetErrorLogPath(tmp.dir() + "PREVORAErrors.log");
        base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(9, 5, 0));
        ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
        prevora::PreviewCtl().setPaperSize(9);
        prevora::PreviewCtl().killDoc();
        prevora::PrevoraDocState().DocOpen = false;
        core::glPPFont = "Arial";
        core::glExePf = tmp.dir();
        core::gProgName = "Zelm Custra";
        core::AktProjekt = tmp.dir() + "Bau";
        printing::LegendeLeeren();
    }
    void TearDown() override
    {
        printing::DruckTempEntladen();
        if (auto c = prevora::CurrentPrevora())
            c->Quit();
        prevora::PreviewCtl().killDoc();
        prevora::SetErrorLogPath("");
        core::AktProjekt.clear();
        base::clearFixedClock();
        forms::FormsTest::TearDown();
    }
    // The document just built, saved as PDF name and read back; with
    // PLAN_PDF_DUMP set also copied there for a look.
    PdfSeiten alsPdf(const std::string& name)
    {
        const std::string pdf = tmp.dir() + name + ".pdf";
        auto c = prevora::CurrentPrevora();
        if (!c)
            return {};
        c->SaveDocument(pdf, prevora::DOCTYPE_PDF);
        if (const char* d = std::getenv("PLAN_PDF_DUMP"))
            std::filesystem::copy_file(pdf, std::string(d) + name + ".pdf",
                                       std::filesystem::copy_options::overwrite_existing);
        return pdfLesen(pdf);
    }
    langtest::TempFolder tmp;
};

} // namespace drucktest
