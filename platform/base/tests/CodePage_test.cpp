#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

using base::CodePage;

TEST(CodePage, RoundTripsEveryByteOfEachCodePage)
{
    for (CodePage cp : {CodePage::Windows1250, CodePage::Windows1251, CodePage::Windows1252}) {
        std::string all;
        for (int b = 1; b < 256; ++b)
            all += static_cast<char>(b);
        EXPECT_EQ(base::toAnsi(base::fromAnsi(all, cp), cp), all) << int(cp);
    }
}

TEST(CodePage, GermanTextAndUnmappableCharacters)
{
    EXPECT_EQ(base::toAnsi("Größe €", CodePage::Windows1252), "Gr\xF6\xDF" "e \x80");
    EXPECT_EQ(base::fromAnsi("\xC4\xD6\xDC", CodePage::Windows1252), "ÄÖÜ");
    EXPECT_EQ(base::toAnsi("Ж", CodePage::Windows1252), "?");
    EXPECT_EQ(base::toAnsi("Ж", CodePage::Windows1251), "\xC6");
    EXPECT_EQ(base::toAnsi("\xFF\xFE" "a", CodePage::Windows1252), "??a");  // malformed UTF-8
}
