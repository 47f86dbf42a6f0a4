// The control file that the build writes for this installation, read by
// the product model against the built programs and libraries: the product
// is installed and every stamped component has the version it requires.
#include "diagnostics/DiagvelDoc.h"

#include "DiagTestSupport.h"

#include <filesystem>

namespace {

using namespace diagnostics;

class InstallationTest : public diagtest::DiagTest {};

TEST_F(InstallationTest, BuiltControlFileDescribesTheBuiltPrograms)
{
    const std::string bin = std::string(CUSTRA_BINARY_DIR) + "/bin";
    write("Diagvel.ini", read(bin + "/Diagvel.ini"));
    ResetControlFilePath();
    // The folders as the set-up writes them: under the machine key.
    const std::string key = "Software\\ING. ZELM - Die Quillmarode GmbH\\Zelm Custra\\4.0";
    registry::setValue(registry::Hive::LocalMachine, key, "glExePf", registry::Value::string(bin + "/"));
    CDiagvelDoc doc;
    doc.LoadProducts();
    ASSERT_EQ(doc.m_products.size(), 1u);
    const CProduct& p = *doc.m_products[0];
    EXPECT_EQ(p.GetName(), "Korvane");
    EXPECT_EQ(p.m_strExeFolderState, "     {HKLM}");
    EXPECT_EQ(p.m_strVersion.rfind("4.0.0.", 0), 0u) << p.m_strVersion;
    EXPECT_EQ(p.IsTracingSupported(), 1);
    ASSERT_GE(p.m_components.size(), 2u);
    // Each component by its name in the program folder, found there with
    // its version and status; the program itself too.
    bool program = false;
    for (const ComponentEntry& e : p.m_components) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.name.find('/'), std::string::npos);
        EXPECT_FALSE(e.faulty);
        EXPECT_EQ(e.checkFlags, 0);
        EXPECT_EQ(e.foundPath, bin + "/" + e.name);
        EXPECT_FALSE(e.installedVersion.empty());
        EXPECT_EQ(e.status, "Ok");
        program = program || e.name == "Korvane";
    }
    EXPECT_TRUE(program);
}

} // namespace
