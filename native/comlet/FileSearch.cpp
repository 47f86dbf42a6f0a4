// The file search: the process's one search, its worker's walk over the
// folders and the contents test, and the window side that turns reports
// into events.
//
// Reports (message codes, private to the module):
//   1125  a file matched (folder and directory entry)
//   1126  the search ended (always the worker's last report)
//   1127  the worker entered, or returned to, a folder
#include "native/comlet/FileSearch.h"

#include "native/comlet/Comlet_p.h"

#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/base/HexDigit.h"
#include "platform/base/Variant.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace comlet {

namespace {

constexpr forms::UINT kTreffer = 1125, kEnde = 1126, kOrdner = 1127;
constexpr std::size_t kBlock = 16384;

struct Bericht {
    forms::UINT code = 0;
    std::uint64_t lauf = 0;          // the run that sent it
    std::string ordner;
    files::DirEntry eintrag;
};

using Fach = detail::Postfach<Bericht>;

// What the worker reads; complete before it starts.
struct Auftrag {
    std::string ordner;
    std::string muster;
    std::vector<std::string> woerter;  // 8-bit, folded when case does not count
    bool keinTreffer = false;          // a word without an 8-bit form
    std::size_t laengstes = 0;
    bool unterordner = false;
    bool grossKlein = false;
    std::uint64_t lauf = 0;
    std::shared_ptr<Fach> fach;
    forms::HWND fenster = 0;
};

} // namespace

struct FileSearch::Impl {
    std::vector<FileSearchEvents*> sinks;
    std::shared_ptr<Fach> fach = std::make_shared<Fach>();
    std::unique_ptr<detail::VerstecktesFenster> fenster;
    void behandle();
};

namespace {

// The process's search.
struct Suche {
    std::atomic<bool> laeuft{false};
    std::thread worker;
    std::uint64_t lauf = 0;
    FileSearch::Impl* ziel = nullptr;  // the most recently created object's side

    void halt()
    {
        laeuft = false;
        if (worker.joinable())
            worker.join();
    }
    ~Suche() { halt(); }
};

Suche& suche()
{
    static Suche s;
    return s;
}

void melde(const Auftrag& a, forms::UINT code, const std::string& ordner, const files::DirEntry* e = nullptr)
{
    Bericht b{code, a.lauf, ordner, e ? *e : files::DirEntry{}};
    a.fach->legen(std::move(b));
    forms::PostMessage(a.fenster, code);
}

// Without case every letter folds to its small form, umlauts included, as
// the address full-text search folds them: A-Z and the capitals C0-DE of the
// 8-bit text (but D7, the multiplication sign). Other bytes stay.
unsigned char falte(unsigned char c, bool grossKlein)
{
    if (grossKlein)
        return c;
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 32);
    return c;
}

// The longest form of one character in the text of a document: RTF writes
// "\u-32768\'hh" for a character beyond ASCII.
constexpr std::size_t kLaengsteForm = 12;

// The block as its text reads: a text document holds its characters beyond
// ASCII as RTF escapes ("\'fc", "\u252\'fc", "\u8364\'80"), which become the
// character's byte of the ANSI code page here (one the code page lacks a
// byte that no word holds); every other byte stays as it is, so plain
// files read as before.
std::vector<unsigned char> alsText(const unsigned char* p, std::size_t n)
{
    std::vector<unsigned char> out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        if (p[i] != '\\' || i + 1 >= n) {
            out.push_back(p[i++]);
            continue;
        }
        if (p[i + 1] == '\'' && i + 3 < n && base::hexDigitValue(p[i + 2]) >= 0 && base::hexDigitValue(p[i + 3]) >= 0) {
            out.push_back(static_cast<unsigned char>(base::hexDigitValue(p[i + 2]) * 16 + base::hexDigitValue(p[i + 3])));
            i += 4;
            continue;
        }
        if (p[i + 1] == 'u') {
            std::size_t k = i + 2;
            const bool minus = k < n && p[k] == '-';
            if (minus)
                ++k;
            long wert = 0;
            const std::size_t ziffern = k;
            while (k < n && k - ziffern < 6 && p[k] >= '0' && p[k] <= '9')
                wert = wert * 10 + (p[k++] - '0');
            if (k > ziffern) {
                if (minus)
                    wert = 65536 - wert;
                if (k < n && p[k] == ' ')
                    ++k; // the control word's delimiter
                // The stand-in for readers without Unicode: one character.
                if (k + 3 < n && p[k] == '\\' && p[k + 1] == '\'' && base::hexDigitValue(p[k + 2]) >= 0 && base::hexDigitValue(p[k + 3]) >= 0)
                    k += 4;
                else if (k < n && p[k] != '\\' && p[k] != '{' && p[k] != '}')
                    ++k;
                const int ansi = base::unicodeToAnsi(static_cast<char32_t>(wert), base::ansiCodePage());
                out.push_back(ansi >= 0 ? static_cast<unsigned char>(ansi) : 0x1A);
                i = k;
                continue;
            }
        }
        out.push_back(p[i++]);
    }
    return out;
}

