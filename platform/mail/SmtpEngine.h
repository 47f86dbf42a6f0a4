// Sends mails to the user's SMTP server, one connection per mail, on
// libcurl. The server is "host", "host:port" or an "smtp://" or "smtps://"
// address; smtps (and port 465) speaks TLS from the start, otherwise the
// connection switches to TLS by STARTTLS when the server offers it.
// Certificates are always checked, against the system's store or against
// the bundle named by setCaFile. A log-on (SMTP authentication or POP
// before SMTP) goes only over TLS: a server that offers no TLS gets no
// user name and no password. Without a log-on a plain relay works.
//
// Send's status: 1 sent; 0 failed, the reason given to the error handler
// just before Send returns; -1 the SMTP server cannot be reached (or its
// address is unusable); -2 the sender address is unusable or refused; -3
// the recipient address is unusable or refused.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mail {

class SmtpEngine {
public:
    // Receives the text of a failure whose status is 0.
    using ErrorHandler = std::function<void(const std::string& text)>;

    SmtpEngine();
    ~SmtpEngine();
    SmtpEngine(const SmtpEngine&) = delete;
    SmtpEngine& operator=(const SmtpEngine&) = delete;

    void setErrorHandler(ErrorHandler handler);

    void setSmtpServer(const std::string& server);
    // POP server for POP before SMTP: "host", "host:port", "pop3://" or
    // "pop3s://" (port 995 is TLS from the start, else STLS).
    void setPopServer(const std::string& server);
    void setUserName(const std::string& user);
    void setPassword(const std::string& password);
    // 0 no log-on, 1 SMTP log-on, 2 POP before SMTP; others count as 0.
    void setAuthenticationMode(int mode);
    // A PEM bundle trusted instead of the system store; empty: the system
    // store. Checks stay on either way.
    void setCaFile(const std::string& path);
    // Seconds for building the connection; a transfer that stalls for
    // this long, or a server that does not answer a command within it,
    // fails as well (status 0 once connected, with the server's last
    // answer in the text).
    void setTimeoutSeconds(long seconds);
    // The sender's name shown before the address in From; empty: the
    // address alone. A name with control characters fails the mail.
    void setSenderName(const std::string& name);

    // One mail from sender to recipient. isHtml 1 marks body as HTML, any
    // other value as plain text. Each attachment is read whole and goes
    // under the file part of its path; one that cannot be read fails the
    // mail (status 0). Subject and addresses with line breaks or other
    // control characters are refused, never written into the headers.
    int Send(const std::string& sender, const std::string& recipient, const std::string& subject,
             const std::string& body, int isHtml, const std::vector<std::string>& attachmentPaths);

    // True when server answers as an SMTP server (greeting, EHLO, TLS when
    // offered, NOOP). No log-on is tried.
    bool CheckServer(const std::string& server);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mail
