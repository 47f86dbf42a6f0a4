// Drawing-objects file and plan days.
#include "plan/PlanDateien.h"

#include "controls/plantrel/Model.h"
#include "core/DB_SatzIO.h"
#include "core/EngineDialogs.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "platform/base/Error.h"
#include "platform/base/KeptBuffer.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileSystem.h"
#include "project/PSGKopf.h"
#include "project/SatzKanal.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace plan {

void DrawingObjectsGetPut(int16_t mode, const std::string& psgzDatei, plantrel::Model& bzp)
{
    namespace fs = std::filesystem;
    if (mode == 1) {
        std::error_code ec;
        if (!fs::exists(psgzDatei, ec))
            return;
        files::FileHandle f(psgzDatei, files::Access::Read, files::Disposition::OpenExisting);
        std::uint64_t size = f.length();
        if (size == 0)
            return;
        std::vector<std::uint8_t> puffer(std::size_t(size) + 1, 0);
        f.readAt(0, reinterpret_cast<char*>(puffer.data()), std::size_t(size));
        bzp.SetDrawingObjects(&puffer);  // a buffer the chart refuses leaves it as it was
        return;
    }
    if (mode != 2)
        return;
    int32_t n = bzp.GetDrawObjBufferSize();
    std::error_code ec;
    if (n <= 0) {
        fs::remove(psgzDatei, ec);  // no objects: no file (a missing one is fine)
        if (ec)
            base::raiseError(75, "Kill " + psgzDatei);
        return;
    }
    std::vector<std::uint8_t> puffer(std::size_t(n) + 1, 0);
    bzp.GetDrawingObjects(&puffer);
    puffer[std::size_t(n)] = 0;
    // Beside the old file, then over it: a failed save keeps the last one.
    files::writeFileReplacing(psgzDatei, puffer);
}

bool SaetzeInBloecken(int16_t kan, int32_t von, int32_t bis, int16_t laenge,
                      const std::function<bool(int32_t, std::span<char>)>& f, bool auffuellen)
{
    constexpr int32_t kBlock = 256;  // 64 KB, one buffer for the whole walk
    // The buffer stays for the next walk (an open walks the file more than
    // once); a walk started from inside another takes a buffer of its own.
    base::KeptBuffer<std::string, struct SatzblockPuffer> gehalten;
    std::string& block = *gehalten;
    for (int32_t erster = von; erster <= bis; erster += kBlock) {
        const int32_t anzahl = std::min(kBlock, bis - erster + 1);
        core::DB_GetSaetze(kan, erster, anzahl, laenge, block);
        if (auffuellen && block.size() < std::size_t(anzahl) * std::size_t(laenge))
            block.resize(std::size_t(anzahl) * std::size_t(laenge), '\0');
        if (block.size() != std::size_t(anzahl) * std::size_t(laenge))
            base::raiseError(5, "Sätze " + std::to_string(erster) + " bis " + std::to_string(erster + anzahl - 1));
        for (int32_t i = 0; i < anzahl; ++i)
            if (!f(erster + i, std::span<char>(block.data() + std::size_t(i) * std::size_t(laenge), std::size_t(laenge))))
                return false;
    }
    return true;
}

SatzBereich::SatzBereich(int16_t kan, int32_t von, int32_t bis, int16_t laenge)
    : kan_(kan), von_(von), bis_(bis), laenge_(laenge)
{
}

bool SatzBereich::fuerJeden(const std::function<bool(int32_t, std::span<char>)>& f)
{
    const std::size_t anzahl = bis_ >= von_ ? std::size_t(bis_ - von_ + 1) : 0;
    const std::size_t L = laenge_ > 0 ? std::size_t(laenge_) : 0;
    if (anzahl * L > kGehaltenBis)
        return SaetzeInBloecken(kan_, von_, bis_, laenge_, f);
    std::string& saetze = *puffer_;
    if (!gelesen_) {
        core::DB_GetSaetze(kan_, von_, int32_t(anzahl), laenge_, saetze);
        if (saetze.size() != anzahl * L)
            base::raiseError(5, "Sätze " + std::to_string(von_) + " bis " + std::to_string(bis_));
        gelesen_ = true;
    }
    for (std::size_t i = 0; i < anzahl; ++i)
        if (!f(von_ + int32_t(i), std::span<char>(saetze.data() + i * L, L)))
            return false;
    return true;
}

void InitPlanBeginnEnde(int16_t psgKan, int32_t psgInd, int32_t& planBeginn, int32_t& planEnde)
{
    const project::PSGKopfSatz kopf(psgKan, project::PSGKopf::PlanBeginn.satz);
    planBeginn = kopf.Long(project::PSGKopf::PlanBeginn);
    planEnde = kopf.Long(project::PSGKopf::PlanEnde);
    // An end before the start counts as unset, like a missing day.
    if (planBeginn >= 1 && planEnde >= 1 && planEnde >= planBeginn)
        return;
    int32_t m = 99999999;
    double e = 0;
    SaetzeInBloecken(psgKan, project::PSGErsterSatz, psgInd, int16_t(core::PSGSatzLaenge), [&](int32_t, std::span<char> s) {
        std::span<const char> satz(s.data(), s.size());
        if (core::SF_GetI16(satz, 10) == 3)
            return true;  // common protective installations lie outside the plan's range
        int32_t beginn = core::SF_GetI32(satz, 87);
        if (beginn <= 0)
            return true;  // a duration without a start says nothing about the end
        double dauer = core::SF_GetF64(satz, 91);
        if (!std::isfinite(dauer))
            dauer = 0;
        if (beginn < m)
            m = beginn;
        double ende = double(beginn) + dauer;
        if (ende > e)
            e = std::nearbyint(ende);
        return true;
    }, true);
    planBeginn = m == 99999999 ? core::Engine_Today() : m;
    planEnde = e >= 1 && e <= 2147483647.0 ? int32_t(e) : planBeginn + 365;
}

} // namespace plan
