// Spell check of a 200-page German document: the editor's check (the
// general routines in RTF mode: the control's RTF written, every word
// looked up, the file loaded back) against `hunspell -d de_AT -l` on the
// same text as a plain file, each with its dictionary load, in the same
// run. Prints the medians of five runs and their ratio.
#include "lang/YQ4AllgemCls.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/TestBackend.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraSlots.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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

} // namespace

int main()
{
    base::test::TempFolder tmp{"textora-spell-bench"};
    setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
    forms::TestBackend ui;
    auto server = textserver::TextoraCls::create();
    com::Args a{{com::Value(base::Variant(false)), false}};
    server->invoke(textserver::slotId("UseDocTemplate", textserver::SlotKind::Let), com::InvokeKind::PropertyLet, a);
    textserver::TextoraFrm& f = textserver::Editor();
    textserver::TextoraAllgem().setTempPfad(tmp.path() + "/");
    const std::string text = document();
    const std::string plain = tmp / "dokument.txt";
    std::ofstream(plain, std::ios::binary) << text;
    const std::string peer = "hunspell -d de_AT -l '" + plain + "' > '" + (tmp / "fehler.txt") + "'";

    std::vector<double> editor, hunspell;
    for (int run = 0; run < 5; ++run) {
        f.TXTextControl.setText(text);
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        const auto t0 = Clock::now();
        f.DocCheckSpelling();
        editor.push_back(ms(Clock::now() - t0));
        if (f.TXTextControl.text() != text) {
            std::fprintf(stderr, "the check changed the text\n");
            return 1;
        }
        const auto t1 = Clock::now();
        if (std::system(peer.c_str()) != 0) {
            std::fprintf(stderr, "hunspell failed (is the package hunspell installed?)\n");
            return 1;
        }
        hunspell.push_back(ms(Clock::now() - t1));
        std::ifstream misses(tmp / "fehler.txt");
        std::string miss;
        if (std::getline(misses, miss)) {
            std::fprintf(stderr, "hunspell does not know \"%s\"\n", miss.c_str());
            return 1;
        }
    }
    const double e = median(editor), h = median(hunspell);
    std::printf("words %zu\neditor %.1f ms\nhunspell %.1f ms\nratio %.2f\n",
                static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ') + 10000), e, h, e / h);
    textserver::Module().ShowSaveChangesMsg = false;
    forms::Unload(f);
    textserver::Module().ServerObject.reset();
    return 0;
}
