// Feeds arbitrary bytes to the engine as a record or block file: opening,
// searching (the bill-of-quantities search too), chain reading, field
// access, insertion, deletion and the sort
// must end with a result or a reported error (base::RuntimeError), never
// with a crash, a hang or a sanitizer report.
#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/DB_Satz.h"
#include "core/FolgedatenBlock.h"
#include "core/SuchTab.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Kind {
    const char* ext;
    int16_t satzart;  // 0: a block file
};

constexpr Kind kKinds[] = {{"PSG", 150}, {"PST", 90}, {"PGW", 160}, {"ADR", 51}, {"PSA", 170},
                           {"PSF", 0},   {"ADF", 0},  {"PLV", 0},   {"BML", 1}};

template <class F>
void attempt(F&& f)
{
    try {
        f();
    } catch (const base::RuntimeError&) {
        // A reported error is a valid outcome for a damaged file.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        std::string d = std::filesystem::temp_directory_path() / ("core_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    if (size < 2)
        return 0;
    const Kind& kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    const bool binary = data[1] & 1;
    std::string name = dir + "/f." + kind.ext;
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));
    }
    int16_t ch = 0;
    int32_t last = 0;
    bool wo = false;
    std::string n = name;
    attempt([&] { core::DB_Open(n, binary ? core::DBZugriffBinaer : core::DBZugriffRandom, ch, last, wo); });
    if (ch > 0) {
        int16_t L = 0;
        core::DB_KanalInfo(ch, nullptr, &L);
        if (std::string(kind.ext) == "PLV") {
            for (int16_t exact : {int16_t(-1), int16_t(0)}) {
                std::string pos = "01";
                int32_t lv = 0;
                attempt([&] { (void)core::DB_SeekLVPos(pos, dir + "/f", exact, lv); });
            }
        }
        if (kind.satzart == 0) {
            for (int32_t anchor : {2, 3, last, int32_t(data[1]) + 2}) {
                std::vector<std::string> d(51);
                std::vector<int32_t> blocks(52, 0);
                blocks[1] = anchor;
                int16_t count = 0;
                int32_t lb = 0;
                attempt([&] {
                    core::DB_Folgedaten(1, {}, int16_t(L - 21), "T", "1234567890", ch, lb, d, blocks, count, wo);
                });
                std::vector<int32_t> tb(20, 0);
                std::string text = "abc";
                attempt([&] { core::DB_FolgeText(2, int16_t(L - 11), "T", "", ch, lb, tb, text, 32); });
            }
        } else if (!binary) {
            for (const char* k : {"", "A", "5", "ZZZZZZZZZZ"}) {
                std::string key = k;
                int32_t pos = 0;
                bool found = false;
                attempt([&] { core::DB_Seek(key, last, kind.satzart, ch, pos, found, true); });
            }
            int32_t first = 0, lastOf = 0;
            attempt([&] { core::SuchTab_GetRange("A", ch, last, first, lastOf); });
            attempt([&] { (void)core::DB_ReadByte(ch, 2, L, 3, 8, true); });
            attempt([&] { (void)core::DB_WriteByte(ch, 2, L, 3, 4, base::Variant(int32_t(7))); });
            std::string key = "Q" + std::to_string(size);
            int32_t pos = 0;
            bool done = false;
            attempt([&] { core::DB_AddNew(name, key, kind.satzart, ch, last, pos, done); });
            int32_t del = pos > 0 ? pos : 21;
            attempt([&] { core::DB_DeleteSatz(name, del); });
            attempt([&] { core::DB_InsertSatz(name, int32_t(data[1]) + 1, L); });
        }
        attempt([&] { core::DB_Close(ch, false); });
    }
    // The sort of a file that a chain write made large is real work, not a
    // finding: only small files are sorted here.
    std::error_code ec;
    if (std::filesystem::file_size(name, ec) < (1u << 21)) {
        int32_t first = 1, lastRec = 100000;
        attempt([&] { core::DB_ShellSort(name, 64, first, lastRec, 2, 10, -1, "B"); });
    }
    files::Close();
    for (auto& e : core::DBKanal)
        e = core::DBKanalEintrag{};
    std::filesystem::remove(name);
    return 0;
}
