// Test fixture of the text-document client: settings in a temp folder, the
// language texts and the country table of the build's program folder, an
// address folder and a project laid out by hand.
#pragma once

#include "core/DBKanal.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Locale.h"
#include "platform/base/testing/Bytes.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/files/FileNumbers.h"
#include "platform/com/Activation.h"
#include "platform/forms/TestSupport.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace txtest {

using base::test::le16;
using base::test::le32;

class TXAllgTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("CUSTRA_REGISTRY_DIR");
        oldRegistry = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
        std::filesystem::create_directories(tmp / "registry");
        std::filesystem::create_directories(tmp / "adr");
        std::filesystem::create_directories(tmp / "prj");
        std::filesystem::create_directories(tmp / "vorl");
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::gEXEName = "Korvane";
        core::SetSettingsRoots();
        core::glExePf = std::string(CUSTRA_BINARY_DIR) + "/bin/";
        core::glAdrPf = tmp / "adr/";
        core::glTextbausteinPf = core::glAdrPf + "Textbausteine";
        core::glDocVorlPf = tmp / "vorl/";
        core::glUsr = "TESTER";
        core::Länderkennung = "AT";
        core::AktProjekt = tmp / "prj/Bau";
        core::gFirmenname = "Baumeister Huber";
        ASSERT_EQ(lang::Sprache().InitResArrays(core::glExePf, "Korvane", "Austria", "Austria"), -1);
        // The languages the client hands to the text server, under the names
        // the start-up writes them.
        core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, "Korvane_Sprache", base::Variant("Austria"));
        core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, "Korvane_PRNSprache",
                           base::Variant("Austria"));
    }
    void TearDown() override
    {
        files::Close();
        for (auto& k : core::DBKanal)
            k = core::DBKanalEintrag();
        core::AktProjekt.clear();
        forms::FormsTest::TearDown();
        if (oldRegistry)
            setenv("CUSTRA_REGISTRY_DIR", oldRegistry->c_str(), 1);
        else
            unsetenv("CUSTRA_REGISTRY_DIR");
    }

    // The built Textora as the class table's server, offscreen.
    void registerTextora(const char* program)
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
        com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, program);
    }

    static std::string res(int n) { return lang::Sprache().ResS(n); }

    // A record file: header record (last record, first record, version 400,
    // record length), zero header block, then the records in order.
    static std::string recordFile(std::int32_t F, std::int16_t L, const std::vector<std::string>& records,
                                  std::int32_t lastRecord = -1)
    {
        std::string b(std::size_t(F - 1) * std::size_t(L), '\0');
        const std::int32_t last = lastRecord >= 0 ? lastRecord : F - 1 + std::int32_t(records.size());
        const std::string h = le32(last) + le32(F) + le16(400) + le16(L);
        b.replace(0, h.size(), h);
        for (std::string r : records) {
            r.resize(std::size_t(L), '\0');
            b += r;
        }
        return b;
    }
    // One block of a chain: count (first block) or previous, next, sequence,
    // kind letter, owner key, payload; padded to the record length.
    static std::string block(std::int32_t countOrPrev, std::int32_t next, std::int16_t seq, char kind,
                             const std::string& owner, const std::string& payload, std::size_t L = 128)
    {
        std::string b = le32(countOrPrev) + le32(next) + le16(seq) + std::string(1, kind) + owner + payload;
        b.resize(L, ' ');
        return b;
    }
    static std::string le64(double v)
    {
        std::string s(8, '\0');
        std::memcpy(s.data(), &v, 8);  // the test machine is little-endian, as the files are
        return s;
    }
    static void put(std::string& file, std::size_t offset, const std::string& bytes) { file.replace(offset, bytes.size(), bytes); }
    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A .PLV of 40 header records (record length 384) and no positions;
    // field(record, position) writes bytes at the 1-based position.
    struct PLV {
        std::string bytes = recordFile(41, 384, {}, 40);
        void field(std::int32_t record, std::int32_t position, const std::string& b)
        {
            put(bytes, std::size_t(record - 1) * 384 + std::size_t(position - 1), b);
        }
    };

    base::test::TempFolder tmp{"txallg"};
    std::optional<std::string> oldRegistry;
};

} // namespace txtest
