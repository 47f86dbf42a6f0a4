// Feeds arbitrary bytes to the address class as STAMM___.ADR and
// STAMM___.ADF (the first two bytes give where the input splits): opening,
// reading every record with its chains and the branch directory must end
// with a result or a reported error, never a crash or a sanitizer report.
#include "address/ADRV3Cls.h"
#include "core/DBKanal.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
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
        std::string d = std::filesystem::temp_directory_path() / ("address_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d + "/";
    }();
    if (size < 2)
        return 0;
    const size_t split = std::min<size_t>(size - 2, size_t(data[0]) << 8 | data[1]);
    write(dir + "STAMM___.ADR", data + 2, split);
    write(dir + "STAMM___.ADF", data + 2 + split, size - 2 - split);
    core::glAdrPf = dir;
    {
        address::ADRV3Cls adr;
        bool open = false;
        attempt([&] { open = adr.OpenADR(100); });
        if (open) {
            attempt([&] { adr.BRAVerzInit(); });
            const int32_t last = std::min<int32_t>(adr.Ind(), 50);
            for (int32_t n = address::ADRErsterSatz; n <= last; ++n) {
                int32_t nr = n;
                attempt([&] {
                    adr.GetADR(nr);
                    (void)adr.AnmTxt();
                    address::Tabelle<2> bra(61);
                    int16_t anzahl = 0;
                    adr.GetAdrBra(bra, anzahl);
                    adr.GetAnspPers(anzahl);
                    for (int32_t p = 1; p <= anzahl; ++p) {
                        int32_t start = adr.apzAnm(p);
                        std::string text;
                        adr.apAnmTxt(1, start, text);
                    }
                    address::Tabelle<2> w(51);
                    adr.GetwAdr(w);
                    adr.GetKont(anzahl);
                    std::string ids;
                    adr.OutlookID(1, ids);
                });
            }
            std::string key = "FUZZ";
            attempt([&] { (void)adr.SucheADR(key, 1); });
        }
        attempt([&] { adr.CloseADR(); });
    }
    files::Close();
    for (auto& e : core::DBKanal)
        e = core::DBKanalEintrag{};
    return 0;
}
