// The project-file details reader: the worker reads the heads, the hidden
// window fires the events.
//
// Reports (message codes, private to the module):
//   1224  details of one file
//   1225  the reading ended (always the worker's last report)
#include "native/comlet/PrjVWFileDetails.h"

#include "native/comlet/Comlet_p.h"

#include "platform/base/CodePage.h"
#include "platform/comctl/ListView.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

namespace comlet {

namespace {

// Reads fixed fields from the head of one project file per list item on a worker thread and hands
// them on as events. Start copies the item texts and launches arbeite; the worker puts each record
// into a mailbox and then posts a message, and the hidden window's handler takes one record per
// message and calls the subscribers. The worker, its run flag and the report target are one state
// for the whole process, so an old worker is joined before a new one starts.
constexpr forms::UINT kDetails = 1224, kFertig = 1225;
// Must reach past the last field read: the one at 729 is 25 bytes wide and ends before 754.
constexpr std::size_t kKopf = 768;

struct Bericht {
    forms::UINT code = 0;
    std::int32_t index = 0;
    std::int32_t posAnzahl = 0;
    std::string bezeichnung, gewerk, status, datum;  // 8-bit; the date ASCII
};

using Fach = detail::Postfach<Bericht>;

// Shortens the field from the right only, so inner blanks stay and a field of nothing but blanks
// or NULs gives "". The cast to unsigned keeps bytes from 0x80 up, such as umlauts, from comparing
// as negative and being trimmed.
std::string feld(const char* kopf, std::size_t at, std::size_t breite)
{
    std::size_t n = breite;
    while (n > 0 && static_cast<unsigned char>(kopf[at + n - 1]) <= 32)
        --n;
    return {kopf + at, n};
}

std::string zwei(int v)
{
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// "dd.mm.yyyy  hh:mm" of the file's last write in local time; "" when it
// cannot be read.
std::string datumText(const std::string& datei)
{
    struct stat st {};
    if (::stat(datei.c_str(), &st) != 0)
        return {};
    std::tm t{};
    const std::time_t sek = st.st_mtim.tv_sec;
    if (!::localtime_r(&sek, &t))
        return {};
    return zwei(t.tm_mday) + "." + zwei(t.tm_mon + 1) + "." + std::to_string(t.tm_year + 1900) + "  " +
           zwei(t.tm_hour) + ":" + zwei(t.tm_min);
}

} // namespace

struct PrjVWFileDetails::Impl {
    std::vector<PrjVWFileDetailsEvents*> sinks;
    std::shared_ptr<Fach> fach = std::make_shared<Fach>();
    std::unique_ptr<detail::VerstecktesFenster> fenster;
    void behandle();
};

namespace {

struct Leser {
    std::atomic<bool> laeuft{false};
    // Set by the worker after its last report (tests wait for it without
    // taking the worker's handle).
    std::mutex fertigMutex;
    std::condition_variable fertigSignal;
    // True before the first start, so leserAbwarten returns at once when nothing was started.
    bool fertig = true;
    std::thread worker;
    PrjVWFileDetails::Impl* ziel = nullptr;

