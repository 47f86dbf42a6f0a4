// Feeds arbitrary bytes to the LV readers as a project's .PLV and .PLT: the
// position table, position records, the address blocks and project
// information of the header, the second-language texts, the gap lists ("Ü")
// with their build and fill-in, and a sorted insertion must end with a
// result or a reported error (base::RuntimeError), never with a crash, a
// hang or a sanitizer report.
//
// Input: a 2-byte length n, then n bytes for the .PLV and the rest for the
// .PLT. Of the .PLV bytes the first 384 make record 1 (the engine header),
// the next 384 record 2 and the next 384 record 4 (the header fields with
// the chain starts), the rest the position records from 41; the other
// header records are zero.
#include "lv/LVModul01.h"
#include "lv/LVSatz.h"
#include "lv/SetTexte2SS.h"

#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/MainWindowLink.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

template <class F>
void attempt(F&& f)
{
    try {
        f();
    } catch (const base::RuntimeError&) {
        // A reported error is a valid outcome for a damaged file.
    }
}

std::string stueck(const uint8_t* data, std::size_t size, std::size_t von, std::size_t n)
{
    if (von >= size)
        return std::string(n, '\0');
    std::string s(reinterpret_cast<const char*>(data) + von, std::min(n, size - von));
    s.resize(n, '\0');
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        std::string d = std::filesystem::temp_directory_path() / ("lv_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    if (size < 2)
        return 0;
    const std::size_t n = std::min<std::size_t>(size - 2, std::size_t(data[0]) | (std::size_t(data[1]) << 8));
    const uint8_t* lvDaten = data + 2;
    std::string plv = stueck(lvDaten, n, 0, 384) + stueck(lvDaten, n, 384, 384) + std::string(384, '\0') +
                      stueck(lvDaten, n, 768, 384) + std::string(36 * 384, '\0');
    if (n > 3 * 384)
        plv.append(reinterpret_cast<const char*>(lvDaten) + 3 * 384, n - 3 * 384);
    core::AktProjekt = dir + "/Bau";
    {
        std::ofstream(core::AktProjekt + ".PLV", std::ios::binary | std::ios::trunc).write(plv.data(),
                                                                                         std::streamsize(plv.size()));
        std::ofstream(core::AktProjekt + ".PLT", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data + 2 + n), std::streamsize(size - 2 - n));
    }
    int32_t count = 0, r = 0;
    std::string nr;
    attempt([&] { lv::LVIndex(0, count, nr, r); });

    int16_t lvKanal = 0, pltKanal = 0;
    int32_t lvLetzter = 0, pltLetzter = 0;
    bool wo = false;
    std::string name = core::AktProjekt + ".PLV";
    attempt([&] { core::DB_Open(name, core::DBZugriffRandom, lvKanal, lvLetzter, wo); });
    std::string pltName = core::AktProjekt + ".PLT";
    attempt([&] { core::DB_Open(pltName, core::DBZugriffBinaer, pltKanal, pltLetzter, wo); });
    if (lvKanal > 0 && pltKanal > 0) {
        for (const char* letter : {"A", "R", "B"}) {
            int32_t alt = 0, neu = 0;
            attempt([&] { lv::AdrBlockZeigerGetPut(1, letter, lvKanal, alt, neu); });
            std::array<std::string, 8> zeilen;
            attempt([&] { lv::AdrBlockGetPut(1, alt, neu, zeilen); });
        }
        std::vector<int32_t> info(22, 0);
        std::vector<std::array<std::string, 2>> tabelle(21);
        attempt([&] {
            base::Variant v = core::DB_ReadByte(lvKanal, 2, 384, 342, 4, true);
            info[1] = v.isString() && v.stringValue().size() == 4 ? addon::CVL(v.stringValue()) : 0;
            lv::ProjektInfoGetPut(1, info, tabelle);
        });
        const int32_t bis = std::min<int32_t>(lvLetzter, 60);
        for (int32_t satz = lv::LVErsterSatz; satz <= bis; ++satz) {
            attempt([&] {
                const lv::LVSatz s = lv::LVSatzLesen(lvKanal, satz);
                std::vector<int32_t> z(1002, 0);
                z[1] = s.ZweitsprachePtr();
                std::string k, e, l;
                lv::ZweitspracheGetPut(1, s.OZ(), pltKanal, pltLetzter, z, k, e, l);
                lv::LueckenZeilen rows(1001);
                std::vector<int32_t> u(1002, 0);
                u[1] = s.LueckenwertePtr();
                int16_t zeilen = 0;
                lv::LueckenArgs args;
                attempt([&] { lv::SetTexte2SS(1, s.OZ(), pltKanal, pltLetzter, rows, u, zeilen, args); });
                args.text = s.Kurztext();
                args.posArt = s.PosArt();
                args.kurztext = s.Kurztext();
                attempt([&] { lv::SetTexte2SS(4, s.OZ(), pltKanal, pltLetzter, rows, u, zeilen, args); });
                lv::LueckenArgs bau;
                bau.text = s.Kurztext();
                bau.lvKanal = lvKanal;
                bau.lvLetzterSatz = lvLetzter;
                bau.satzNr = satz;
                bool fehler = false;
                bau.fehler = &fehler;
                lv::SetTexte2SS(3, s.OZ(), pltKanal, pltLetzter, rows, u, zeilen, bau);
            });
        }
        std::string neu = "5", art = "  ";
        int16_t fehler = 0;
        bool lvOffen = false;
        attempt([&] {
            lv::LVPosEinfuegen(name, core::DBZugriffRandom, lvKanal, lvLetzter, lvOffen, -1, neu, art, 0, fehler);
        });
    }
    attempt([&] { core::DB_Close(lvKanal, false); });
    attempt([&] { core::DB_Close(pltKanal, false); });
    files::Close();
    for (auto& e : core::DBKanal)
        e = core::DBKanalEintrag{};
    int32_t c = 0, rr = 0;
    std::string leer;
    lv::LVIndex(6, c, leer, rr);
    std::filesystem::remove(core::AktProjekt + ".PLV");
    std::filesystem::remove(core::AktProjekt + ".PLT");
    std::filesystem::remove(core::AktProjekt + ".PLV.move~");
    return 0;
}
