// The send log on the print server: portrait pages with the standard header
// "Standard_02" and the standard footer, no legend area.
#include "address/ADRMailSendebericht.h"

#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "printing/DruckEinrichtung.h"
#include "printserver/PrevoraCls.h"

#include <filesystem>
#include <system_error>

// Builds the log as a print-server document held in m_ErrorLog, where null means that no log is
// open. BeginLog creates it, WriteLog adds lines, and FinishLog saves it and lets it go. ShowLog
// works from the saved file, so a run must have been finished before there is something to show.
// Quit is called on a document before its pointer is dropped.
ADRMailSendebericht::ADRMailSendebericht() = default;

ADRMailSendebericht::~ADRMailSendebericht()
{
    if (m_ErrorLog)
        m_ErrorLog->Quit();
}

std::string ADRMailSendebericht::LogPfad()
{
    return core::glTmpPf + "R2005_EMail_Sending_Log.log";
}

bool ADRMailSendebericht::Offen() const
{
    return m_ErrorLog != nullptr;
}

void ADRMailSendebericht::BeginLog()
{
    if (m_ErrorLog) {
        m_ErrorLog->Quit();
        m_ErrorLog.reset();
    }
    m_ErrorLog = prevora::PrevoraCls::create();
    std::string titel1 = lang::Sprache().ResS(27825);
    std::string titel2;
    std::string kopf = "Standard_02";
    std::string firma;
    std::string kopfText;
    std::string proj1;
    std::string proj2;
    printing::SetDruckKopf(*m_ErrorLog, titel1, titel2, kopf, firma, kopfText, proj1, proj2,
                           prevora::PP_STANDARD_FUSS);
    m_ErrorLog->setLegendenHöhe(0);
    // The document is built off screen; the user sees it only through ShowLog.
    prevora::PREVORA_PREVIEWMODE modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    m_ErrorLog->StartDoc(modus, 1, "", "H", prevora::TYPE_NORMAL);
}

void ADRMailSendebericht::WriteLog(const std::string& Text, bool NewLine, bool Bold, bool NewPage)
{
    if (!m_ErrorLog)
        return;
    if (NewPage)
        m_ErrorLog->NewPage(prevora::TYPE_NORMAL, false);
    // Bold applies to this one text; the font is set back below so that it does not carry over.
    m_ErrorLog->Font({}, {}, Bold);
    m_ErrorLog->text(0, Text, prevora::AUSRICHTUNG_links, NewLine, -1, prevora::TT_NONE, "");
    m_ErrorLog->Font({}, {}, false);
}

void ADRMailSendebericht::FinishLog()
{
    if (!m_ErrorLog)
        return;
    m_ErrorLog->EndDoc();
    std::error_code ec;
    // The old file goes before saving, so a failed save does not leave the previous run's log
    // looking like this one's.
    std::filesystem::remove(LogPfad(), ec);  // a missing file is no error
    m_ErrorLog->SaveDocument(LogPfad(), prevora::DOCTYPE_ZDD);
    m_ErrorLog->Quit();
    m_ErrorLog.reset();
}

void ADRMailSendebericht::ShowLog()
{
    if (!m_ErrorLog)
        m_ErrorLog = prevora::PrevoraCls::create();
    m_ErrorLog->LoadDocument(LogPfad(), false, lang::Sprache().ResS(27830), false);
    m_ErrorLog->Show(true);
    m_ErrorLog->Quit();
    m_ErrorLog.reset();
}
