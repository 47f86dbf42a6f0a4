// The send engines of a serial e-mail run.
#include "address/ADRMailVersand.h"

#include "address/BIB_CDO.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "native/utilor/Utilor.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/mail/SmtpEngine.h"

namespace {

// Sends single mails through one of three ways: engine 0 is the SMTP engine, 2 the CDO session,
// and any other number the default mail program. BeginSend and EndSend enclose a run and need the
// same engine number; Senden picks the way and turns its outcome into an ADRMailErgebnis. During
// an SMTP run the engine lives in m_pSmtpEngine, and its error handler leaves the reason in
// m_SmtpErrorText, where the send method picks it up. Server and log-on data come from m_Zugang,
// handed over at construction.
std::string text(std::int32_t number, const std::string& value)
{
    return lang::YQ4AllgemCls::S_ErsetzeMehrfach(lang::Sprache().ResS(number),
                                                 std::vector<base::Variant>{base::Variant(value)});
}

// A SAFEARRAY of ANSI strings for the mail program, destroyed with it.
class Strings {
public:
    // Puts the ANSI bytes into each BSTR unconverted, with the length counted in bytes: a name of
    // 5 ANSI characters takes 5 bytes, not 10. The array stays locked between access and unaccess,
    // and a locked array cannot be destroyed, so the unaccess call must not be skipped.
    explicit Strings(const std::vector<std::string>& items)
    {
        a_ = SafeArrayCreateVector(VT_BSTR, 0, static_cast<uint32_t>(items.size()));
        void* data = nullptr;
        SafeArrayAccessData(a_, &data);
        auto* b = static_cast<BSTR*>(data);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string ansi = base::toAnsi(items[i]);
            b[i] = SysAllocStringByteLen(ansi.data(), static_cast<uint32_t>(ansi.size()));
        }
        SafeArrayUnaccessData(a_);
    }
    // Destroying a VT_BSTR array also frees the strings in it, so they must not be freed one by
    // one.
    ~Strings() { SafeArrayDestroy(a_); }
    Strings(const Strings&) = delete;
    Strings& operator=(const Strings&) = delete;
    SAFEARRAY** get() { return &a_; }

private:
    SAFEARRAY* a_ = nullptr;
};

// The attachment list as the session takes it: no array without files.
base::Variant Liste(const std::vector<std::string>& items)
{
    if (items.empty())
        return base::Variant();
    std::vector<base::Variant> v(items.begin(), items.end());
    return base::Variant::arrayOf(std::move(v));
}

}  // namespace

ADRMailVersand::ADRMailVersand(ADRMailZugang zugang) : m_Zugang(std::move(zugang)) {}
ADRMailVersand::~ADRMailVersand() = default;

// Prepares a run. The default mail program needs no preparation, so numbers other than 0 and 2 do
// nothing here.
void ADRMailVersand::BeginSend(int engine)
{
    if (engine == 2) {
        // Its outcome is not tested: a failed log-on shows as failed mails.
        address::CDO_LogOn(address::CDO_GetDefaultProfile());
        return;
    }
    if (engine != 0)
        return;
    m_pSmtpEngine = std::make_unique<mail::SmtpEngine>();
    // The handler writes into this object through this. The engine is owned by the same object, so
    // it does not outlive the target.
    m_pSmtpEngine->setErrorHandler([this](const std::string& t) { m_SmtpErrorText = t; });
    m_pSmtpEngine->setCaFile(m_Zugang.CaFile);
    // The name the run asked for stands before the address in From.
    m_pSmtpEngine->setSenderName(m_Zugang.SenderName);
}

void ADRMailVersand::EndSend(int engine)
{
    if (engine == 0)
        m_pSmtpEngine.reset();
    else if (engine == 2)
        address::CDO_LogOff();
}

ADRMailErgebnis ADRMailVersand::Senden(int engine, const std::string& Alias, const std::string& Address,
                                       const std::string& Subject, const std::string& Body, int MailFormat,
                                       const std::vector<std::string>& AttachmentPaths,
                                       const std::vector<std::string>& AttachmentNames)
{
    switch (engine) {
    case 0: {
        // A mail sent outside a run gets an engine of its own, which is dropped right after it.
        // Within a run the engine from BeginSend is used and must stay for the next mail, so
        // EndSend is called only for an own one.
        const bool eigene = !m_pSmtpEngine;
        if (eigene)
            BeginSend(0);
        ADRMailErgebnis r = SendViaSmtpEngine(Address, Subject, Body, MailFormat, AttachmentPaths);
        if (eigene)
            EndSend(0);
        return r;
    }
    case 2:
        return SendViaCDO(Alias, Address, Subject, Body, AttachmentPaths, AttachmentNames);
    default:
        return SendViaDefaultMailProgram(Alias, Address, Subject, Body, AttachmentPaths, AttachmentNames);
    }
}

