// The project-detail reader: a worker thread reads the heads of the LV
// project files that a list view names and the runtime's thread writes
// their designation, trade and status into the items' columns 2 to 4.
//
// The head is the first 768 bytes of the file (offsets from its start):
//   396  43  designation, ANSI, blank-padded
//   482  15  trade
//   729  25  status
// Each field ends at its first NUL byte or after its width and is trimmed
// of white space at both ends.
//
// The worker touches no window: it reads files and hands its results to a
// queue, then posts a message to a hidden receiver form that applies them.
// One reader per process; a new start stops and joins the old worker, so
// the job is never shared by two workers and no thread is ever killed.
#include "native/utilor/Utilor.h"
#include "native/utilor/Utilor_p.h"

#include "platform/base/CodePage.h"
#include "platform/comctl/ListView.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Forms.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kKopf = 768;
constexpr forms::UINT kErgebnis = forms::WM_USER + 0x2A1;

struct Feld {
    std::size_t offset, breite;
};
constexpr Feld kFelder[3] = {{396, 43}, {482, 15}, {729, 25}};

// One item's texts for columns 2 to 4.
struct Ergebnis {
    std::int32_t index;      // 1-based item position when the run started
    std::string itemText;    // the item's text the file was named from
    std::string felder[3];   // UTF-8
};

std::string feldText(const char* kopf, Feld f)
{
    std::size_t n = 0;
    while (n < f.breite && kopf[f.offset + n] != '\0')
        ++n;
    std::string_view t(kopf + f.offset, n);
    const char* leer = " \t\r\n\v\f";
    const auto a = t.find_first_not_of(leer);
    if (a == std::string_view::npos)
        return {};
    t = t.substr(a, t.find_last_not_of(leer) - a + 1);
    return base::fromAnsi(t);
}

// The hidden form that receives the worker's messages on the runtime's
// thread and writes the results into the list view.
class Empfaenger : public forms::Form {
public:
    Empfaenger() : forms::Form("PrjDetailReaderWindow") {}
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
};

struct Leser {
    std::mutex mutex;                      // guards queue and listView
    std::vector<Ergebnis> queue;
    forms::HWND listView = 0;
    std::atomic<bool> laeuft{false};       // the run flag
    std::thread worker;
    std::unique_ptr<Empfaenger> empfaenger;

    ~Leser()
    {
        laeuft = false;
        if (worker.joinable())
            worker.join();
    }
};

Leser& leser()
{
    static Leser l;
    return l;
}

void anwenden(const std::vector<Ergebnis>& ergebnisse, forms::HWND hwnd)
{
    auto* lv = dynamic_cast<comctl::ListView*>(forms::fromHandle(hwnd));
    if (!lv)
        return;  // the list view went meanwhile
    auto& items = lv->ListItems();
    const std::int32_t spalten = lv->ColumnHeaders().Count();
    for (const Ergebnis& e : ergebnisse) {
        if (e.index < 1 || e.index > items.Count())
            continue;
        comctl::ListItem& item = items.Item(e.index);
        if (item.Text() != e.itemText)
            continue;  // the list changed since the start: not this file's item
        for (std::int32_t s = 1; s <= 3 && s < spalten; ++s)
            item.setSubItems(s, e.felder[s - 1]);
    }
}

forms::LRESULT Empfaenger::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    if (msg != kErgebnis)
        return forms::Form::WindowProc(msg, wParam, lParam);
    Leser& l = leser();
    std::vector<Ergebnis> jetzt;
    forms::HWND lv = 0;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        jetzt.swap(l.queue);
        lv = l.listView;
    }
    anwenden(jetzt, lv);
    return 0;
}

void arbeite(std::string ordner, std::string endung, std::vector<std::string> texte, forms::HWND empfaenger)
{
    Leser& l = leser();
    for (std::size_t i = 0; i < texte.size() && l.laeuft; ++i) {
        const std::string pfad = ordner + texte[i] + endung;
        // A short file reads as NUL past its end; a missing one keeps its
        // item's columns.
        const std::optional<std::string> kopf = files::readFileHead(pfad, kKopf);
        if (!kopf)
            continue;
        Ergebnis e{std::int32_t(i + 1), texte[i], {}};
        for (int f = 0; f < 3; ++f)
            e.felder[f] = feldText(kopf->data(), kFelder[f]);
        {
            std::lock_guard<std::mutex> lock(l.mutex);
            l.queue.push_back(std::move(e));
        }
        forms::PostMessage(empfaenger, kErgebnis);
    }
}

} // namespace

namespace utilor::detail {

void prjDetailFertig()
{
    Leser& l = leser();
    if (l.worker.joinable())
        l.worker.join();
    forms::DoEvents();
}

} // namespace utilor::detail

int32_t ReadPrjDetailV3(const char* folder, const char* extension, int32_t listView, int32_t ignored)
{
    const std::string ordner = folder ? folder : "";
    const std::string endung = extension ? extension : "";
    if (ordner.size() > 260)
        return 0;
    Leser& l = leser();
    // A worker still running (or told to stop) ends before the job is reused.
    l.laeuft = false;
    if (l.worker.joinable())
        l.worker.join();
    if (endung.size() > 32)
        return 0;
    try {
        if (!l.empfaenger)
            l.empfaenger = std::make_unique<Empfaenger>();
        if (!l.empfaenger->isLoaded())
            forms::Load(*l.empfaenger);
        // The item texts (UTF-8), taken on the list view's own thread.
        std::vector<std::string> texte;
        if (auto* lv = dynamic_cast<comctl::ListView*>(forms::fromHandle(listView))) {
            const auto& items = lv->ListItems();
            for (std::int32_t i = 1; i <= items.Count(); ++i)
                texte.push_back(items.Item(i).Text());
        }
        {
            std::lock_guard<std::mutex> lock(l.mutex);
            l.queue.clear();
            l.listView = listView;
        }
        std::string pfad = base::fromAnsi(ordner);
        if (pfad.empty() || (pfad.back() != '/' && pfad.back() != '\\'))
            pfad += '/';
        l.laeuft = true;
        l.worker = std::thread(arbeite, pfad, base::fromAnsi(endung), std::move(texte), l.empfaenger->hWnd());
    } catch (const std::exception&) {
        // No failure leaves an export: a reader that could not start is 0.
        l.laeuft = false;
        return 0;
    }
    return 1;
}

int32_t StopReadPrjDetailV3(void)
{
    leser().laeuft = false;
    return 1;
}
