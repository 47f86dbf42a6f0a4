// One libcurl easy handle per mail: connect, TLS, log-on, MAIL, RCPT, DATA,
// QUIT. The message is built in memory before connecting, so a mail that
// cannot be built never reaches the server.
#include "platform/mail/SmtpEngine.h"

#include "platform/mail/Mime.h"

#include "platform/http/Curl_p.h"

#include <time.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>

namespace mail {

namespace {


// Line breaks are not trimmed, so parseServer still sees them in a host and refuses it. Text of
// nothing but blanks and tabs becomes empty.
std::string trimmed(const std::string& text)
{
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const size_t e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

// Changes ASCII letters only and does not depend on the locale.
std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// What parseServer makes of a typed address. The scheme in url already tells libcurl whether TLS
// starts with the connection or may follow later.
struct Server {
    std::string url;  // scheme://host:port
    bool implicitTls = false;
};

// "host", "host:port", "[v6]:port" or "<scheme>://host[:port][/]". Only
// host characters pass, so the typed text cannot add a path, a user or
// options to the address handed to libcurl.
std::optional<Server> parseServer(const std::string& typed, const char* plain, const char* tls, long plainPort,
                                  long tlsPort)
{
    std::string text = trimmed(typed);
    Server server;
    bool tlsScheme = false;
    const size_t sep = text.find("://");
    if (sep != std::string::npos) {
        const std::string scheme = lower(text.substr(0, sep));
        if (scheme == tls)
            tlsScheme = true;
        else if (scheme != plain)
            return std::nullopt;
        text = text.substr(sep + 3);
        // One closing slash is dropped; a second one fails the character check of the host.
        if (!text.empty() && text.back() == '/')
            text.pop_back();
    }
    std::string host;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        // The brackets stay part of the host because a URL needs them around an IPv6 address.
        // Behind them only a colon and a port may follow.
        host = text.substr(0, close + 1);
        const std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            port = rest.substr(1);
        }
        // Looks between the brackets only. Hex digits, colons and dots also cover an IPv6 address
        // with an IPv4 tail; a zone after "%" is refused.
        for (size_t i = 1; i + 1 < host.size(); ++i) {
            const char c = host[i];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'))
                return std::nullopt;
        }
        // "[]" has two characters and no address in it.
        if (host.size() < 3)
            return std::nullopt;
    } else {
        const size_t colon = text.find(':');
        // Without a colon the whole text is the host. An IPv6 address without brackets is cut at
        // its first colon and refused: "::1" leaves an empty host, "fe80::1" the port ":1".
        host = text.substr(0, colon);
        if (colon != std::string::npos)
            port = text.substr(colon + 1);
        if (host.empty())
            return std::nullopt;
        for (const char c : host)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
                  c == '_'))
                return std::nullopt;
    }
    long portNumber = tlsScheme ? tlsPort : plainPort;
    if (!port.empty() || (sep == std::string::npos && text.find(':') != std::string::npos && port.empty())) {
        // Five digits make 99999 at most, so the sum below cannot overflow before its range is
        // tested.
        if (port.empty() || port.size() > 5)
            return std::nullopt;
        portNumber = 0;
        for (const char c : port) {
            if (c < '0' || c > '9')
                return std::nullopt;
            portNumber = portNumber * 10 + (c - '0');
        }
        if (portNumber < 1 || portNumber > 65535)
            return std::nullopt;
    }
    server.implicitTls = tlsScheme || portNumber == tlsPort;
    server.url = std::string(server.implicitTls ? tls : plain) + "://" + host + ":" + std::to_string(portNumber) + "/";
    return server;
}

