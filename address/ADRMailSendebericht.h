// The send log of a serial e-mail run: a print-server document built
// without being shown, saved at the end of the run as
// glTmpPf + "R2005_EMail_Sending_Log.log" (the print server's own format),
// replacing the previous run's log, and shown from that file on request.
// Between runs no document is open; writing then does nothing.
#pragma once

#include <memory>
#include <string>

namespace prevora {
class PrevoraCls;
}

class ADRMailSendebericht {
public:
    ADRMailSendebericht();
    ~ADRMailSendebericht();
    ADRMailSendebericht(const ADRMailSendebericht&) = delete;
    ADRMailSendebericht& operator=(const ADRMailSendebericht&) = delete;

    // Starts a new log; an unfinished one is thrown away unsaved.
    void BeginLog();
    // One line at the left edge; NewPage breaks the page first. Nothing
    // happens while no log is open.
    void WriteLog(const std::string& Text, bool NewLine, bool Bold, bool NewPage);
    // Ends the log and saves it over the previous one; nothing while no
    // log is open.
    void FinishLog();
    // Shows the saved log in the preview, modally.
    void ShowLog();

    // True while a log is being written.
    bool Offen() const;
    // The log file's path.
    static std::string LogPfad();

private:
    std::shared_ptr<prevora::PrevoraCls> m_ErrorLog;
};