// Every word lies whole inside the n bytes (read as their text).
bool blockPasst(const Auftrag& a, const unsigned char* roh, std::size_t rohLaenge)
{
    const std::vector<unsigned char> text = alsText(roh, rohLaenge);
    const unsigned char* p = text.data();
    const std::size_t n = text.size();
    std::vector<bool> gefunden(a.woerter.size(), false);
    std::size_t anzahl = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = falte(p[i], a.grossKlein);
        for (std::size_t w = 0; w < a.woerter.size(); ++w) {
            const std::string& wort = a.woerter[w];
            if (gefunden[w] || static_cast<unsigned char>(wort[0]) != c || i + wort.size() > n)
                continue;
            std::size_t k = 1;
            while (k < wort.size() && falte(p[i + k], a.grossKlein) == static_cast<unsigned char>(wort[k]))
                ++k;
            if (k == wort.size()) {
                gefunden[w] = true;
                if (++anzahl == a.woerter.size())
                    return true;
            }
        }
    }
    return false;
}

// Reads the file in blocks that overlap by the longest word, so a word
// across a block border lies whole in the next block.
bool inhaltPasst(const Auftrag& a, const std::string& pfad)
{
    if (a.keinTreffer)
        return false;
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;  // cannot be opened: skipped
    struct stat st {};
    bool passt = false;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        const auto groesse = static_cast<std::uint64_t>(st.st_size);
        std::vector<unsigned char> puffer(kBlock);
        std::uint64_t pos = 0;
        while (suche().laeuft) {
            const ssize_t n = ::pread(fd, puffer.data(), kBlock, static_cast<off_t>(pos));
            if (n <= 0)
                break;  // a failing read ends this file without a report
            if (blockPasst(a, puffer.data(), std::size_t(n))) {
                passt = true;
                break;
            }
            if (pos + std::uint64_t(n) >= groesse)
                break;
            // The overlap holds the longest word also where each of its
            // characters stands as an RTF escape.
            const std::size_t ueberlapp = std::min(kBlock / 2, a.laengstes * kLaengsteForm);
            pos += std::size_t(n) > ueberlapp ? std::size_t(n) - ueberlapp : std::size_t(n);
        }
    }
    ::close(fd);
    return passt;
}

std::string verbinde(const std::string& ordner, const std::string& name)
{
    if (!ordner.empty() && ordner.back() == '/')
        return ordner + name;
    return ordner + "/" + name;
}

void durchsuche(const Auftrag& a, const std::string& ordner)
{
    Suche& s = suche();
    melde(a, kOrdner, ordner);
    const std::string muster = a.muster.empty() ? "*.*" : a.muster;
    std::set<std::string> schonDurchsucht;
    bool warImUnterordner = false;
    int dateien = 1;
    for (const files::DirEntry& e : files::findEntries(ordner, muster)) {
        if (!s.laeuft)
            return;
        if (warImUnterordner) {
            melde(a, kOrdner, ordner);
            warImUnterordner = false;
        }
        if (!e.isDirectory) {
            if (!a.woerter.empty() || a.keinTreffer) {
                if (inhaltPasst(a, verbinde(ordner, e.name)))
                    melde(a, kTreffer, ordner, &e);
                continue;
            }
            if (++dateien % 100 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a breath for the disk
            melde(a, kTreffer, ordner, &e);
        } else if (a.unterordner) {
            durchsuche(a, verbinde(ordner, e.name));
            schonDurchsucht.insert(e.name);
            warImUnterordner = true;
        }
    }
    if (!a.unterordner || muster == "*.*")
        return;
    // The subfolders whose names do not match the pattern; one that did was
    // searched above and is not searched (and reported) twice.
    for (const files::DirEntry& e : files::findEntries(ordner, "*.*")) {
        if (!s.laeuft)
            return;
        if (e.isDirectory && !schonDurchsucht.count(e.name))
            durchsuche(a, verbinde(ordner, e.name));
    }
}

void arbeite(Auftrag a)
{
    durchsuche(a, a.ordner);
    melde(a, kEnde, {});
}

} // namespace

void detail::sucheAbwarten()
{
    if (suche().worker.joinable())
        suche().worker.join();
}