// 7 becomes "07". Meant for 0 to 99; of a larger number only the last two digits remain.
std::string twoDigits(int n)
{
    return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// RFC 5322 date in UTC, written without the C library's locale.
std::string mailDate()
{
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t now = ::time(nullptr);
    struct tm t {};
    ::gmtime_r(&now, &t);
    // tm_wday counts from Sunday and tm_mon from January, both from 0, so the order of the two
    // tables must not change. tm_year counts from 1900.
    return std::string(days[t.tm_wday]) + ", " + std::to_string(t.tm_mday) + " " + months[t.tm_mon] + " " +
           std::to_string(t.tm_year + 1900) + " " + twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" +
           twoDigits(t.tm_sec) + " +0000";
}

// Gives two digits for each byte, so 16 bytes become 32 characters. send uses it to make message
// IDs and boundaries differ from mail to mail.
std::string randomHex(int bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device device;
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        // random_device yields more than eight bits; the mask keeps both indexes below 16.
        const unsigned v = device() & 0xff;
        out += hex[v >> 4];
        out += hex[v & 15];
    }
    return out;
}

// Cuts at either kind of slash, so the recipient sees the file's name but not the sender's
// folders. A path without a slash is returned whole.
std::string fileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The reading position in the message while libcurl fetches it. It points to the text without
// owning it, so the message must outlive the transfer.
struct Upload {
    const std::string* bytes = nullptr;
    size_t sent = 0;
};

// libcurl calls this again and again for the next piece. With 100 bytes left and a buffer of 64 it
// hands out 64, then 36, then 0, and the 0 tells libcurl that the message is complete.
size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const size_t n = std::min(size * count, up->bytes->size() - up->sent);
    std::copy_n(up->bytes->data() + up->sent, n, buffer);
    up->sent += n;
    return n;
}

// Must report the full size as taken, since a smaller number makes libcurl abort with a write
// error.
size_t onDiscard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// What became of one transfer.
struct Outcome {
    CURLcode code = CURLE_OK;
    std::string error;       // libcurl's description of a failure
    bool connected = false;  // the connection to the server was made
};

// rfind from position 0 can match at the start only, so the rest of the text is not searched.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The server's last line before the client's QUIT, kept from libcurl's
// trace of the conversation: printable characters only, at most 200.
struct Gespraech {
    std::string last;
    bool quit = false;
};

int onTrace(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* g = static_cast<Gespraech*>(user);
    // data has no terminating zero, hence the test of size first. After QUIT the server only says
    // goodbye, and that line must not replace the answer that explains a failure.
    if (type == CURLINFO_HEADER_OUT && size >= 4 && std::string_view(data, 4) == "QUIT")
        g->quit = true;
    // Only lines from the server are kept. What the client sends, the log-on included, is not
    // stored.
    if (type != CURLINFO_HEADER_IN || g->quit)
        return 0;
    std::string line;
    // CR and LF drop out as control characters, so the kept text is a single line. Bytes from 0x80
    // up stay.
    for (size_t i = 0; i < size && line.size() < 200; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c != 0x7f)
            line += static_cast<char>(c);
    }
    if (!line.empty())
        g->last = line;
    return 0;
}

}  // namespace

// Holds the settings and does the work. Each transfer gets its own handle from openHandle, the
// caller adds its options, and finish runs and frees it. gespraech is shared by the transfers, so
// one engine can run only one at a time.
struct SmtpEngine::Impl {
    ErrorHandler onError;
    std::string smtpServer;
    std::string popServer;
    std::string user;
    std::string password;
    // 0: no log-on, 1: user name and password over SMTP, 2: log-on at the POP3 server before the
    // SMTP connection.
    int authMode = 0;
    std::string caFile;
    long timeoutSeconds = 30;
    std::string senderName;
    Gespraech gespraech;  // the server's last line in the current transfer

