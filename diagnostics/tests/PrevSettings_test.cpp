// Taking over the previous version's settings: source and target keys,
// exclusions, values that hold passwords, and the 2048-byte limit.
#include "diagnostics/Product.h"

#include "DiagTestSupport.h"

namespace {

using namespace diagnostics;
using registry::Hive;

class PrevSettingsTest : public diagtest::DiagTest {
protected:
    void SetUp() override
    {
        DiagTest::SetUp();
        controlFile("[P]\nRegRoot=HKEY_CURRENT_USER\nRegRootDirectory=Software\\Neu\\\nglExePfDirectory=\\Prog\n");
        registry::createKey(Hive::CurrentUser, "Software\\Neu\\Prog");
        p.m_strName = "P";
        p.m_strPrevRoot = "HKEY_CURRENT_USER";
        p.m_strPrevPath = "Software\\Alt\\";
        p.m_strPrevUserEntries = "Prog";
    }
    void source(const std::string& name, const registry::Value& v, Hive hive = Hive::CurrentUser)
    {
        registry::setValue(hive, "Software\\Alt\\Prog", name, v);
    }
    std::optional<registry::Value> target(const std::string& name)
    {
        return registry::getValue(Hive::CurrentUser, "Software\\Neu\\Prog", name);
    }
    CProduct p;
};

TEST_F(PrevSettingsTest, CopiesValuesWithTheirTypesLeavingOutExclusionsAndPasswords)
{
    source("glPrjPf", registry::Value::string("/alt/Projekte/"));
    source("Fenster", registry::Value::dword(3));
    source("Liste", registry::Value::multiString({"a", "b"}));
    source("LetzteDatei", registry::Value::string("x"));
    source("LETZTESPROJEKT", registry::Value::string("y"));
    source("SmtpPassword", registry::Value::string("geheim"));
    source("LUProxyPasswort", registry::Value::string("geheim"));
    registry::setValue(Hive::CurrentUser, "Software\\Alt\\Prog\\Sub", "Tief", registry::Value::string("z"));
    registry::setValue(Hive::CurrentUser, "Software\\Neu\\Prog", "Eigen", registry::Value::string("bleibt"));
    registry::setValue(Hive::CurrentUser, "Software\\Neu\\Prog", "Fenster", registry::Value::dword(1));
    p.m_strExcludedEntries = "letztedatei||LetztesProjekt|";
    EXPECT_EQ(p.CopyPreviousVersionSettings(), 1);
    EXPECT_EQ(target("glPrjPf"), registry::Value::string("/alt/Projekte/"));
    EXPECT_EQ(target("Fenster"), registry::Value::dword(3)); // overwritten
    EXPECT_EQ(target("Liste"), registry::Value::multiString({"a", "b"}));
    EXPECT_EQ(target("Eigen"), registry::Value::string("bleibt"));
    for (const char* left : {"LetzteDatei", "LETZTESPROJEKT", "SmtpPassword", "LUProxyPasswort", "Tief"}) {
        SCOPED_TRACE(left);
        EXPECT_FALSE(target(left));
    }
    EXPECT_TRUE(registry::subkeyNames(Hive::CurrentUser, "Software\\Neu\\Prog").empty());
}

TEST_F(PrevSettingsTest, PreviousVersionValuesMustNotBeBlank)
{
    struct Case {
        const char* root;
        const char* path;
        const char* entries;
        bool has;
    };
    const Case cases[] = {{" HKEY_CURRENT_USER ", "Software\\Alt", "Prog", true},
                          {"  ", "Software\\Alt", "Prog", false},
                          {"HKCU", "\t", "Prog", false},
                          {"HKCU", "Software\\Alt", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root) + "|" + c.path + "|" + c.entries);
        p.m_strPrevRoot = c.root;
        p.m_strPrevPath = c.path;
        p.m_strPrevUserEntries = c.entries;
        EXPECT_EQ(p.HasPreviousVersionSettings(), c.has);
        if (!c.has) {
            EXPECT_EQ(p.CopyPreviousVersionSettings(), 0);
        }
    }
    EXPECT_EQ(p.m_strPrevRoot, "HKCU"); // trimmed in the product
}

TEST_F(PrevSettingsTest, RootOfThePreviousVersionIgnoresCase)
{
    source("Wert", registry::Value::string("maschine"), Hive::LocalMachine);
    p.m_strPrevRoot = "hkey_local_machine";
    EXPECT_EQ(p.CopyPreviousVersionSettings(), 1);
    EXPECT_EQ(target("Wert"), registry::Value::string("maschine"));
}

TEST_F(PrevSettingsTest, ValueOverTheLimitStopsTheCopyKeepingWhatWasCopied)
{
    source("A", registry::Value::string("erst"));
    source("B", registry::Value::binary(std::string(2048, 'b')));
    source("C", registry::Value::binary(std::string(2049, 'c')));
    source("D", registry::Value::string("nie"));
    EXPECT_EQ(p.CopyPreviousVersionSettings(), 0);
    EXPECT_TRUE(target("A"));
    EXPECT_TRUE(target("B")); // exactly 2048 bytes fit
    EXPECT_FALSE(target("C"));
    EXPECT_FALSE(target("D"));
    // A text counts its closing NUL: 2047 characters fit, 2048 do not.
    registry::deleteTree(Hive::CurrentUser, "Software\\Alt");
    source("T", registry::Value::string(std::string(2047, 't')));
    EXPECT_EQ(p.CopyPreviousVersionSettings(), 1);
    source("U", registry::Value::string(std::string(2048, 'u')));
    EXPECT_EQ(p.CopyPreviousVersionSettings(), 0);
}

TEST_F(PrevSettingsTest, MissingKeysAreReportedAndNothingIsCopied)
{
    registry::createKey(Hive::CurrentUser, "Software\\Alt\\Prog");
    EXPECT_EQ(p.CopyPreviousVersionSettings(), 1); // no values: nothing to copy

    p.m_strPrevUserEntries = "Fehlt";
    ui.answerMsgBox(forms::vbOK, "Der Quellschlüssel 'Software\\Alt\\Fehlt' konnte nicht geöffnet werden oder existiert nicht!");
    EXPECT_EQ(p.CopyPreviousVersionSettings(), 0);

    p.m_strPrevUserEntries = "Prog";
    source("A", registry::Value::string("a"));
    registry::deleteTree(Hive::CurrentUser, "Software\\Neu");
    ui.answerMsgBox(forms::vbOK, "Der Zielschlüssel 'Software\\Neu\\Prog' konnte nicht geöffnet werden oder existiert nicht!");
    EXPECT_EQ(p.CopyPreviousVersionSettings(), 0);
    EXPECT_FALSE(target("A"));
    for (const auto& box : ui.messageBoxes()) {
        EXPECT_EQ(box.caption, "Fehler");
        EXPECT_EQ(box.style & 0x70, forms::vbCritical);
    }
}

} // namespace