void FileSearch::Impl::behandle()
{
    std::optional<Bericht> b = fach->nehmen();
    if (!b)
        return;
    const auto ereignis = [&](auto&& rufe) {
        const std::vector<FileSearchEvents*> jetzt = sinks;  // a handler may unsubscribe
        for (FileSearchEvents* s : jetzt)
            rufe(*s);
    };
    switch (b->code) {
    case kTreffer: {
        const base::Variant d = base::Variant::date(b->eintrag.modified);
        const std::string datum = base::Format(d, "Short Date") + " " + base::Format(d, "Long Time");
        const auto groesse = static_cast<std::uint64_t>(b->eintrag.size);
        ereignis([&](FileSearchEvents& s) {
            s.OnFileMatch(b->ordner, b->eintrag.name, datum, static_cast<std::int32_t>(groesse & 0xFFFFFFFFu),
                          static_cast<std::int32_t>(groesse >> 32), b->eintrag.attributes);
        });
        break;
    }
    case kOrdner:
        ereignis([&](FileSearchEvents& s) { s.OnSearchDirChanged(b->ordner); });
        break;
    case kEnde: {
        Suche& s = suche();
        if (b->lauf == s.lauf) {
            // The worker's last act was this report: it ends now.
            if (s.worker.joinable())
                s.worker.join();
            s.laeuft = false;
        }
        ereignis([&](FileSearchEvents& e) { e.OnSearchFinished(); });
        break;
    }
    default:
        break;
    }
}

FileSearch::FileSearch() : impl_(std::make_shared<Impl>())
{
    Impl* impl = impl_.get();
    impl_->fenster = std::make_unique<detail::VerstecktesFenster>("MyFileSearchInterfaceWindow", kTreffer, kOrdner,
                                                                   [impl](forms::UINT) { impl->behandle(); });
    suche().ziel = impl;
    detail::objektDazu();
}

FileSearch::~FileSearch()
{
    Suche& s = suche();
    if (s.ziel == impl_.get()) {
        s.halt();
        s.ziel = nullptr;
    }
    impl_->fenster.reset();
    impl_->sinks.clear();
    detail::objektWeg();
}

std::int32_t FileSearch::StartFullTextSearch(const std::string& SearchPath, const std::string& SearchPattern,
                                             const std::string& SearchText, std::int32_t Attributes)
{
    if (SearchPath.size() >= 260 || SearchPattern.size() >= 260)
        return 0;
    Auftrag a;
    a.ordner = SearchPath;
    a.muster = SearchPattern;
    a.unterordner = (Attributes & 1) != 0;
    a.grossKlein = (Attributes & 2) != 0;
    if (detail::zeichen(SearchText) >= 256)
        return 0;
    std::size_t von = 0;
    while (von < SearchText.size()) {
        std::size_t bis = SearchText.find(' ', von);
        if (bis == std::string::npos)
            bis = SearchText.size();
        if (bis > von) {
            const std::optional<std::string> wort = detail::achtBit(SearchText.substr(von, bis - von));
            if (!wort) {
                a.keinTreffer = true;  // no 8-bit form: no file holds it
            } else {
                std::string w = *wort;
                for (char& c : w)
                    c = static_cast<char>(falte(static_cast<unsigned char>(c), a.grossKlein));
                a.laengstes = std::max(a.laengstes, w.size());
                a.woerter.push_back(std::move(w));
            }
        }
        von = bis + 1;
    }
    Suche& s = suche();
    s.halt();  // the previous search ends before this one takes the state
    Impl* ziel = s.ziel ? s.ziel : impl_.get();
    a.fach = ziel->fach;
    a.fenster = ziel->fenster->hWnd();
    a.lauf = ++s.lauf;
    s.laeuft = true;
    try {
        s.worker = std::thread(arbeite, std::move(a));
    } catch (const std::system_error&) {
        s.laeuft = false;  // no thread: the caller shows its message
        return 0;
    }
    return 1;
}

std::int32_t FileSearch::StopSearch()
{
    Suche& s = suche();
    if (!s.worker.joinable() && !s.laeuft)
        return 0;
    const bool lief = s.laeuft;
    s.halt();
    return lief ? 1 : 0;
}

std::int32_t FileSearch::IsSearching() const { return suche().laeuft ? 1 : 0; }

void FileSearch::subscribe(FileSearchEvents* sink)
{
    if (sink && std::find(impl_->sinks.begin(), impl_->sinks.end(), sink) == impl_->sinks.end())
        impl_->sinks.push_back(sink);
}

void FileSearch::unsubscribe(FileSearchEvents* sink)
{
    impl_->sinks.erase(std::remove(impl_->sinks.begin(), impl_->sinks.end(), sink), impl_->sinks.end());
}

} // namespace comlet