    // The options every connection shares: TLS checks, time-outs, quiet.
    CURL* openHandle(const std::string& url, char* errorBuffer)
    {
        CURL* curl = nullptr;
        try {
            curl = http::detail::curl().easy_init();
        } catch (const std::runtime_error&) {  // libcurl is not installed: as a failed start of the transfer
            return nullptr;
        }
        if (!curl)
            return nullptr;
        http::detail::curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
        // libcurl copies the URL but keeps this pointer, so the caller's buffer must live until
        // finish has freed the handle.
        http::detail::curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        // Limits the handle to mail protocols, whatever else the installed libcurl can do.
        http::detail::curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps,pop3,pop3s");
        // Keeps libcurl from using signals for its time-outs, which would affect the whole process
        // and its other threads.
        http::detail::curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        http::detail::curl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 demands that the certificate is made out for the host in the URL. This also holds when
        // TLS starts later through STARTTLS.
        http::detail::curl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.empty())
            http::detail::curl().easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        http::detail::curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
        // Together with the next option this gives up once less than one byte a second has moved
        // for timeoutSeconds. The transfer as a whole has no limit, so a large attachment on a
        // slow line may take longer.
        http::detail::curl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        http::detail::curl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
        // A server that never answers a command (or answers with lines that
        // are no reply) is given up after the same time.
        http::detail::curl().easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSeconds);
        // Starts each transfer with no last line. Otherwise an answer of the POP3 server could
        // turn up in a failure text about the SMTP server.
        gespraech = Gespraech();
        http::detail::curl().easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onTrace);
        http::detail::curl().easy_setopt(curl, CURLOPT_DEBUGDATA, &gespraech);
        // libcurl calls onTrace only while this is on.
        http::detail::curl().easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        http::detail::curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, onDiscard);
        http::detail::curl().easy_setopt(curl, CURLOPT_PROXY, "");  // mail goes straight to its server
        return curl;
    }

    // Runs the transfer and frees the handle in every case, so the caller must not touch curl
    // afterwards. Memory the handle points to, such as the recipient list and the upload, may be
    // released only after this returns.
    static Outcome finish(CURL* curl, const char* errorBuffer)
    {
        Outcome out;
        out.code = http::detail::curl().easy_perform(curl);
        // The buffer describes the particular failure, for example the refused command. When
        // libcurl left it untouched, the general text for the code takes its place.
        if (out.code != CURLE_OK)
            out.error = errorBuffer[0] ? errorBuffer : http::detail::curl().easy_strerror(out.code);
        // Stays 0 when no connection was made. It has to be read before the cleanup, which
        // discards the handle's figures.
        curl_off_t connected = 0;
        http::detail::curl().easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
        out.connected = connected > 0;
        http::detail::curl().easy_cleanup(curl);
        return out;
    }

    // The server's last line for a failure text, when it said anything.
    std::string answered() const
    {
        return gespraech.last.empty() ? std::string()
                                      : "; die letzte Antwort des Servers war \"" + gespraech.last + "\"";
    }

    // Hands the text to the error handler, if one is set, and returns 0, so that send can report
    // and leave in one statement.
    int fail(const std::string& text) const
    {
        if (onError)
            onError(text);
        return 0;
    }

    // The log-on of POP before SMTP, over TLS only. Empty when it worked,
    // else the reason.
    std::optional<std::string> popLogOn()
    {
        const auto server = parseServer(popServer, "pop3", "pop3s", 110, 995);
        if (!server)
            return "Die Adresse des POP3-Servers ist ungültig: " + popServer;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        CURL* curl = openHandle(server->url, errorBuffer);
        if (!curl)
            return std::string("curl_easy_init");
        // Without TLS libcurl stops with CURLE_USE_SSL_FAILED before user name and password are
        // sent.
        http::detail::curl().easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        http::detail::curl().easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
        http::detail::curl().easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
        // The log-on itself is all that is wanted. NOOP replaces the listing of the mailbox that
        // libcurl would ask for, and NOBODY tells it that no further lines follow the reply.
        http::detail::curl().easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
        http::detail::curl().easy_setopt(curl, CURLOPT_NOBODY, 1L);
        const Outcome out = finish(curl, errorBuffer);
        switch (out.code) {
        case CURLE_OK:
            return std::nullopt;
        case CURLE_USE_SSL_FAILED:
            return "Der POP3-Server bietet kein TLS an; ohne TLS wird keine Anmeldung gesendet.";
        case CURLE_LOGIN_DENIED:
            return "Der POP3-Server hat die Anmeldung abgelehnt (" + out.error + ").";
        default:
            return "Die Anmeldung am POP3-Server ist fehlgeschlagen (" + out.error + ").";
        }
    }

    // Returns 1 when the mail was accepted, -1 when the server's address is invalid or it cannot
    // be reached, -2 for a bad or refused sender, -3 for a bad or refused recipient, and 0 for
    // other failures. Only the 0 comes with a text for the error handler.
    int send(const std::string& sender, const std::string& recipient, const std::string& subject,
             const std::string& body, int isHtml, const std::vector<std::string>& paths)
    {
        const auto server = parseServer(smtpServer, "smtp", "smtps", 25, 465);
        if (!server)
            return -1;
        // These checks must come before buildMessage, which puts both addresses into headers as
        // they are. They also guard the MAIL and RCPT commands below.
        if (!isPlainAddress(sender))
            return -2;
        if (!isPlainAddress(recipient))
            return -3;
        if (hasControlCharacters(subject))
            return fail("Der Betreff enthält Zeilenumbrüche oder Steuerzeichen; die E-Mail wurde nicht gesendet.");
        if (hasControlCharacters(senderName))
            return fail("Der Absendername enthält Zeilenumbrüche oder Steuerzeichen; die E-Mail wurde nicht gesendet.");
        MimeInput input;
        input.from = sender;
        input.fromName = trimmed(senderName);
        input.to = recipient;
        input.subject = subject;
        input.body = body;
        // Only 1 means HTML; other values, negative ones included, send plain text.
        input.html = isHtml == 1;
        for (const std::string& path : paths) {
            std::ifstream file(path, std::ios::binary);
            if (!file)
                return fail("Die Anlage \"" + path + "\" kann nicht gelesen werden.");
            Attachment a;
            a.name = fileName(path);
            // Reads the raw bytes, so blanks and line breaks in the file are not skipped.
            a.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            if (file.bad())
                return fail("Die Anlage \"" + path + "\" kann nicht gelesen werden.");
            input.attachments.push_back(std::move(a));
        }
        input.date = mailDate();
        // isPlainAddress has made sure of a single "@" with text behind it, so the domain is not
        // empty.
        const std::string domain = sender.substr(sender.find('@') + 1);
        input.messageId = randomHex(16) + "@" + domain;
        // 12 bytes give 24 digits, 27 characters with the frame, well below the 70 that MIME
        // allows for a boundary.
        input.boundary = "=_" + randomHex(12) + "_";
        const std::string message = buildMessage(input);

        // Comes after the message is built, so an unreadable attachment ends the call before any
        // connection. The log-on must succeed before the SMTP connection opens, since that one
        // sends no user name in this mode.
        if (authMode == 2) {
            if (const auto failure = popLogOn())
                return fail(*failure);
        }

        char errorBuffer[CURL_ERROR_SIZE] = {};
        CURL* curl = openHandle(server->url, errorBuffer);
        if (!curl)
            return fail("curl_easy_init");
        // A log-on needs TLS; without one STARTTLS is still used when offered.
        http::detail::curl().easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(authMode == 1 ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        if (authMode == 1) {
            http::detail::curl().easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
            http::detail::curl().easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
        }
        const std::string from = "<" + sender + ">";
        http::detail::curl().easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
        // libcurl keeps the pointer to this list and does not copy it, so it is freed only after
        // finish.
        curl_slist* rcpt = http::detail::curl().slist_append(nullptr, ("<" + recipient + ">").c_str());
        http::detail::curl().easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        Upload upload{&message, 0};
        // Makes libcurl send the message with DATA, taking the text from onRead. libcurl itself
        // adds the closing line with the dot.
        http::detail::curl().easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        http::detail::curl().easy_setopt(curl, CURLOPT_READFUNCTION, onRead);
        http::detail::curl().easy_setopt(curl, CURLOPT_READDATA, &upload);
        // With the size known, libcurl can announce it in MAIL to servers that support this, and a
        // mail that is too large can be refused before its data goes out.
        http::detail::curl().easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
        const Outcome out = finish(curl, errorBuffer);
        http::detail::curl().slist_free_all(rcpt);
        switch (out.code) {
        case CURLE_OK:
            return 1;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return -1;
        // The same code covers two cases: no connection in time counts as an unreachable server,
        // -1, while a server that fell silent later gets a text with its last answer.
        case CURLE_OPERATION_TIMEDOUT:
            if (!out.connected)
                return -1;
            // Reached, but it stopped answering: said so, with what it said.
            return fail("Der SMTP-Server hat nicht innerhalb von " + std::to_string(timeoutSeconds) +
                        " Sekunden geantwortet" + answered() + "; die E-Mail wurde nicht gesendet.");
        case CURLE_USE_SSL_FAILED:
            return fail("Der SMTP-Server bietet kein STARTTLS an; ohne TLS wird keine Anmeldung gesendet.");
        case CURLE_LOGIN_DENIED:
            return fail("Der SMTP-Server hat die Anmeldung abgelehnt (" + out.error + ").");
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
            return fail("Die TLS-Verbindung zum SMTP-Server ist fehlgeschlagen (" + out.error + ").");
        default:
            break;
        }
        // libcurl names the refused command at the start of its text.
        if (startsWith(out.error, "MAIL failed"))
            return -2;
        // A recipient refused by the server gives the same result as one refused by
        // isPlainAddress.
        if (startsWith(out.error, "RCPT failed"))
            return -3;
        return fail("Die E-Mail wurde nicht gesendet (" + out.error + ")" + answered() + ".");
    }

    // Tests the typed address without changing the stored server. It connects, uses TLS if
    // offered, and sends NOOP in place of a mail. No log-on takes place, so true says nothing
    // about user name or password. A certificate that fails the check gives false.
    bool checkServer(const std::string& typed)
    {
        const auto server = parseServer(typed, "smtp", "smtps", 25, 465);
        if (!server)
            return false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        CURL* curl = openHandle(server->url, errorBuffer);
        if (!curl)
            return false;
        http::detail::curl().easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        http::detail::curl().easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
        return finish(curl, errorBuffer).code == CURLE_OK;
    }
};

