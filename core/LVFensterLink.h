// The two bill-of-quantities windows as the start module opens them: the
// position search (LVSucheFrm) and the explorer tree (LVBaumFrm), each
// through the properties it offers. The windows' own module registers its
// makers at start-up; until one is registered, the start module's
// ShowLVSuche and ShowLVBaum act as cancelled.
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace core {

// LVSucheFrm. It stays loaded between searches, so its maker gives the
// one loaded window.
class LVSucheFenster {
public:
    virtual ~LVSucheFenster() = default;
    virtual void setPProjName(const std::string& v) = 0;
    virtual void setPReg(std::int16_t v) = 0;
    virtual void setPOpMode(std::int16_t v) = 0;
    virtual void setPShowBDPtr(const base::Variant& v) = 0;
    virtual std::int32_t pCurrLVSaNr() const = 0;
    virtual void setPCurrLVSaNr(std::int32_t v) = 0;
    virtual std::string pPosNr() const = 0;
    virtual void setPPosNr(const std::string& v) = 0;
    virtual bool pOk() const = 0;
    // Shows the window modally; returns when it hides.
    virtual void ShowModal() = 0;
};

// LVBaumFrm, loaded for one showing and unloaded afterwards.
class LVBaumFenster {
public:
    virtual ~LVBaumFenster() = default;
    virtual std::string AktPosNrStr() const = 0;
    virtual void setAktPosNrStr(const std::string& v) = 0;
    virtual std::int32_t AktSatzNr() const = 0;
    virtual void setAktSatzNr(std::int32_t v) = 0;
    virtual void setGanzesLV(const base::Variant& v) = 0;
    virtual void setAktuellesProjekt(const base::Variant& v) = 0;
    virtual bool WeiterMitOK() const = 0;
    virtual void ShowModal() = 0;
    virtual void Unload() = 0;
};

struct LVFensterMacher {
    // The loaded position search (loaded on the first call); nullptr none.
    std::function<LVSucheFenster*()> suche;
    // A newly loaded explorer tree; nullptr none.
    std::function<std::unique_ptr<LVBaumFenster>()> baum;
};

// The registered makers; empty ones when nothing is registered.
const LVFensterMacher& lvFensterMacher();
void setLVFensterMacher(LVFensterMacher macher);

} // namespace core
