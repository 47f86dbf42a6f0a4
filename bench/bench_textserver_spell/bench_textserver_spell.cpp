// Spell check of a 200-page German document: the editor's check (the
// general routines in RTF mode: the control's RTF written, every word
// looked up, the file loaded back) against `hunspell -d de_AT -l` on the
// same text as a plain file, each with its dictionary load, in the same
// run (BM_Editor, BM_Hunspell). The work of both: the words of the text
// checked, as it stands after the check.
#include "lang/YQ4AllgemCls.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/TestBackend.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraSlots.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// 200 pages of about 50 lines with 7 words each, all of them German words
// the dictionary knows, so that nothing is asked or replaced.
std::string document()
{
    static const char* const sentences[] = {
        "Die Baustelle wird am Montag eröffnet.",
        "Der Polier prüft jeden Morgen die Gerüste.",
        "Alle Arbeiter tragen einen Helm und Schuhe.",
        "Die Zufahrt bleibt für den Verkehr gesperrt.",
        "Vor dem Beginn der Arbeiten gibt es eine Unterweisung.",
        "Das Material wird neben dem Kran gelagert.",
        "Bei Regen ruht die Arbeit auf dem Dach.",
    };
    std::string text;
    for (int page = 0; page < 200; ++page)
        for (int line = 0; line < 50; ++line) {
            text += sentences[(page + line) % 7];
            text += '\n';
        }
    return text;
}

// Words as the gaps between them count them.
double woerter(const std::string& text)
{
    double n = 0;
    bool imWort = false;
    for (char c : text) {
        const bool trenner = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        n += !trenner && !imWort;
        imWort = !trenner;
    }
    return n;
}

struct Umgebung {
    base::test::TempFolder tmp{"textora-spell-bench"};
    std::unique_ptr<forms::TestBackend> ui;
    textserver::TextoraFrm* f = nullptr;
    std::string text, plain, peer;
    Umgebung()
    {
        setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
        ui = std::make_unique<forms::TestBackend>();
        auto server = textserver::TextoraCls::create();
        com::Args a{{com::Value(base::Variant(false)), false}};
        server->invoke(textserver::slotId("UseDocTemplate", textserver::SlotKind::Let), com::InvokeKind::PropertyLet, a);
        f = &textserver::Editor();
        textserver::TextoraAllgem().setTempPfad(tmp.path() + "/");
        text = document();
        plain = tmp / "dokument.txt";
        std::ofstream(plain, std::ios::binary) << text;
        peer = "hunspell -d de_AT -l '" + plain + "' > '" + (tmp / "fehler.txt") + "'";
    }
    ~Umgebung()
    {
        textserver::Module().ShowSaveChangesMsg = false;
        forms::Unload(*f);
        textserver::Module().ServerObject.reset();
    }
};

Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

void BM_Editor(benchmark::State& state)
{
    Umgebung& u = umgebung();
    for (auto _ : state) {
        state.PauseTiming();
        u.f->TXTextControl.setText(u.text);
        u.ui->answerMsgBox(forms::vbOK, "abgeschlossen");
        state.ResumeTiming();
        u.f->DocCheckSpelling();
    }
    state.counters["work_words"] = woerter(u.f->TXTextControl.text());
}

void BM_Hunspell(benchmark::State& state)
{
    Umgebung& u = umgebung();
    for (auto _ : state)
        if (std::system(u.peer.c_str()) != 0) {
            state.SkipWithError("hunspell failed (is the package hunspell installed?)");
            return;
        }
    // Every word known: hunspell lists none.
    std::ifstream misses(u.tmp / "fehler.txt");
    std::string miss;
    if (std::getline(misses, miss))
        state.SkipWithError(("hunspell does not know " + miss).c_str());
    std::ifstream in(u.plain, std::ios::binary);
    state.counters["work_words"] = woerter(std::string(std::istreambuf_iterator<char>(in), {}));
}

BENCHMARK(BM_Editor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Hunspell)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
