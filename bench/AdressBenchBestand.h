// A store of n addresses for the address benches, built once per size in a
// folder under $BENCH_DIR (default /tmp) and kept there for later runs:
// match codes "A000000000" ... in steps of 7 (so that lookups of absent
// codes fall between them), each address with its name lines, a note of
// about 500 characters, two contact persons, three contacts and two
// branch numbers, written through the address class as a user's data would be.
// In the order of the match codes, or (zufällig) filled in an order that
// has nothing to do with them, as typed by users over the years: the
// records stand sorted all the same, but each address's chains lie where
// they were written, far from its neighbours'.
#pragma once

#include "address/ADRV3Cls.h"
#include "core/DBKanal.h"
#include "core/Settings.h"
#include "platform/files/FileNumbers.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace adrbench {

inline std::string matchCode(long n)
{
    char b[32];
    std::snprintf(b, sizeof b, "A%09ld", n * 7);
    return b;
}

// The folder of a store of n addresses (built when it is not there yet).
inline std::string bestand(long n, bool zufällig = false)
{
    const char* env = std::getenv("BENCH_DIR");
    const std::string dir = std::string(env && *env ? env : "/tmp") + (zufällig ? "/adressen_bestand_zufall_" : "/adressen_bestand_") +
                            std::to_string(n) + "/";
    if (std::filesystem::exists(dir + "fertig"))
        return dir;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    core::glAdrPf = dir;
    core::glExePf = dir;
    {
        address::ADRV3Cls a;
        a.OpenADR(100);
        address::Tabelle<3> branchen(4);
        branchen[1] = {"", "10", "Baumeister", ""};
        branchen[2] = {"", "20", "Zimmerer", ""};
        branchen[3] = {"", "30", "Elektriker", ""};
        a.PutBRA(branchen);
        const std::string notiz(500, 'n');
        // Filled in another order: the records first (appended, so nothing
        // moves), then each address's data in an order of a step prime to n.
        if (zufällig)
            for (long i = 0; i < n; ++i) {
                std::string m = matchCode(i);
                a.NewADR(m);
            }
        for (long schritt = 0; schritt < n; ++schritt) {
            const long i = zufällig ? (schritt * 7919) % n : schritt;
            std::string m = matchCode(i);
            std::int32_t nr = zufällig ? a.SucheADR(m, 0) : a.NewADR(m);  // appended: the codes ascend
            a.GetADR(nr);
            a.setNam1("Baufirma " + std::to_string(i));
            a.setStr("Hauptstraße " + std::to_string(i % 300));
            a.setPLZ("1010");
            a.setOrt("Wien");
            a.DimAnmTxtPtr();
            a.setAnmTxt(notiz);
            std::vector<std::string> bra(61);
            bra[1] = "10";
            bra[2] = i % 2 ? "20" : "30";
            a.DimAdrBraPtr();
            a.PutAdrBra(bra);
            a.DimAnspPers();
            a.setApNam2(1, "Huber");
            a.setApNam2(2, "Maier");
            a.PutAnspPers();
            std::int16_t k = 0;
            a.GetKont(k);
            for (std::int32_t c = 1; c <= 3; ++c)
                a.setKoThem(c, "Besprechung " + std::to_string(c));
            a.PutKont();
            a.PutADR();
        }
        a.CloseADR();
    }
    files::Close();
    for (auto& k : core::DBKanal)
        k = core::DBKanalEintrag();
    std::FILE* f = std::fopen((dir + "fertig").c_str(), "w");
    if (f)
        std::fclose(f);
    return dir;
}

// The record-lock test every read of the address class makes (whether
// another handle holds a lock on the bytes), alone: the floor of a walk
// that must see a lock taken between two of its reads.
class Sperrtest {
public:
    explicit Sperrtest(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Sperrtest()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Sperrtest(const Sperrtest&) = delete;
    Sperrtest& operator=(const Sperrtest&) = delete;
    bool ok() const { return fd_ >= 0; }
    // True when another handle holds a lock on the range.
    bool gesperrt(off_t offset, off_t length) const
    {
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = offset;
        fl.l_len = length;
        return ::fcntl(fd_, F_OFD_GETLK, &fl) != 0 || fl.l_type != F_UNLCK;
    }

private:
    int fd_;
};

} // namespace adrbench
