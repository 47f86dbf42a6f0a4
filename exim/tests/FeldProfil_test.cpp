// Field-mapping profiles: what Python's configparser reads from ours, what
// we read from files laid out by hand or written by Python, the limits on
// reading, and a save over an older, longer profile.
#include "exim/FeldProfil.h"

#include "EximTestSupport.h"
#include "exim/FeldZuordnung.h"

#include <gtest/gtest.h>

#include <filesystem>

using eximtest::python;
using eximtest::readFile;
using eximtest::writeFile;

namespace {

// Sends field-mapping profiles through real files and checks both directions of ProfilSchreiben
// and ProfilLesen. Export and import models supply the entries to write, and Python's configparser
// reads the result as an independent parser; the other way round, bytes laid out by hand or by
// Python are read back and applied to a model. The fixture gives each test its own folder, which
// also holds the Python script, so file names cannot clash between tests. Kind numbers such as 51
// and 300 must match between file and reader, or nothing is returned.
class FeldProfil : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X in place, so the template has to be a writable string and
        // not a literal.
        std::string tmpl = (std::filesystem::temp_directory_path() / "profiltest-XXXXXX").string();
        dir = std::string(mkdtemp(tmpl.data())) + "/";
    }
    void TearDown() override
    {
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The section as configparser reads it (Windows-1252, "=" only, case
    // kept): one "key|value|" line per entry.
    std::string configparser(const std::string& file)
    {
        // The closing bar after the value makes trailing blanks visible. python() merges stderr
        // into the text, so a Python traceback shows up as a mismatch in the comparison.
        return python(dir,
                      "import sys, configparser\n"
                      "c = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
                      "c.optionxform = str\n"
                      "c.read(sys.argv[1], encoding='cp1252')\n"
                      "for k, v in c['Feldzuordnung'].items():\n"
                      "    sys.stdout.write(k + '|' + v + '|\\n')\n",
                      "'" + file + "'");
    }
    std::string dir;
};

// Fields of the personnel kind, as its catalogue names them.
std::vector<std::string> personal()
{
    return {"Personalnummer", "Familienname", "Vorname", "Straße", "Ort", "Eintrittsdatum"};
}

} // namespace

TEST_F(FeldProfil, ExportOfPersonnelReadByConfigparser)
{
    exim::FeldZuordnung m(1, 300, personal());
    m.linksFuellen();
    m.links[2].selected = m.links[0].selected = true;
    m.nachRechts();
    const std::string f = dir + "Personal.CSVPR";
    ASSERT_TRUE(exim::ProfilSchreiben(f, 300, m.profilEintraege()));
    const auto& n = m.rechts;
    // Export entries are numbered by their place in the right list: Vorname is field 2 but gets
    // number 1.
    EXPECT_EQ(configparser(f), "Typ|300|\n"
                               "Feldzuordnungen Nr 0|" + n[0].text + " <==> " + n[0].text + "|\n"
                               "Feldzuordnungen Nr 1|" + n[1].text + " <==> " + n[1].text + "|\n");
    // 23 bytes are the 15 of the section line, CR LF and "Typ=30"; this pins the line ending and
    // the lack of blanks around "=", which configparser would both tolerate.
    EXPECT_EQ(readFile(f).substr(0, 23), "[Feldzuordnung]\r\nTyp=30");
}

TEST_F(FeldProfil, ImportOfPersonnelReadByConfigparser)
{
    exim::FeldZuordnung m(0, 300, personal());
    m.linksFuellen();
    m.rechtsFuellen("Nr\tFamilienname\tStraße");
    // Takes Straße out of the sources, so index 0 in the next call is still Nr. Target Straße
    // stays unpaired; the umlaut searched for below comes from this source.
    m.PairRow(1, 2, 2);
    m.PairRow(4, 0, 2);
    const std::string f = dir + "Import.CSVPR";
    ASSERT_TRUE(exim::ProfilSchreiben(f, 300, m.profilEintraege()));
    // configparser strips the trailing blanks of the pair rows.
    EXPECT_EQ(configparser(f), "Typ|300|\n"
                               "Feldzuordnungen Nr 1|" + base::RTrim(m.links[1].text) + "|\n"
                               "Feldzuordnungen Nr 4|" + base::RTrim(m.links[4].text) + "|\n");
    // The umlaut is one byte of Windows-1252 on disk.
    EXPECT_NE(readFile(f).find("Stra\xDF" "e"), std::string::npos);
}

