// One mail of a serial e-mail run through the chosen engine: 0 the
// integrated SMTP engine, 2 the messaging session of the default profile
// (BIB_CDO: logged on from BeginSend to EndSend, each mail through the
// profile's mail server), any other value the user's mail program, which only gets
// a compose window per recipient. A compose window is no sent mail: its
// success is reported as handed over, never as sent.
//
// The engine lives from BeginSend to EndSend; Senden outside that span
// with engine 0 starts one for the mail.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace mail {
class SmtpEngine;
}

// The log-on data and addresses of a run.
struct ADRMailZugang {
    std::string SmtpServer;   // as typed
    std::string SenderEmail;
    std::string SenderName;   // shown before the address in From (SMTP)
    bool Authentication = false;
    int AuthMode = 0;         // 0 SMTP log-on, 1 POP before SMTP
    std::string SmtpUser;
    std::string SmtpPassword;
    std::string Pop3Server;
    std::string PopUser;
    std::string PopPassword;
    std::string CaFile;       // trusted certificates instead of the system store; empty: the system store
};

struct ADRMailErgebnis {
    int Status = 0;           // 1 sent or handed over, else failed
    bool Uebergeben = false;  // status 1 of the mail program: a compose window opened, nothing sent yet
    std::string ErrorText;    // why it failed (empty with status 1)
};

class ADRMailVersand {
public:
    explicit ADRMailVersand(ADRMailZugang zugang);
    ~ADRMailVersand();
    ADRMailVersand(const ADRMailVersand&) = delete;
    ADRMailVersand& operator=(const ADRMailVersand&) = delete;

    void BeginSend(int engine);
    void EndSend(int engine);
    // MailFormat 2 marks the body as HTML for the SMTP engine; the other
    // engines take the body as it is. names go to the mail program and the
    // messaging session.
    ADRMailErgebnis Senden(int engine, const std::string& Alias, const std::string& Address,
                           const std::string& Subject, const std::string& Body, int MailFormat,
                           const std::vector<std::string>& AttachmentPaths,
                           const std::vector<std::string>& AttachmentNames);

    // The text of a result code of the mail program; the code itself when
    // it has none.
    static std::string GetSendMailErrorText(int code);

private:
    ADRMailErgebnis SendViaSmtpEngine(const std::string& Address, const std::string& Subject,
                                      const std::string& Body, int MailFormat,
                                      const std::vector<std::string>& AttachmentPaths);
    ADRMailErgebnis SendViaCDO(const std::string& Alias, const std::string& Address, const std::string& Subject,
                               const std::string& Body, const std::vector<std::string>& AttachmentPaths,
                               const std::vector<std::string>& AttachmentNames);
    ADRMailErgebnis SendViaDefaultMailProgram(const std::string& Alias, const std::string& Address,
                                              const std::string& Subject, const std::string& Body,
                                              const std::vector<std::string>& AttachmentPaths,
                                              const std::vector<std::string>& AttachmentNames);

    ADRMailZugang m_Zugang;
    std::unique_ptr<mail::SmtpEngine> m_pSmtpEngine;
    std::string m_SmtpErrorText;  // text of the engine's last Error event of the current mail
};
