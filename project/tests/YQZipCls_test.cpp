/*
 * Checks that a project survives the way into a zip archive and back, and that unsuitable archives
 * are turned away without leaving files. The usual path is to create a project with awkward
 * contents, take a snapshot of its file set, back it up, delete or change it, restore it and
 * compare the snapshots. Hand-made archives written with libzip supply entries that a backup would
 * not contain. The restored project takes its name from the archive file, so the tests choose that
 * name to meet a free or an existing project.
 */
#include "project/YQZipCls.h"

#include "project/Projektdateien.h"
#include "ProjektTestSupport.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

class YQZipClsTest : public projekttest::ProjektTest {
protected:
    // Every file below a folder that belongs to the project base name, with
    // its bytes (paths relative to the folder).
    static std::map<std::string, std::string> dateiStand(const std::string& ordner, const std::string& name)
    {
        // The order of a directory walk is unspecified; the map sorts by path, so two snapshots
        // can be compared with ==.
        std::map<std::string, std::string> m;
        for (const auto& e : fs::recursive_directory_iterator(ordner)) {
            std::string rel = fs::relative(e.path(), ordner).generic_string();
            // Matches at the start only, and the dot ends the name: "Bau1." does not take in
            // Bau10.PSG, nor the staging folder .Bau1.restore-tmp, which begins with a dot.
            if (rel.rfind(name + ".", 0) != 0)
                continue;
            // Folders are recorded too, otherwise the loss of an empty one would go unnoticed.
            m[rel] = e.is_directory() ? std::string("<dir>") : lesen(e.path().string());
        }
        return m;
    }

    // A failed ASSERT in here leaves only this helper; the calling test goes on.
    void projektAnlegen(const std::string& name)
    {
        vorlageKopieren();
        ASSERT_TRUE(project::PrjAusVorlageAnlegen(core::glStmPf + "SG_Default", prj(name), "TESTER"));
        // Binary content of every byte value, and the optional files.
        std::string bytes;
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
        // 512 bytes, each value twice. A restore that stopped at a zero byte or converted line
        // ends would change them.
        schreiben(prj(name + ".PSGZ"), bytes + bytes);
        schreiben(prj(name + ".PSGA"), "[Ansicht]\r\nSpalten=1\r\n");
        // An empty folder comes back only if the archive has an entry for the folder itself.
        fs::create_directories(prj(name + ".sgdocs/Briefe/Leer"));
        schreiben(prj(name + ".sgdocs/Briefe/Anschreiben Süd.txt"), "Sehr geehrte Damen und Herren");
        schreiben(prj(name + ".sgdocs/Plan.pdf"), zufall(70000));
    }

    // Bytes that do not compress, from a fixed generator.
    static std::string zufall(std::size_t n)
    {
        std::string s(n, '\0');
        // The fixed start value makes equal lengths give equal bytes, so a test can call
        // zufall(70000) again to compare. The unsigned arithmetic wraps at 32 bits, and the top
        // byte is taken because the low bits of such a generator repeat quickly. The first x is
        // 3554416254, which gives the byte 211.
        uint32_t x = 12345;
        for (char& c : s) {
            x = x * 1103515245u + 12345u;
            c = char(x >> 24);
        }
        return s;
    }