TEST_F(FeldProfil, ProfileWrittenByPythonOpensInTheWindowModel)
{
    const std::string f = dir + "py.CSVPR";
    std::string out = python(dir,
                             "import sys, configparser\n"
                             "c = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
                             "c.optionxform = str\n"
                             "c['Feldzuordnung'] = {'Typ': '51',\n"
                             "  'Feldzuordnungen Nr 7': 'Straße <==> STRASSE',\n"
                             "  'Feldzuordnungen Nr 0': 'matchcode<==>  KURZ '}\n"
                             "with open(sys.argv[1], 'w', encoding='cp1252') as fh:\n"
                             "    c.write(fh)\n",
                             "'" + f + "'");
    // ConfigParser writes "key = value" with plain LF, so the file also tests blanks around "="
    // and the other line ending.
    ASSERT_EQ(out, "");
    auto e = exim::ProfilLesen(f, 51);
    ASSERT_TRUE(e);
    exim::FeldZuordnung m(0, 51, {"Matchcode", "Name", "Straße"});
    m.linksFuellen();
    m.rechtsFuellen("KURZ;strasse;NAME");
    m.profilAnwenden(*e);
    EXPECT_EQ(base::RTrim(m.PairRow(0, 0, 3)), "KURZ");
    EXPECT_EQ(base::RTrim(m.PairRow(2, 0, 3)), "strasse");
    // NAME is in the header, yet no entry mentions it, so applying a profile does not pair by
    // equal names on its own.
    EXPECT_FALSE(m.gepaart(1));
    EXPECT_FALSE(exim::ProfilLesen(f, 300));
}

TEST_F(FeldProfil, ReadingLimits)
{
    const std::string lang(300, 'L');
    std::string bytes = "[Feldzuordnung]\r\nTyp=51\r\n";
    bytes += "Feldzuordnungen Nr 0=   A <==> B   \r\n";
    bytes += "Feldzuordnungen Nr 100=C<==>D\r\n";
    bytes += "Feldzuordnungen Nr 101=E<==>F\r\n";
    bytes += "Feldzuordnungen Nr 5=" + lang + "\r\n";
    writeFile(dir + "a.CSVPR", bytes);
    auto e = exim::ProfilLesen(dir + "a.CSVPR", 51);
    ASSERT_TRUE(e);
    // Number 100 is the last one read. Entries come back by number, not file order: 5 precedes
    // 100. Blanks around a value go, 300 characters shrink to 254, and a value without "<==>" is
    // still returned.
    ASSERT_EQ(e->size(), 3u);
    EXPECT_EQ((*e)[0], "A <==> B");
    EXPECT_EQ((*e)[1], std::string(254, 'L'));
    EXPECT_EQ((*e)[2], "C<==>D");

    struct Case {
        const char* name;
        std::string bytes;
    } ignored[] = {
        {"another kind", "[Feldzuordnung]\r\nTyp=200\r\nFeldzuordnungen Nr 0=A<==>A\r\n"},
        {"kind with a sign", "[Feldzuordnung]\r\nTyp=+51\r\n"},
        {"no Typ", "[Feldzuordnung]\r\nFeldzuordnungen Nr 0=A<==>A\r\n"},
        {"no section", "Typ=51\r\n"},
    };
    // Typ is compared strictly: "+51" does not count as 51.
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.name);
        writeFile(dir + "b.CSVPR", c.bytes);
        EXPECT_FALSE(exim::ProfilLesen(dir + "b.CSVPR", 51));
    }
    EXPECT_FALSE(exim::ProfilLesen(dir + "fehlt.CSVPR", 51));
}

TEST_F(FeldProfil, StaleEntriesOfAnOverwrittenProfileAreGone)
{
    const std::string f = dir + "alt.CSVPR";
    writeFile(f, "[Sonst]\r\nx=1\r\n[Feldzuordnung]\r\nTyp=51\r\nFeldzuordnungen Nr 0=A<==>A\r\n"
                 "Feldzuordnungen Nr 9=Name <==> NAME\r\n");
    ASSERT_TRUE(exim::ProfilSchreiben(f, 51, {{0, "Ort <==> Ort"}}));
    // The whole file is replaced, so the foreign section [Sonst] goes as well as entry 9.
    EXPECT_EQ(readFile(f), "[Feldzuordnung]\r\nTyp=51\r\nFeldzuordnungen Nr 0=Ort <==> Ort\r\n");
    EXPECT_FALSE(std::filesystem::exists(f + ".~tmp"));
}

TEST_F(FeldProfil, WriteFailureIsReportedAndKeepsTheOldFile)
{
    EXPECT_FALSE(exim::ProfilSchreiben(dir + "gibtsnicht/p.CSVPR", 51, {{0, "A <==> A"}}));
    // A folder in the way of the rename.
    std::filesystem::create_directories(dir + "p.CSVPR/x");
    EXPECT_FALSE(exim::ProfilSchreiben(dir + "p.CSVPR", 51, {{0, "A <==> A"}}));
    EXPECT_FALSE(std::filesystem::exists(dir + "p.CSVPR.~tmp"));
    // The subfolder x shows that the failed save did not clear away what stood at the target path.
    EXPECT_TRUE(std::filesystem::is_directory(dir + "p.CSVPR/x"));
}
