// Feeds arbitrary bytes to the personnel class as Personalstamm.PPS, the
// hours block file .PBF and the work-code file .PK7 of a project (the first
// six bytes give where the input splits and where the chains start):
// opening, the lookups, the choice-free reads of every record, the hours
// and work-code chains and the sums must end with a result or a reported
// error, never a crash or a sanitizer report.
#include "core/DBKanal.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lv/SECls.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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

void write(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        std::string d = std::filesystem::temp_directory_path() / ("lv_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d + "/";
    }();
    if (size < 6)
        return 0;
    const size_t rest = size - 6;
    const size_t a = std::min<size_t>(rest, size_t(data[0]) << 8 | data[1]);
    const size_t b = std::min<size_t>(rest - a, size_t(data[2]) << 8 | data[3]);
    const int32_t hoursStart = data[4];
    const int32_t codeStart = data[5];
    const uint8_t* p = data + 6;
    write(dir + "Personalstamm.PPS", p, a);
    write(dir + "P.PBF", p + a, b);
    write(dir + "P.PK7", p + a + b, rest - a - b);
    // The .PLV head with the work-code chain start in record 4 at 148.
    std::string plv(41 * 384, '\0');
    const int32_t head[4] = {40, 41, 400 | (384 << 16), 0};
    std::memcpy(plv.data(), head, sizeof head);
    std::memcpy(plv.data() + 3 * 384 + 148, &codeStart, 4);
    write(dir + "P.PLV", reinterpret_cast<const uint8_t*>(plv.data()), plv.size());
    core::glStmPf = dir;
    core::AktProjekt = dir + "P";
    {
        lv::SECls s;
        std::int16_t mode = 100;
        bool open = false;
        attempt([&] { open = s.OpenPersonal(mode); });
        if (open) {
            const int32_t last = std::min<int32_t>(s.PersInd(), 40);
            for (int32_t n = 2; n <= last; ++n) {
                int32_t nr = n;
                attempt([&] { (void)s.GetPersonal(nr); });
            }
            attempt([&] { (void)s.LastPersNr(); });
            std::string nr = "FUZZ", betr, name, qual;
            attempt([&] { s.SuchePersonalSatz(nr, betr, name, qual); });
            int32_t at = 0;
            int16_t found = 0;
            attempt([&] { s.DB_SeekPersonal("A", at, found); });
        }
        attempt([&] { s.ClosePersonal(); });
        attempt([&] { (void)s.OpenStunden(); });
        attempt([&] {
            std::string relink = "R1";
            int32_t ptr = hoursStart;
            int16_t rows = 0;
            s.StundenDatenGetPut(1, relink, ptr, rows);
            for (int16_t i = 1; i <= rows; ++i) {
                std::string owner = s.PersNr(i);
                int32_t bas = s.PtrBAS(i);
                int16_t codes = 0;
                attempt([&] { s.BASDatenGetPut(1, owner, bas, codes); });
            }
        });
        attempt([&] {
            base::Variant sums;
            s.BASStundenSummen("R1", hoursStart, sums);
        });
        attempt([&] { s.CloseStunden(); });
    }
    files::Close();
    for (auto& e : core::DBKanal)
        e = core::DBKanalEintrag{};
    return 0;
}
