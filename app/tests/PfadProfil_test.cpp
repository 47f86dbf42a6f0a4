// Path profiles: round trip, a plain INI layout, other sections kept, and
// partial files that leave the rows they do not hold as they were.
#include "app/PfadProfil.h"

#include "app/OptionenDaten.h"
#include "OptionenTestSupport.h"

using namespace app;

namespace {

class PfadProfilTest : public optionentest::OptionenTest {
protected:
    std::array<PfadZeile, 13> rows(const std::string& prefix) const
    {
        std::array<PfadZeile, 13> r;
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i].Wert = prefix + std::to_string(i + 1) + "/";
        return r;
    }
    std::string datei() const { return dir() + "/Buero.SPR"; }
};

TEST_F(PfadProfilTest, SavedProfileLoadsTheSameFoldersAndIsAPlainIniFile)
{
    auto r = rows("/daten/");
    r[5].Wert.clear();  // an empty folder gives an empty value
    ASSERT_EQ(PfadProfilSpeichern(datei(), r), 11);
    std::string expected = "[Pfade]\r\n";
    for (std::size_t i = 0; i < kProfilSchlüssel.size(); ++i)
        expected += std::string(kProfilSchlüssel[i]) + "=" + r[i + 2].Wert + "\r\n";
    EXPECT_EQ(readFile(datei()), expected);

    auto geladen = rows("/alt/");
    PfadProfilLaden(datei(), geladen);
    EXPECT_EQ(geladen[0].Wert, "/alt/1/");  // user home and program folder are never taken
    EXPECT_EQ(geladen[1].Wert, "/alt/2/");
    for (std::size_t i = 2; i < 13; ++i)
        EXPECT_EQ(geladen[i].Wert, r[i].Wert) << i;
}

TEST_F(PfadProfilTest, SavingOverAnExistingProfileKeepsItsOtherLines)
{
    writeFile(datei(), "[Info]\r\nAutor=Maria\r\n[pfade]\r\nGLPRJPF=/x/\r\nEigen=1\r\n");
    ASSERT_EQ(PfadProfilSpeichern(datei(), rows("/neu/")), 11);
    std::string text = readFile(datei());
    EXPECT_NE(text.find("[Info]\r\nAutor=Maria\r\n"), std::string::npos);
    EXPECT_NE(text.find("GLPRJPF=/neu/3/\r\n"), std::string::npos);
    EXPECT_NE(text.find("Eigen=1\r\n"), std::string::npos);
}

TEST_F(PfadProfilTest, MissingSectionOrKeyLeavesTheRowsItDoesNotHold)
{
    writeFile(datei(), "[Anderes]\r\nglPrjPf=/x/\r\n");
    auto r = rows("/alt/");
    PfadProfilLaden(datei(), r);
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(r[i].Wert, "/alt/" + std::to_string(i + 1) + "/");

    writeFile(datei(), "[Pfade]\r\nglStmPf=  /stamm/  \r\nglArchPf=\r\nglYQ2Dat=" + std::string(300, 'y') + "\r\n");
    PfadProfilLaden(datei(), r);
    EXPECT_EQ(r[2].Wert, "/alt/3/");        // glPrjPf missing: kept
    EXPECT_EQ(r[3].Wert, "/stamm/");        // trimmed
    EXPECT_EQ(r[4].Wert, "");               // present and empty: emptied
    EXPECT_EQ(r[12].Wert, std::string(254, 'y'));
    EXPECT_EQ(r[11].Wert, "/alt/12/");
}

TEST_F(PfadProfilTest, FailedWriteStopsAndReportsHowFarItCame)
{
    EXPECT_EQ(PfadProfilSpeichern(dir() + "/fehlt/Profil.SPR", rows("/a/")), 0);
    auto r = rows("/a/");
    r[4].Wert = "zeile\numbruch";  // a value that would break the file's lines
    EXPECT_EQ(PfadProfilSpeichern(datei(), r), 2);
}

} // namespace
