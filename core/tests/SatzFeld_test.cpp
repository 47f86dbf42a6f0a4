#include "core/SatzFeld.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The view form reads the same text as SF_GetText, without a copy for ASCII
// fields; a field outside the record is error 9 in both.
TEST(SatzFeld, TextViewEqualsTheCopiedText)
{
    base::setAnsiCodePage(base::CodePage::Windows1252);
    std::string satz(40, ' ');
    satz.replace(0, 10, "00012     ");
    satz.replace(10, 12, "Ma\xDFnahme \xC4nd");
    satz.replace(22, 5, std::string("a\0b  ", 5));
    const core::SatzDaten r(satz.data(), satz.size());
    struct Feld {
        std::size_t off, width;
        bool ascii;
    };
    const Feld felder[] = {{0, 10, true}, {10, 12, false}, {22, 5, true}, {27, 13, true}, {5, 0, true}};
    for (const Feld& f : felder) {
        SCOPED_TRACE(f.off);
        std::string buffer;
        const std::string_view v = core::SF_GetTextView(r, f.off, f.width, buffer);
        EXPECT_EQ(v, core::SF_GetText(r, f.off, f.width));
        if (f.ascii)
            EXPECT_EQ(v.data(), satz.data() + f.off);
        else
            EXPECT_EQ(v, "Maßnahme Änd");
    }
    std::string buffer;
    EXPECT_THROW(core::SF_GetTextView(r, 35, 10, buffer), base::RuntimeError);
    EXPECT_THROW(core::SF_GetText(r, 35, 10), base::RuntimeError);
}

} // namespace