ADRMailErgebnis ADRMailVersand::SendViaSmtpEngine(const std::string& Address, const std::string& Subject,
                                                  const std::string& Body, int MailFormat,
                                                  const std::vector<std::string>& AttachmentPaths)
{
    mail::SmtpEngine& e = *m_pSmtpEngine;
    e.setSmtpServer(m_Zugang.SmtpServer);
    // The engine serves several mails, so the mode is set back to no log-on first. Its numbers are
    // one above those in m_Zugang: AuthMode 0 becomes 1, log-on at the SMTP server, and AuthMode 1
    // becomes 2, log-on at the POP3 server.
    e.setAuthenticationMode(0);
    if (m_Zugang.Authentication) {
        if (m_Zugang.AuthMode == 0) {
            e.setAuthenticationMode(1);
            e.setUserName(m_Zugang.SmtpUser);
            e.setPassword(m_Zugang.SmtpPassword);
        } else if (m_Zugang.AuthMode == 1) {
            e.setAuthenticationMode(2);
            e.setUserName(m_Zugang.PopUser);
            e.setPassword(m_Zugang.PopPassword);
            e.setPopServer(m_Zugang.Pop3Server);
        }
    }
    // Each mail starts without a text, so a failure without an event never
    // reports the reason of an earlier mail.
    m_SmtpErrorText.clear();
    // Format 2 is passed on as 1, every other format as 0.
    const int status = e.Send(m_Zugang.SenderEmail, Address, Subject, Body, MailFormat == 2 ? 1 : 0, AttachmentPaths);
    // Status 0 takes its reason from the error handler, and the text is empty if no event came.
    // The negative codes handled here name the server, the sender or the recipient; an unlisted
    // status such as -9 is put into text 27850 as a number.
    switch (status) {
    case 1:
        return {1, false, ""};
    case 0:
        return {0, false, m_SmtpErrorText};
    case -1:
        return {0, false, text(27835, m_Zugang.SmtpServer)};
    case -2:
        return {0, false, text(27840, m_Zugang.SenderEmail)};
    case -3:
        return {0, false, text(27845, Address)};
    default:
        return {0, false, text(27850, std::to_string(status))};
    }
}

ADRMailErgebnis ADRMailVersand::SendViaDefaultMailProgram(const std::string& Alias, const std::string& Address,
                                                          const std::string& Subject, const std::string& Body,
                                                          const std::vector<std::string>& AttachmentPaths,
                                                          const std::vector<std::string>& AttachmentNames)
{
    // Both arrays and the converted strings below are locals, so they stay valid until SendMailEx
    // has returned.
    Strings paths(AttachmentPaths);
    Strings names(AttachmentNames);
    const std::string a = base::toAnsi(Alias), to = base::toAnsi(Address), s = base::toAnsi(Subject),
                      b = base::toAnsi(Body);
    const std::int32_t result = SendMailEx(a.c_str(), to.c_str(), s.c_str(), b.c_str(), paths.get(), names.get(), 7);
    // Only 1 counts as success. This is the only way of sending that sets the second field of the
    // result to true.
    if (result == 1)
        return {1, true, ""};
    return {0, false, GetSendMailErrorText(result)};
}

ADRMailErgebnis ADRMailVersand::SendViaCDO(const std::string& Alias, const std::string& Address,
                                           const std::string& Subject, const std::string& Body,
                                           const std::vector<std::string>& AttachmentPaths,
                                           const std::vector<std::string>& AttachmentNames)
{
    // The call tells only success or failure, so each failure gets the same general text.
    if (address::CDO_SendMail(address::gCDOSession.get(), Alias, Address, Subject, Body, Liste(AttachmentPaths),
                              Liste(AttachmentNames)))
        return {1, false, ""};
    return {0, false, lang::Sprache().ResS(27855)};
}

// Asks twice: the first call, with room for 255 bytes, also reports the length, and the second
// fills a buffer of that size plus one. A reported length of 400 gives 401 zero bytes. If the
// first call does not return 0, its buffer is used as it is.
std::string ADRMailVersand::GetSendMailErrorText(int code)
{
    std::string buffer(255, '\0');
    std::int32_t length = 255;
    if (GetSendMailErrorDescription(code, buffer.data(), &length) == 0 && length > 0) {
        buffer.assign(static_cast<std::size_t>(length) + 1, '\0');
        GetSendMailErrorDescription(code, buffer.data(), &length);
    }
    // Going through c_str cuts the text at the first zero byte, so the unused rest of the buffer
    // is left out.
    const std::string t = base::Trim(base::fromAnsi(std::string(buffer.c_str())));
    // Without a description the code itself is shown, so a failure never comes back with an empty
    // text.
    return t.empty() ? std::to_string(code) : t;
}