SmtpEngine::SmtpEngine() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because deleting it needs the full type.
SmtpEngine::~SmtpEngine() = default;

void SmtpEngine::setErrorHandler(ErrorHandler handler)
{
    impl_->onError = std::move(handler);
}
void SmtpEngine::setSmtpServer(const std::string& server)
{
    impl_->smtpServer = server;
}
void SmtpEngine::setPopServer(const std::string& server)
{
    impl_->popServer = server;
}
void SmtpEngine::setUserName(const std::string& user)
{
    impl_->user = user;
}
void SmtpEngine::setPassword(const std::string& password)
{
    impl_->password = password;
}
void SmtpEngine::setAuthenticationMode(int mode)
{
    // Any mode other than 1 or 2 becomes 0, so send has to handle these three values only.
    impl_->authMode = (mode == 1 || mode == 2) ? mode : 0;
}
void SmtpEngine::setCaFile(const std::string& path)
{
    impl_->caFile = path;
}
void SmtpEngine::setTimeoutSeconds(long seconds)
{
    // Zero would not mean "no wait" to libcurl but its own default or no limit, so zero and
    // negative values fall back to 30. The new value applies from the next handle on.
    impl_->timeoutSeconds = seconds > 0 ? seconds : 30;
}
void SmtpEngine::setSenderName(const std::string& name)
{
    impl_->senderName = name;
}

// Uses the settings as they are at the time of the call, so the setters must come first. Blocks
// until the transfer has ended.
int SmtpEngine::Send(const std::string& sender, const std::string& recipient, const std::string& subject,
                     const std::string& body, int isHtml, const std::vector<std::string>& attachmentPaths)
{
    return impl_->send(sender, recipient, subject, body, isHtml, attachmentPaths);
}

// Needs no stored server or user, but the CA file and the time-out set before apply here too.
bool SmtpEngine::CheckServer(const std::string& server)
{
    return impl_->checkServer(server);
}

}  // namespace mail
