// Another workstation as a child process with handles and locks of its own
// that writes when told to, for the tests of selections, prints, exports
// and imports beside a writer: in general, and on the address store.
#pragma once

#include "address/ADRV3Cls.h"
#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "platform/files/FileNumbers.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace adrtest {

// Another process that carries out orders, one line each, through an
// Arbeiter made in it (after it has let go of the parent's files), and
// answers each once it is done. Arbeiter: constructible without arguments
// (it opens its files), bool operator()(const std::string& auftrag).
template <class Arbeiter>
class FremderProzess {
public:
    // Forks the process; the caller's open files stay its own.
    explicit FremderProzess(const std::string& dir) : fehlerDatei_(dir + "schreiber.err")
    {
        int auftrag[2], antwort[2];
        if (pipe(auftrag) != 0 || pipe(antwort) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            alarm(120);
            close(auftrag[1]);  // so that the parent's close ends the loop
            close(antwort[0]);
            _exit(laufen(auftrag[0], antwort[1]));
        }
        close(auftrag[0]);
        close(antwort[1]);
        auftrag_ = auftrag[1];
        antwort_ = antwort[0];
    }
    FremderProzess(const FremderProzess&) = delete;
    FremderProzess& operator=(const FremderProzess&) = delete;
    ~FremderProzess()
    {
        if (pid_ > 0 && auftrag_ >= 0)
            beenden();
    }
    bool läuft() const { return pid_ > 0; }
    // Sends an order and waits for it to be done; false when it failed.
    bool auftrag(const std::string& zeile)
    {
        const std::string a = zeile + '\n';
        char o = 0;
        return write(auftrag_, a.data(), a.size()) == ssize_t(a.size()) && read(antwort_, &o, 1) == 1 && o == 'o';
    }
    // Ends the process: "" when it ended cleanly, else what went wrong.
    std::string beenden()
    {
        close(auftrag_);
        auftrag_ = -1;
        int s = 0;
        waitpid(pid_, &s, 0);
        close(antwort_);
        pid_ = -1;
        if (WIFEXITED(s) && WEXITSTATUS(s) == 0)
            return {};
        std::ifstream in(fehlerDatei_, std::ios::binary);
        return "writer " + std::to_string(WEXITSTATUS(s)) + " " + std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    int laufen(int auftrag, int antwort)
    {
        // The parent's file numbers and channels are not this process's:
        // it opens its files on handles and locks of its own.
        files::Close();
        for (auto& k : core::DBKanal)
            k = core::DBKanalEintrag();
        try {
            Arbeiter arbeiter;
            std::string zeile;
            char c = 0;
            while (read(auftrag, &c, 1) == 1) {
                if (c != '\n') {
                    zeile += c;
                    continue;
                }
                const bool ok = arbeiter(zeile);
                zeile.clear();
                if (write(antwort, ok ? "o" : "x", 1) != 1)
                    return 7;
            }
        } catch (const std::exception& e) {
            std::ofstream(fehlerDatei_, std::ios::binary) << e.what();
            return 5;
        }
        return 0;
    }

    std::string fehlerDatei_;
    pid_t pid_ = -1;
    int auftrag_ = -1, antwort_ = -1;
};

// A record file an Arbeiter keeps open (mode 100) while it lives.
struct OffeneDatei {
    explicit OffeneDatei(std::string name) : datei(std::move(name))
    {
        core::DB_Open(datei, 100, kanal, letzter, war);
        if (kanal <= 0)
            throw std::runtime_error(datei + " does not open");
    }
    ~OffeneDatei() { core::DB_Close(kanal, war); }
    OffeneDatei(const OffeneDatei&) = delete;
    OffeneDatei& operator=(const OffeneDatei&) = delete;
    std::string datei;
    std::int16_t kanal = 0;
    std::int32_t letzter = 0;
    bool war = false;
};

// Adds addresses to the store of core::glAdrPf: "präfix<TAB>anzahl<TAB>name".
struct AdressEinfueger {
    AdressEinfueger()
    {
        if (!a.OpenADR(100))
            throw std::runtime_error("the store does not open");
    }
    ~AdressEinfueger() { a.CloseADR(); }
    bool operator()(const std::string& zeile)
    {
        const std::size_t t1 = zeile.find('\t'), t2 = zeile.find('\t', t1 + 1);
        const std::string präfix = zeile.substr(0, t1), name = zeile.substr(t2 + 1);
        const int anzahl = std::stoi(zeile.substr(t1 + 1, t2 - t1 - 1));
        for (int i = 0; i < anzahl; ++i) {
            const std::string match = präfix + std::to_string(10000 + nächste[präfix]++);
            std::string m = match;
            if (a.NewADR(m) <= 0)
                return false;
            if (!name.empty()) {
                a.GetADRvonMatch(match, 0);
                a.setNam1(name + " " + match);
                a.PutADR();
            }
        }
        return true;
    }
    address::ADRV3Cls a;
    std::map<std::string, int> nächste;
};

// Another workstation on the address store of core::glAdrPf.
class FremderSchreiber : public FremderProzess<AdressEinfueger> {
public:
    using FremderProzess::FremderProzess;
    // Adds anzahl addresses whose match codes are präfix and a number (from
    // 10000 on, counted per prefix across orders), with Nam1 name, a blank
    // and the match code (an empty name leaves Nam1 empty), and returns once
    // they are on file; false when the writer did not answer.
    bool einfügen(const std::string& präfix, int anzahl, const std::string& name = "Fremd")
    {
        return auftrag(präfix + '\t' + std::to_string(anzahl) + '\t' + name);
    }
};

// The cases of the import tests beside the writer: updating only or also
// making new ones; the rows of the addresses the writer adds (Z..., anzahl of
// them) at the first, a middle or the last rows of a file that otherwise
// names T1000 .. T1099.
struct ImportFall {
    bool neue = false;
    std::size_t ab = 0;  // the index of the first added address's row
    int anzahl = 0;
    std::string titel() const
    {
        return std::string(neue ? "new ones too" : "updates only") + ", at the " +
               (ab == 0 ? "first" : ab == 50 ? "middle" : "last") + " rows, " + std::to_string(anzahl) + " added";
    }
    // The file's match codes in order; the added ones numbered from zErster.
    std::vector<std::string> codes(int zErster) const
    {
        std::vector<std::string> c;
        for (int i = 0; i < 100; ++i)
            c.push_back("T" + std::to_string(1000 + i));
        std::vector<std::string> neu;
        for (int i = 0; i < anzahl; ++i)
            neu.push_back("Z" + std::to_string(zErster + i));
        c.insert(c.begin() + std::ptrdiff_t(ab), neu.begin(), neu.end());
        return c;
    }
};
inline std::vector<ImportFall> importFälle()
{
    std::vector<ImportFall> f;
    for (bool neue : {false, true})
        for (std::size_t ab : {0, 50, 100})
            for (int anzahl : {1, 5, 50})
                f.push_back({neue, ab, anzahl});
    return f;
}

} // namespace adrtest
