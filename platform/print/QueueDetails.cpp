// The scheduler's queues with their driver and state, for reports.
#include "platform/print/QueueDetails.h"

#include "platform/print/Cups_p.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace print {

namespace {

// Looks up one destination option; an option the destination lacks reads as "", so callers test
// for empty text and never see a null pointer.
std::string option(const cups_dest_t& d, const char* name)
{
    const char* v = detail::cups().cupsGetOption(name, d.num_options, d.options);
    return v ? v : "";
}

// Reads the leading decimal digits and stops at the first other character: "12ab" gives 12, while
// "" or "-1" gives 0. Unsigned arithmetic makes an oversized number wrap round.
std::uint32_t unsignedNumber(const std::string& s)
{
    std::uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        v = v * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return v;
}

std::string hostOf(const std::string& uri)
{
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    // Only statuses below OK are errors. The ones above it are warnings, such as an unknown
    // scheme, and still leave a usable host. The buffer sizes passed along bound what is written.
    if (detail::cups().httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user, sizeof user, host, sizeof host,
                        &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
        return {};
    return host;
}

std::string trimmed(std::string s)
{
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    // For blank text both searches give npos, so a is tested before the length is computed. For "
    // ab " a is 1 and b is 2, which gives 2 characters.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

} // namespace

void ppdVersionKeywords(const std::string& ppdText, std::string& fileVersion, std::string& languageVersion)
{
    fileVersion.clear();
    languageVersion.clear();
    std::istringstream in(ppdText);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first colon only, so a value may itself contain colons. Lines without one
        // are passed over.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon);
        std::string value = trimmed(line.substr(colon + 1));
        // The length test keeps a lone quote, which is both front and back, from making size() - 2
        // wrap round.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The first non-empty value of each keyword wins; an empty one leaves the place open for a
        // later line.
        if (key == "*FileVersion" && fileVersion.empty())
            fileVersion = value;
        else if (key == "*LanguageVersion" && languageVersion.empty())
            languageVersion = value;
    }
}

std::vector<QueueDetails> queueDetails()
{
    std::vector<QueueDetails> list;
    // Declared before dests, which is built on it, and therefore destroyed after it.
    const detail::CupsConnection connection;
    const detail::CupsDestinations dests(connection);
    for (int i = 0; i < dests.count(); ++i) {
        const cups_dest_t& d = dests[i];
        QueueDetails q;
        q.name = d.name ? d.name : "";
        if (d.instance)
            q.name += std::string("/") + d.instance;
        q.isDefault = d.is_default != 0;
        q.printerType = unsignedNumber(option(d, "printer-type"));
        q.deviceUri = option(d, "device-uri");
        if (q.deviceUri.empty())
            q.deviceUri = option(d, "printer-uri-supported");
        // Only a remote queue gets a host, preferably from its printer URI and otherwise from the
        // device URI chosen above.
        if (q.printerType & CUPS_PRINTER_REMOTE)
            q.host = hostOf(option(d, "printer-uri-supported").empty() ? q.deviceUri
                                                                       : option(d, "printer-uri-supported"));
        q.makeAndModel = option(d, "printer-make-and-model");
        const std::string state = option(d, "printer-state");
        // A queue that reports no state counts as idle (3).
        q.state = state.empty() ? 3 : static_cast<int>(unsignedNumber(state));
        const std::string reasons = option(d, "printer-state-reasons");
        std::size_t start = 0;
        // Walks the comma-separated list: in "toner-low-warning,media-empty" the first comma is at
        // 17, so the next part starts at 18. The last part ends at the end of the text.
        while (start < reasons.size()) {
            std::size_t comma = reasons.find(',', start);
            if (comma == std::string::npos)
                comma = reasons.size();
            const std::string r = trimmed(reasons.substr(start, comma - start));
            if (!r.empty() && r != "none")
                q.stateReasons.push_back(r);
            start = comma + 1;
        }
        // The PPD, when the queue has one: fetched from the scheduler into
        // a temporary file for its version keywords.
        if (connection.http() && !connection.expired() && d.name) {
            // A writable array, because mkstemp puts the real name in place of the X characters.
            char tmpl[] = "/tmp/custra-ppd-XXXXXX";
            const int fd = ::mkstemp(tmpl);
            if (fd >= 0) {
                // The resource uses the queue name alone, so all instances of a queue lead to the
                // same PPD.
                const std::string resource = std::string("/printers/") + d.name + ".ppd";
                if (detail::cups().cupsGetFd(connection.http(), resource.c_str(), fd) == HTTP_STATUS_OK) {
                    // Opened anew by name, so reading starts at the beginning whatever the
                    // position of fd after the download.
                    std::ifstream in(tmpl, std::ios::binary);
                    std::ostringstream text;
                    text << in.rdbuf();
                    if (!text.str().empty()) {
                        // Where the scheduler keeps it (its configuration folder).
                        const char* root = std::getenv("CUPS_SERVERROOT");
                        // The path is put together, not looked up: for a queue "Office" and no
                        // CUPS_SERVERROOT it is "/etc/cups/ppd/Office.ppd". It stays empty unless
                        // a PPD with content arrived.
                        q.ppdPath = std::string(root && *root ? root : "/etc/cups") + "/ppd/" + d.name + ".ppd";
                        ppdVersionKeywords(text.str(), q.ppdFileVersion, q.ppdLanguageVersion);
                    }
                }
                ::close(fd);
                ::unlink(tmpl);
            }
        }
        list.push_back(std::move(q));
    }
    return list;
}

} // namespace print