    // An archive with the given entries (name -> content; a name ending in
    // "/" is a folder).
    static void archivBauen(const std::string& pfad, const std::vector<std::pair<std::string, std::string>>& eintraege)
    {
        int err = 0;
        // ZIP_TRUNCATE drops an archive already at this path; the loop over the refused entries
        // builds the same file again and again.
        zip_t* z = zip_open(pfad.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        for (const auto& [name, inhalt] : eintraege) {
            if (!name.empty() && name.back() == '/') {
                zip_dir_add(z, name.c_str(), 0);
                continue;
            }
            // The last argument of zip_source_buffer hands the buffer to libzip, which releases it
            // with free, so it must come from malloc. It has to outlive this loop step, because
            // the data is read only in zip_close. The extra byte avoids malloc(0) for empty
            // content.
            void* buf = std::malloc(inhalt.size() + 1);
            std::memcpy(buf, inhalt.data(), inhalt.size());
            zip_source_t* src = zip_source_buffer(z, buf, inhalt.size(), 1);
            ASSERT_GE(zip_file_add(z, name.c_str(), src, 0), 0) << name;
        }
        ASSERT_EQ(zip_close(z), 0);
    }

    // One object serves all calls of a test, so a refused restore must not disturb the next one.
    project::YQZipCls zip;
};

TEST_F(YQZipClsTest, BackupRestoresAnIdenticalFileSet)
{
    projektAnlegen("Bau1");
    const auto vorher = dateiStand(core::glPrjPf, "Bau1");
    // Guards the comparison below: two nearly empty snapshots would be equal as well.
    ASSERT_GE(vorher.size(), 10u);
    const std::string archiv = (dir / "Bau1.PSGPRJ").string();

    ASSERT_TRUE(zip.CustraPrjSichernNach(prj("Bau1"), archiv));
    EXPECT_FALSE(fs::exists(archiv + ".tmp"));
    // Another zip tool accepts the archive.
    const std::string test = "unzip -tq '" + archiv + "' > /dev/null 2>&1";
    // Needs unzip on the path; without it the shell returns a nonzero status and the check fails.
    EXPECT_EQ(std::system(test.c_str()), 0);

    project::PrjLoeschen(prj("Bau1"));
    // Files left over here could make the comparison pass without a working restore.
    ASSERT_TRUE(dateiStand(core::glPrjPf, "Bau1").empty());
    ASSERT_TRUE(zip.CustraPrjEinlesenVon(archiv));
    EXPECT_EQ(zip.EingelesenesProjekt(), prj("Bau1"));
    EXPECT_EQ(dateiStand(core::glPrjPf, "Bau1"), vorher);
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(YQZipClsTest, RestoreTakesTheArchivesNameAndAsksBeforeReplacing)
{
    projektAnlegen("Bau1");
    const auto stand = dateiStand(core::glPrjPf, "Bau1");
    const std::string archiv = (dir / "Kopie.PSGPRJ").string();
    ASSERT_TRUE(zip.CustraPrjSichernNach(prj("Bau1"), archiv));

    // Restored under the archive's name beside the original.
    ASSERT_TRUE(zip.CustraPrjEinlesenVon(archiv));
    EXPECT_EQ(lesen(prj("Kopie.PSG")), lesen(prj("Bau1.PSG")));
    EXPECT_EQ(lesen(prj("Kopie.sgdocs/Plan.pdf")), zufall(70000));

    // The project exists now: No keeps it as it is.
    schreiben(prj("Kopie.PSGZ"), "geändert");
    // Not in the archive, so it shows whether Yes really replaces the project or merely lays the
    // archive's files over it.
    schreiben(prj("Kopie.SGHIST"), "nur hier");
    ui.answerMsgBox(forms::vbNo, "Soll es überschrieben werden?");
    EXPECT_FALSE(zip.CustraPrjEinlesenVon(archiv));
    EXPECT_EQ(lesen(prj("Kopie.PSGZ")), "geändert");

    // Yes replaces it with exactly the archive's files.
    ui.answerMsgBox(forms::vbYes, "Soll es überschrieben werden?");
    EXPECT_TRUE(zip.CustraPrjEinlesenVon(archiv));
    EXPECT_EQ(lesen(prj("Kopie.PSGZ")), lesen(prj("Bau1.PSGZ")));
    EXPECT_FALSE(fs::exists(prj("Kopie.SGHIST")));
    EXPECT_EQ(dateiStand(core::glPrjPf, "Bau1"), stand);
    // The second button, No, is the default, so a hasty Return keeps the existing project.
    EXPECT_EQ(ui.messageBoxes().at(0).style, forms::vbYesNo + forms::vbQuestion + forms::vbDefaultButton2);
}

TEST_F(YQZipClsTest, ArchiveEntriesOutsideTheProjectAreRefusedBeforeAnythingIsWritten)
{
    const struct {
        const char* fall;
        std::string name;
    } faelle[] = {
        {"parent folder", "../x"},
        {"parent inside the store", "Bau.sgdocs/../../x"},
        {"parent with backslashes", "Bau.sgdocs\\..\\..\\x"},
        {"absolute path", "/tmp/x.PSG"},
        {"drive", "C:/x.PSG"},
        {"other project name", "Anders.PSA"},
        {"file outside the set", "Bau.sh"},
        {"folder outside the store", "Ordner/Bau.PSG"},
        {"control character", std::string("Bau.sgdocs/a\nb")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const std::string archiv = (dir / "Bau.PSGPRJ").string();
        // The bad entry comes after two proper ones. A restore that unpacked while still checking
        // would already have written Bau.PSG.
        archivBauen(archiv, {{"Bau.PSG", std::string(5120, '\0')}, {"Bau.sgdocs/", ""}, {f.name, "boese"}});
        ui.answerMsgBox(forms::vbOK, "unzulässigen Eintrag");
        EXPECT_FALSE(zip.CustraPrjEinlesenVon(archiv));
        EXPECT_FALSE(fs::exists(prj("Bau.PSG")));
        // Bau.sgdocs/../../x resolves to x one level above the folder it is unpacked in. From a
        // staging folder inside the project folder that would be prj("x"), so both places are
        // checked.
        EXPECT_FALSE(fs::exists(dir / "x"));
        EXPECT_FALSE(fs::exists(prj("x")));
        EXPECT_TRUE(dateiStand(core::glPrjPf, "Bau").empty());
    }
    // Exactly one message for each refused archive.
    EXPECT_EQ(ui.messageBoxes().size(), std::size(faelle));
}

TEST_F(YQZipClsTest, DamagedOrForeignArchivesAreRefusedWithAMessage)
{
    const std::string kaputt = (dir / "Kaputt.PSGPRJ").string();
    // Starts with the signature of a zip entry, but no archive directory follows.
    schreiben(kaputt, "PK\x03\x04 kein Archiv");
    ui.answerMsgBox(forms::vbOK, "keine gültige Projektsicherung");
    EXPECT_FALSE(zip.CustraPrjEinlesenVon(kaputt));

    const std::string ohnePlan = (dir / "OhnePlan.PSGPRJ").string();
    // A readable zip whose entry fits the project name but which lacks the plan OhnePlan.PSG.
    archivBauen(ohnePlan, {{"OhnePlan.PSA", "x"}});
    ui.answerMsgBox(forms::vbOK, "keine gültige Projektsicherung");
    EXPECT_FALSE(zip.CustraPrjEinlesenVon(ohnePlan));
    EXPECT_FALSE(fs::exists(prj("OhnePlan.PSA")));

    // A corrupted member (CRC mismatch) leaves no file and no temporary file.
    projektAnlegen("Bau1");
    const std::string archiv = (dir / "Defekt.PSGPRJ").string();
    ASSERT_TRUE(zip.CustraPrjSichernNach(prj("Bau1"), archiv));
    std::string bytes = lesen(archiv);
    // The first match is the name in the entry's own header, which stands directly before its
    // data; the archive's directory follows at the end. The 70000 bytes hardly compress, so 5000
    // bytes further on is still inside this member.
    std::size_t pos = bytes.find("Bau1.sgdocs/Plan.pdf");
    ASSERT_NE(pos, std::string::npos);
    // XOR with a nonzero value is sure to change the byte, while the length and the headers stay
    // valid, so the damage shows only when the member is unpacked.
    bytes[pos + 5000] = char(bytes[pos + 5000] ^ 0x55);  // inside the member's data
    schreiben(archiv, bytes);
    ui.answerMsgBox(forms::vbOK, "");
    EXPECT_FALSE(zip.CustraPrjEinlesenVon(archiv));
    EXPECT_TRUE(dateiStand(core::glPrjPf, "Defekt").empty());
    EXPECT_FALSE(fs::exists(prj(".Defekt.restore-tmp")));
}

TEST_F(YQZipClsTest, WithoutAPathTheFileDialogAsks)
{
    ui.cancelDialog(forms::DialogKind::Open);
    EXPECT_FALSE(zip.CustraPrjEinlesenVon());
    EXPECT_TRUE(ui.messageBoxes().empty());

    projektAnlegen("Bau1");
    const std::string archiv = (dir / "Gewaehlt.PSGPRJ").string();
    ASSERT_TRUE(zip.CustraPrjSichernNach(prj("Bau1"), archiv));
    ui.answerFile(forms::DialogKind::Open, archiv);
    EXPECT_TRUE(zip.CustraPrjEinlesenVon());
    EXPECT_TRUE(fs::exists(prj("Gewaehlt.PSG")));
}

} // namespace

namespace {

TEST_F(YQZipClsTest, ALinkOrLeftoverInPlaceOfTheStagingFolderIsNeverWrittenThrough)
{
    projektAnlegen("Bau1");
    const auto vorher = dateiStand(core::glPrjPf, "Bau1");
    const std::string archiv = (dir / "Bau1.PSGPRJ").string();
    ASSERT_TRUE(zip.CustraPrjSichernNach(prj("Bau1"), archiv));
    struct Fall {
        const char* was;
        bool link;
    } const faelle[] = {{"a link to a folder elsewhere", true}, {"a folder a killed restore left", false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Removed in each round, so that the restore finds no project and asks nothing.
        project::PrjLoeschen(prj("Bau1"));
        const std::string fremd = (dir / "fremd").string();
        // Both rounds use this folder, so it starts afresh each time.
        fs::remove_all(fremd);
        fs::create_directories(fremd);
        schreiben(fremd + "/bleibt.txt", "fremd");
        const std::string staging = prj(".Bau1.restore-tmp");
        if (f.link) {
            fs::create_directory_symlink(fremd, staging);
        } else {
            // Half a project in the staging place: neither the plan "halb" nor the old folder may
            // end up in the restored set, which the comparison with vorher shows.
            fs::create_directories(staging + "/Bau1.sgdocs");
            schreiben(staging + "/Bau1.PSG", "halb");
        }
        ASSERT_TRUE(zip.CustraPrjEinlesenVon(archiv));
        EXPECT_EQ(dateiStand(core::glPrjPf, "Bau1"), vorher);
        // symlink_status looks at the link itself. A plain exists would follow it and miss a link
        // whose target is gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(staging)));
        std::vector<std::string> inFremd;
        for (const auto& e : fs::directory_iterator(fremd))
            inFremd.push_back(e.path().filename().string());
        // The folder behind the link must be neither written into nor emptied when the staging
        // place is cleared.
        EXPECT_EQ(inFremd, std::vector<std::string>{"bleibt.txt"});
        EXPECT_EQ(lesen(fremd + "/bleibt.txt"), "fremd");
    }
    EXPECT_TRUE(ui.messageBoxes().empty());
}

} // namespace