    // Clears the flag before joining, so the worker leaves its loop at the next check instead of
    // reading the whole list. Afterwards worker is no longer joinable, which assigning a new
    // thread to it requires.
    void halt()
    {
        laeuft = false;
        if (worker.joinable())
            worker.join();
    }
    ~Leser() { halt(); }
};

Leser& leser()
{
    static Leser l;
    return l;
}

void arbeite(std::string pfad, std::string endung, std::vector<std::string> texte, std::shared_ptr<Fach> fach,
             forms::HWND fenster)
{
    Leser& l = leser();
    for (std::size_t i = 0; i < texte.size() && l.laeuft; ++i) {
        // Missing or unreadable: no details for this item; shorter than
        // the head: NUL past its end.
        const std::string datei = pfad + texte[i] + endung;
        const std::optional<std::string> gelesen = files::readFileHead(datei, kKopf);
        if (!gelesen)
            continue;
        const char* kopf = gelesen->data();
        Bericht b;
        b.code = kDetails;
        // Skipped files leave gaps: the index stays the item's position, not a count of reports.
        b.index = static_cast<std::int32_t>(i);
        std::int32_t letzter = 0;
        std::memcpy(&letzter, kopf, 4);  // little-endian on this machine
        // 41 gives 1, 52 gives 12, 40 and below give 0.
        b.posAnzahl = letzter >= 41 ? letzter - 40 : 0;
        b.bezeichnung = feld(kopf, 396, 43);
        bool weiter = l.laeuft;
        if (weiter)
            b.gewerk = feld(kopf, 482, 15);
        weiter = weiter && l.laeuft;
        if (weiter)
            b.status = feld(kopf, 729, 25);
        weiter = weiter && l.laeuft;
        if (!weiter)
            break;  // stopped between the texts: the record is dropped
        b.datum = datumText(datei);
        // The record goes in before the message, so the handler finds it when the message arrives.
        fach->legen(std::move(b));
        forms::PostMessage(fenster, kDetails);
    }
    // Reached after a stop too, since the loop is left by break or by its condition.
    Bericht ende;
    ende.code = kFertig;
    fach->legen(std::move(ende));
    forms::PostMessage(fenster, kFertig);
    {
        // Set under the mutex, so a waiter between its test and its sleep cannot miss the signal.
        std::lock_guard<std::mutex> lock(l.fertigMutex);
        l.fertig = true;
    }
    l.fertigSignal.notify_all();
}

} // namespace

void detail::leserAbwarten()
{
    Leser& l = leser();
    std::unique_lock<std::mutex> lock(l.fertigMutex);
    l.fertigSignal.wait(lock, [&] { return l.fertig; });
}

void PrjVWFileDetails::Impl::behandle()
{
    std::optional<Bericht> b = fach->nehmen();
    if (!b)
        return;
    // A copy, so a handler may subscribe or unsubscribe without upsetting the loop.
    const std::vector<PrjVWFileDetailsEvents*> jetzt = sinks;
    if (b->code == kDetails) {
        const std::string bez = base::fromAnsi(b->bezeichnung);
        const std::string gew = base::fromAnsi(b->gewerk);
        const std::string sta = base::fromAnsi(b->status);
        for (PrjVWFileDetailsEvents* s : jetzt)
            s->OnFileDetails(b->index, bez, gew, sta, b->posAnzahl, b->datum);
    } else {
        for (PrjVWFileDetailsEvents* s : jetzt)
            s->OnSearchFinished();
    }
}

PrjVWFileDetails::PrjVWFileDetails() : impl_(std::make_shared<Impl>())
{
    Impl* impl = impl_.get();
    // The lambda holds a raw pointer because Impl owns the window; a shared one would form a cycle
    // and keep both alive.
    impl_->fenster = std::make_unique<detail::VerstecktesFenster>("MyPrjVWFileDetailsWindow", kDetails, kFertig,
                                                                   [impl](forms::UINT) { impl->behandle(); });
    leser().ziel = impl;
    detail::objektDazu();
}

PrjVWFileDetails::~PrjVWFileDetails()
{
    Leser& l = leser();
    // Only the current target ends the reader; destroying an older object leaves it running.
    if (l.ziel == impl_.get()) {
        l.halt();
        l.ziel = nullptr;
    }
    impl_->fenster.reset();
    impl_->sinks.clear();
    detail::objektWeg();
}

std::int32_t PrjVWFileDetails::Start(const std::string& PrjPath, const std::string& FileExtension,
                                     std::int32_t hWndListView)
{
    if (hWndListView == 0)
        return 0;
    if (PrjPath.size() > 260 || FileExtension.size() > 34)
        return 0;
    Leser& l = leser();
    l.halt();  // a running reader ends before this one takes the state
    std::vector<std::string> texte;
    // A handle that is no list view leaves the texts empty: the worker then reports only its end.
    if (auto* lv = dynamic_cast<comctl::ListView*>(forms::fromHandle(hWndListView))) {
        const auto& items = lv->ListItems();
        for (std::int32_t i = 1; i <= items.Count(); ++i)
            texte.push_back(items.Item(i).Text().substr(0, 259));
    }
    Impl* ziel = l.ziel ? l.ziel : impl_.get();
    // Set before the thread exists, or the worker could see false and end without reading.
    l.laeuft = true;
    {
        std::lock_guard<std::mutex> lock(l.fertigMutex);
        l.fertig = false;
    }
    try {
        l.worker = std::thread(arbeite, PrjPath, FileExtension, std::move(texte), ziel->fach, ziel->fenster->hWnd());
    } catch (const std::system_error&) {
        // No worker will signal the end, so the state is put back; otherwise leserAbwarten would
        // block.
        l.laeuft = false;
        std::lock_guard<std::mutex> lock(l.fertigMutex);
        l.fertig = true;
        return 0;
    }
    return 1;
}

std::int32_t PrjVWFileDetails::Stop()
{
    Leser& l = leser();
    if (!l.worker.joinable())
        return 0;
    l.halt();
    return 1;
}

void PrjVWFileDetails::subscribe(PrjVWFileDetailsEvents* sink)
{
    if (sink && std::find(impl_->sinks.begin(), impl_->sinks.end(), sink) == impl_->sinks.end())
        impl_->sinks.push_back(sink);
}

void PrjVWFileDetails::unsubscribe(PrjVWFileDetailsEvents* sink)
{
    impl_->sinks.erase(std::remove(impl_->sinks.begin(), impl_->sinks.end(), sink), impl_->sinks.end());
}

} // namespace comlet
