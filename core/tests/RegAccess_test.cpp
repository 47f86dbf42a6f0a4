// Registry and INI access: the storage rule, the typed primitives, the
// listing, the copy of the machine-wide template and the INI reader.
#include "core/RegAccess.h"

#include "StartupTestSupport.h"
#include "platform/base/Error.h"

using namespace core;
using registry::Hive;
using registry::Value;

namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class RegAccessTest : public startuptest::StartupTest {};

const std::string kKey = "Software\\Test\\Werte";

TEST_F(RegAccessTest, StorageRuleWritesTextsAndDeletesEmptyValues)
{
    struct Case {
        const char* name;
        base::Variant value;
        std::optional<std::string> stored;  // nullopt: the value is deleted
    } cases[] = {
        {"true", base::Variant(true), "-1"},
        {"false", base::Variant(false), "0"},
        {"long", base::Variant(std::int32_t(5)), "5"},
        {"double in the locale", base::Variant(1.5), "1,5"},
        {"text", base::Variant("C:/Daten"), "C:/Daten"},
        {"empty text", base::Variant(""), std::nullopt},
        {"empty", base::Variant(), std::nullopt},
        {"null", base::Variant::null(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old text is written before every row, so a missing value afterwards proves a
        // deletion and not just a write that never happened.
        registry::setValue(Hive::CurrentUser, kKey, "Wert", Value::string("alt"));
        Reg_SetValue(HKEY_CURRENT_USER, kKey, "Wert", c.value);
        auto v = registry::getValue(Hive::CurrentUser, kKey, "Wert");
        if (c.stored) {
            ASSERT_TRUE(v);
            // Whatever type goes in, text is stored: true becomes "-1", 5 becomes "5" and 1.5
            // becomes "1,5" with the comma of the locale.
            EXPECT_EQ(v->type, registry::REG_SZ);
            EXPECT_EQ(v->data, *c.stored);
            EXPECT_TRUE(Reg_GetValue(HKEY_CURRENT_USER, kKey, "Wert", base::Variant("d")).sameAs(base::Variant(*c.stored)));
        } else {
            EXPECT_FALSE(v);
            // A deleted value and one never set look alike to the reader: the caller's default
            // comes back, or Empty where none is given.
            EXPECT_TRUE(Reg_GetValue(HKEY_CURRENT_USER, kKey, "Wert", base::Variant("d")).sameAs(base::Variant("d")));
            EXPECT_TRUE(Reg_GetValue(HKEY_CURRENT_USER, kKey, "Wert").isEmpty());
        }
    }
    // Deleting from a missing key still creates the key.
    Reg_SetValue(HKEY_CURRENT_USER, "Software\\Test\\Neu", "X", base::Variant(""));
    EXPECT_TRUE(registry::keyExists(Hive::CurrentUser, "Software\\Test\\Neu"));
}

// The values are stored through the registry layer, since Reg_SetValue would turn them into texts
// or delete them. Empty texts and binary data count as not set when read; a number does not, not
// even 0.
TEST_F(RegAccessTest, ReadingTypedValues)
{
    setenv("CUSTRA_TEST_EXPAND", "/tmp/custra-temp", 1);
    registry::setValue(Hive::CurrentUser, kKey, "Null", Value::dword(0));
    registry::setValue(Hive::CurrentUser, kKey, "Neg", Value::dword(0xFFFFFFFFu));
    registry::setValue(Hive::CurrentUser, kKey, "Pfad", Value::expandString("%CUSTRA_TEST_EXPAND%/x"));
    registry::setValue(Hive::CurrentUser, kKey, "Leer", Value::expandString(""));
    registry::setValue(Hive::CurrentUser, kKey, "Liste", Value::multiString({"a", "b"}));
    registry::setValue(Hive::CurrentUser, kKey, "Roh", Value::binary("\x01\x02"));
    registry::setValue(Hive::CurrentUser, kKey, "Text", Value::string(""));

    // A stored 0 is a real value, so the default "d" must not replace it.
    EXPECT_TRUE(Reg_GetValue(HKEY_CURRENT_USER, kKey, "Null", base::Variant("d")).sameAs(base::Variant(std::int32_t(0))));
    EXPECT_TRUE(Reg_GetValue(HKEY_CURRENT_USER, kKey, "Neg").sameAs(base::Variant(std::int32_t(-1))));
    EXPECT_TRUE(Reg_GetValue(HKEY_CURRENT_USER, kKey, "Pfad").sameAs(base::Variant("/tmp/custra-temp/x")));
    EXPECT_TRUE(Reg_GetValue(HKEY_CURRENT_USER, kKey, "Leer", base::Variant("d")).sameAs(base::Variant("d")));
    // The length 4 is needed, as a plain literal would end at the first NUL. Each entry keeps its
    // closing NUL, so a and b give four bytes, with no further NUL to end the list.
    EXPECT_TRUE(Reg_GetValue(HKEY_CURRENT_USER, kKey, "Liste").sameAs(base::Variant(std::string("a\0b\0", 4))));
    EXPECT_TRUE(Reg_GetValue(HKEY_CURRENT_USER, kKey, "Roh", base::Variant("d")).sameAs(base::Variant("d")));
    EXPECT_TRUE(Reg_GetValue(HKEY_CURRENT_USER, kKey, "Text", base::Variant("d")).sameAs(base::Variant("d")));
    EXPECT_TRUE(Reg_GetValue(HKEY_CURRENT_USER, "Software\\Fehlt", "X", base::Variant(7.5)).sameAs(base::Variant(7.5)));

    RegKey k;
    ASSERT_EQ(RegOpenKeyRead(HKEY_CURRENT_USER, kKey, k), ERROR_SUCCESS);
    // Starts with a number, so that Empty after the failed query proves that the query cleared it.
    base::Variant v(std::int32_t(99));
    // -1 marks a value that is there but of a type the query does not take; a missing name has its
    // own code.
    EXPECT_EQ(Reg_QueryValueEx(k, "Roh", v), -1);
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(Reg_QueryValueEx(k, "Fehlt", v), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyRead(HKEY_CURRENT_USER, "Software\\Fehlt", k), ERROR_FILE_NOT_FOUND);
    // kKey exists below the current user, so it is the root that fails here, with the same code as
    // a missing key.
    EXPECT_EQ(RegOpenKeyRead(0x80000009u, kKey, k), ERROR_FILE_NOT_FOUND);
}

// The type argument and not the Variant decides what is stored: the number 42 goes in as text
// under REG_SZ, the text "42" as a number under REG_DWORD.
TEST_F(RegAccessTest, SetValueExWritesStringsAndNumbersOnly)
{
    RegKey k;
    ASSERT_EQ(RegCreateKeyWrite(HKEY_CURRENT_USER, kKey, k), ERROR_SUCCESS);
    EXPECT_EQ(Reg_SetValueEx(k, "S", REG_SZ, base::Variant(std::int32_t(42))), ERROR_SUCCESS);
    EXPECT_EQ(Reg_SetValueEx(k, "D", REG_DWORD, base::Variant("42")), ERROR_SUCCESS);
    // The result 0 does not show that nothing was stored; only the read of M at the end does.
    EXPECT_EQ(Reg_SetValueEx(k, "M", REG_MULTI_SZ, base::Variant("x")), 0);
    EXPECT_EQ(registry::getValue(Hive::CurrentUser, kKey, "S"), Value::string("42"));
    EXPECT_EQ(registry::getValue(Hive::CurrentUser, kKey, "D"), Value::dword(42));
    EXPECT_FALSE(registry::getValue(Hive::CurrentUser, kKey, "M"));
}

// Six values go in and three come out. The nameless standard value, the number and the expandable
// text are passed over; a named value with empty text is listed.
TEST_F(RegAccessTest, EnumValuesListsNamedStringValuesInOrder)
{
    registry::setValue(Hive::CurrentUser, kKey, "Zweiter", Value::string("2"));
    registry::setValue(Hive::CurrentUser, kKey, "", Value::string("Standard"));
    registry::setValue(Hive::CurrentUser, kKey, "Zahl", Value::dword(3));
    registry::setValue(Hive::CurrentUser, kKey, "Erster", Value::string("1"));
    registry::setValue(Hive::CurrentUser, kKey, "Leer", Value::string(""));
    registry::setValue(Hive::CurrentUser, kKey, "Pfad", Value::expandString("%TEMP%"));
    base::Variant names, values;
    std::int16_t count = -1;
    Reg_EnumValues(HKEY_CURRENT_USER, kKey, names, values, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(names.lbound(), 0);
    // The arrays have a fixed size whatever is found, so a caller must go by count and not by the
    // upper bound.
    EXPECT_EQ(names.ubound(), 1000);
    EXPECT_EQ(values.ubound(), 1000);
    // Place 0 stays empty: the entries run from 1 to count.
    EXPECT_EQ(base::CStr(names.at(0)), "");
    EXPECT_EQ(base::CStr(names.at(1)), "Zweiter");
    EXPECT_EQ(base::CStr(values.at(1)), "2");
    // Two skipped values lie between Zweiter and Erster, yet the places follow without a gap.
    EXPECT_EQ(base::CStr(names.at(2)), "Erster");
    EXPECT_EQ(base::CStr(names.at(3)), "Leer");
    EXPECT_EQ(base::CStr(values.at(3)), "");

    Reg_EnumValues(HKEY_CURRENT_USER, "Software\\Fehlt", names, values, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names.ubound(), 1000);
}

TEST_F(RegAccessTest, EnumValuesStopsAtAValueTooLongForItsBuffers)
{
    // The order of these four writes matters, because the listing follows it: index 0 has the long
    // name, 1 is A, 2 has the long data and 3 is B.
    registry::setValue(Hive::CurrentUser, kKey, std::string(300, 'n'), Value::string("first, too long"));
    registry::setValue(Hive::CurrentUser, kKey, "A", Value::string("a"));
    registry::setValue(Hive::CurrentUser, kKey, "Lang", Value::string(std::string(300, 'x')));
    registry::setValue(Hive::CurrentUser, kKey, "B", Value::string("b"));
    base::Variant names, values;
    std::int16_t count = 0;
    Reg_EnumValues(HKEY_CURRENT_USER, kKey, names, values, count);
    // Index 0 fails and index 1 is tried; the long data ends the walk.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(base::CStr(names.at(1)), "A");
}

// Places 1 to 1000 take V0 to V999; the 1001st value, V1000, has no place left in arrays that end
// at 1000.
TEST_F(RegAccessTest, EnumValuesOfMoreThan1000ValuesRaises)
{
    std::vector<std::pair<std::string, Value>> many;
    for (int i = 0; i < 1001; ++i)
        registry::setValue(Hive::CurrentUser, kKey, "V" + std::to_string(i), Value::string("x"));
    base::Variant names, values;
    std::int16_t count = 0;
    try {
        Reg_EnumValues(HKEY_CURRENT_USER, kKey, names, values, count);
        FAIL() << "1001 values listed";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

// The machine-wide values win over the user's for the same name; a name only the user has
// survives, as the copy deletes nothing.
TEST_F(RegAccessTest, CopyKeyOverwritesSameNamesAndKeepsOthers)
{
    registry::setValue(Hive::LocalMachine, Common, "glAdrPf", Value::string("/daten/adr/"));
    registry::setValue(Hive::LocalMachine, Common, "glUsrHom", Value::string("/home/u/"));
    registry::setValue(Hive::LocalMachine, Common, "Zahl", Value::dword(7));
    registry::setValue(Hive::LocalMachine, Common, "Liste", Value::multiString({"a"}));
    registry::setValue(Hive::CurrentUser, Common, "glUsrHom", Value::string("/alt/"));
    registry::setValue(Hive::CurrentUser, Common, "Eigen", Value::string("bleibt"));
    Reg_Copy_Key(Common);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(registry::getValue(Hive::CurrentUser, Common, "glAdrPf"), Value::string("/daten/adr/"));
    EXPECT_EQ(registry::getValue(Hive::CurrentUser, Common, "glUsrHom"), Value::string("/home/u/"));
    EXPECT_EQ(registry::getValue(Hive::CurrentUser, Common, "Eigen"), Value::string("bleibt"));
    EXPECT_EQ(registry::getValue(Hive::CurrentUser, Common, "Zahl"), Value::dword(7));
    // Types other than string and number are not written by the copy.
    EXPECT_FALSE(registry::getValue(Hive::CurrentUser, Common, "Liste"));
}

// A folder value the user never chose follows the administrator's later
// change; one he chose stays his; the record beside his values tells the
// one from the other. Values that are no folders are left alone.
TEST_F(RegAccessTest, FolderValuesTheUserNeverChoseFollowTheMachineWideOnes)
{
    const auto benutzer = [](const std::string& key, const std::string& name) {
        const auto v = registry::getValue(Hive::CurrentUser, key, name);
        return v ? v->data : std::string("(fehlt)");
    };
    const auto maschine = [](const std::string& key, const std::string& name, const std::string& wert) {
        registry::setValue(Hive::LocalMachine, key, name, Value::string(wert));
    };
    // One row is two starts of the program with an administrator's change between them. In the
    // first row the user holds /buero/alt/ like the machine, so /buero/neu/ reaches him; in the
    // second his folder differs from the machine's and stays.
    struct Fall {
        const char* name;
        std::string key, wert;
        const char* vorher;     // the user's value before the first start with the record, "" none
        const char* maschine1;  // the machine-wide value then
        const char* maschine2;  // after the administrator's change
        const char* danach;     // the user's value at his next start
        bool gewählt;
    } fälle[] = {
        {"copied at the first start", Programmschlüssel, "glPrjPf", "/buero/alt/", "/buero/alt/", "/buero/neu/",
         "/buero/neu/", false},
        {"chosen by the user", Programmschlüssel, "glPrjPf", "/home/anna/prj/", "/buero/alt/", "/buero/neu/",
         "/home/anna/prj/", true},
        {"missing", Common, "glAdrPf", "", "/buero/adr/", "/buero/adr2/", "/buero/adr2/", false},
        {"not a folder", Common, "glBeep", "-1", "0", "0", "-1", false},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // The record lies beside the user's values, so it has to go with them or it would decide
        // the next row.
        registry::deleteTree(Hive::CurrentUser, "Software");
        registry::deleteTree(Hive::LocalMachine, "Software");
        if (*f.vorher)
            registry::setValue(Hive::CurrentUser, f.key, f.wert, Value::string(f.vorher));
        maschine(f.key, f.wert, f.maschine1);
        // First start: the value of maschine1 must be in place before this call, because the
        // second call is judged against what was found here.
        Reg_Follow_Machine_Folders(f.key);
        maschine(f.key, f.wert, f.maschine2);
        Reg_Follow_Machine_Folders(f.key);
        EXPECT_EQ(benutzer(f.key, f.wert), f.danach);
        // False does not mean that a value follows the machine: glBeep is not a folder, reports
        // false and keeps its -1.
        EXPECT_EQ(Reg_Folder_Chosen(f.key, f.wert), f.gewählt);
    }
    // His choice made after the copy is his too, and stays over later changes.
    registry::deleteTree(Hive::CurrentUser, "Software");
    maschine(Programmschlüssel, "glExpPf", "/buero/exp/");
    Reg_Follow_Machine_Folders(Programmschlüssel);
    EXPECT_FALSE(Reg_Folder_Chosen(Programmschlüssel, "glExpPf"));
    registry::setValue(Hive::CurrentUser, Programmschlüssel, "glExpPf", Value::string("/home/anna/exp/"));
    maschine(Programmschlüssel, "glExpPf", "/buero/exp2/");
    Reg_Follow_Machine_Folders(Programmschlüssel);
    EXPECT_EQ(benutzer(Programmschlüssel, "glExpPf"), "/home/anna/exp/");
    EXPECT_TRUE(Reg_Folder_Chosen(Programmschlüssel, "glExpPf"));
    // Set back to the machine-wide value, it follows again.
    registry::setValue(Hive::CurrentUser, Programmschlüssel, "glExpPf", Value::string("/buero/exp/"));
    maschine(Programmschlüssel, "glExpPf", "/buero/exp3/");
    Reg_Follow_Machine_Folders(Programmschlüssel);
    EXPECT_EQ(benutzer(Programmschlüssel, "glExpPf"), "/buero/exp3/");
}

// The user's temporary folder, as every program of the suite takes it: his
// own value, else the machine-wide one (he never started Korvane), else the
// default; one he may not write gives way to his own folder, made for him
// alone.
TEST_F(RegAccessTest, TheUsersTemporaryFolderIsOneHeMayWrite)
{
    ::setenv("XDG_CACHE_HOME", (dir() + "/cache").c_str(), 1);
    const std::string eigen = dir() + "/cache/custra/Temp/";
    // The blocked path runs through a plain file, so making it fails even for root, whom
    // permission bits would not stop.
    const std::string offen = dir() + "/offen/", gesperrt = dir() + "/datei/Temp/";
    std::filesystem::create_directories(offen);
    writeFile(dir() + "/datei", "x");  // no folder can be made below a file
    struct Fall {
        const char* name;
        std::string benutzer, maschine, vorgabe, ordner;
    } fälle[] = {
        {"his own value", offen, gesperrt, gesperrt, offen},
        {"never started: the machine-wide one", "", offen, gesperrt, offen},
        {"never started, the machine-wide one not writable", "", gesperrt, offen, eigen},
        {"nothing set: the default", "", "", offen, offen},
        {"nothing set, the default not writable", "", "", gesperrt, eigen},
        {"his own value not writable", gesperrt, offen, offen, eigen},
    };
    // The first value that is set decides. If it cannot be written, the search does not move on to
    // the next one: in the last row the machine-wide folder and the default are both writable, yet
    // the user's own folder is taken.
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        std::filesystem::remove_all(dir() + "/cache");
        registry::deleteTree(Hive::CurrentUser, "Software");
        registry::deleteTree(Hive::LocalMachine, "Software");
        if (!f.benutzer.empty())
            registry::setValue(Hive::CurrentUser, Common, "glTmpPf", Value::string(f.benutzer));
        if (!f.maschine.empty())
            registry::setValue(Hive::LocalMachine, Common, "glTmpPf", Value::string(f.maschine));
        EXPECT_EQ(Benutzer_TmpPf(f.vorgabe), f.ordner);
        // The own folder may appear only when it is the answer; asking must not leave it behind
        // otherwise.
        EXPECT_EQ(std::filesystem::exists(eigen), f.ordner == eigen);
        if (f.ordner == eigen) {
            EXPECT_EQ(std::filesystem::status(eigen).permissions(), std::filesystem::perms::owner_all);
        }
    }
    ::unsetenv("XDG_CACHE_HOME");
}

// Each key has one value it cannot do without: glAdrPf for Common, glPrjPf for the program key. A
// key holding other values but not this one is treated like no key at all.
TEST_F(RegAccessTest, CopyKeyWithoutMachineTemplateEndsTheProgram)
{
    struct Case {
        const char* name;
        std::string key;
        std::string presentValue;  // in the machine-wide key, "" for no key
    } cases[] = {
        {"no machine key", Programmschlüssel, ""},
        {"Common without glAdrPf", Common, "glUsrHom"},
        {"program key without glPrjPf", Programmschlüssel, "glExePf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        registry::deleteTree(Hive::LocalMachine, "Software");
        if (!c.presentValue.empty())
            registry::setValue(Hive::LocalMachine, c.key, c.presentValue, Value::string("x"));
        boxes.clear();
        // The end of the program arrives as an exception, so the test can go on and look at the
        // box.
        EXPECT_THROW(Reg_Copy_Key(c.key), forms::ProgramEnd);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Fehlende Parameter");
        EXPECT_EQ(boxes[0].style, lang::vbCritical);
        EXPECT_EQ(boxes[0].prompt,
                  "Das Programm kann aufgrund von fehlenden Registrierungseinträgen nicht gestartet werden.\r\n"
                  "\r\n"
                  "Um das Problem zu beheben gehen Sie wie folgt vor:\r\n"
                  "  - Öffnen Sie in der Systemsteuerung den Eintrag 'Software'\r\n"
                  "  - Markieren Sie in der Produktliste 'Zelm Custra 2005'\r\n"
                  "  - Klicken Sie auf die Schaltfläche 'Ändern/Entfernen'\r\n"
                  "  - Führen Sie im darauf folgenden Dialog den Menüpunkt 'Reparieren' aus\r\n"
                  "\r\n"
                  "(Hinweis: Wenn Sie als Betriebssystem Windows 2000, XP oder höher verwenden, müssen Sie für "
                  "diese Aktionen über Administrator-Rechte verfügen)");
    }
}

TEST_F(RegAccessTest, IniValuesByTypeCode)
{
    std::string file = dir() + "/test.ini";
    // The blanks around 12,5 are there to be trimmed, and the section is asked for as "werte"
    // below, so its case must not matter.
    writeFile(file, "[Werte]\r\nZahl=  12,5 \r\nGanz=7\r\nText=abc\r\nLang=" + std::string(300, 'x') + "\r\n");
    struct Case {
        const char* key;
        const char* typ;
        base::Variant expected;
    } cases[] = {
        {"Zahl", "D", base::Variant(12.5)},
        {"Zahl", "S", base::Variant(12.5f)},
        {"Zahl", "I", base::Variant(std::int16_t(12))},  // halves to even
        {"Zahl", "L", base::Variant(std::int32_t(12))},
        {"Ganz", "I", base::Variant(std::int16_t(7))},
        {"Zahl", "i", base::Variant("12,5")},  // lower-case code: the text
        {"Zahl", "", base::Variant("12,5")},
        {"Fehlt", "", base::Variant("vorgabe")},
        {"Fehlt", "L", base::Variant(std::int32_t(0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "/" + c.typ);
        // The default goes through the conversion as well, so the missing key with code L needs a
        // number; "vorgabe" would raise an error as Text does below.
        std::string deflt = std::string(c.key) == "Fehlt" && *c.typ == 'L' ? "0" : "vorgabe";
        EXPECT_TRUE(Ini_GetValue("werte", c.key, deflt, file, c.typ).sameAs(c.expected))
            << base::CStr(Ini_GetValue("werte", c.key, deflt, file, c.typ));
    }
    // A long value is cut without an error: 254 of its 300 characters come back.
    EXPECT_EQ(base::CStr(Ini_GetValue("Werte", "Lang", "", file)).size(), 254u);
    EXPECT_THROW(Ini_GetValue("Werte", "Text", "", file, "I"), base::RuntimeError);
}

} // namespace
