// Start rules of the update client: switches, server list, update kinds and
// the program key.
#include "update/NovalinkStart.h"

#include "native/utilor/InstallRequest.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace novalink {

namespace {

std::string trimBlanks(std::string_view s)
{
    return base::Trim(s);
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string GetCommandLineParameter(std::string_view commandLine, std::string_view name)
{
    // An empty name would be found at position 0, and the text from the second character on would
    // pass for its value.
    if (name.empty())
        return {};
    const std::string line = trimBlanks(commandLine);
    const std::size_t at = line.find(name);
    if (at == std::string::npos)
        return {};
    // Skip the name and the "=" after it.
    const std::size_t from = at + name.size() + 1;
    // With the name at the very end of the line, from lies one past the end, where substr would
    // throw.
    if (from >= line.size())
        return {};
    // The search starts directly after the name, at the character that is normally "=", so that a
    // switch without a value does not borrow from the next one. For "A" in "/A/B=1", from is 3 but
    // the slash is at 2, and the result is empty.
    const std::size_t slash = line.find('/', at + name.size());
    const std::size_t end = slash == std::string::npos ? line.size() : slash;
    if (end <= from)
        return {};
    return trimBlanks(std::string_view(line).substr(from, end - from));
}

bool isServiceStart(std::string_view value)
{
    const std::string v = base::UCase(trimBlanks(value));
    return v == "1" || v == "WAHR" || v == "TRUE";
}

std::string normaliseServer(std::string_view entry)
{
    std::string s = base::UCase(trimBlanks(entry));
    if (s.empty())
        return {};
    if (s.back() != '/' && s.back() != '\\')
        s += '/';
    // An address with its own secure scheme keeps it.
    if (!startsWith(s, "HTTP://") && !startsWith(s, "HTTPS://"))
        s = "HTTP://" + s;
    return s;
}

std::vector<std::string> buildServerList(const std::vector<std::string>& entries)
{
    std::vector<std::string> list;
    for (const std::string& e : entries) {
        std::string s = normaliseServer(e);
        if (!s.empty())
            list.push_back(std::move(s));
    }
    return list;
}

int selectedServerIndex(std::string_view luServerRecent, int count)
{
    const double v = base::Val(luServerRecent);
    // Written as !(v >= 0) so that a NaN is refused as well. The comparison precedes the rounding:
    // with 3 entries "1.5" gives 1, but "2.5" exceeds 2 and gives 0. An empty list also gives 0,
    // so the result alone does not prove that an entry exists.
    if (!(v >= 0) || v > count - 1)
        return 0;
    return static_cast<int>(std::floor(v));
}

UpdateKinds chooseUpdateKinds(std::string_view luUpdateArt, bool terminalServer)
{
    UpdateKinds k;
    if (terminalServer)
        return k;
    const std::string art = luUpdateArt.empty() ? std::string("NV") : std::string(luUpdateArt);
    k.thisPcEnabled = art.find('N') != std::string::npos;
    k.distributableEnabled = art.find('V') != std::string::npos;
    // This computer is preselected whenever it is offered. "V" alone selects the distributable
    // kind; a text with neither letter enables nothing.
    k.thisPcSelected = k.thisPcEnabled;
    return k;
}

std::string commonKey()
{
    return "Software\\ING. ZELM - Die Quillmarode GmbH\\Common";
}

std::string programKey(std::string_view progName, std::string_view progVersion)
{
    if (progVersion.empty())
        return {};
    const char first = progVersion.front();
    if (first != '3' && first != '4')
        return {};
    // Only the first character counts: "3.7" leads to the 3.0 key and "4.2" to the 4.0 key.
    return "Software\\ING. ZELM - Die Quillmarode GmbH\\" + std::string(progName) + (first == '3' ? "\\3.0" : "\\4.0");
}

void answerStarter(std::string_view answer)
{
    const char* v = std::getenv(installrequest::kStartNotifyVariable);
    // Returns before the loader path is touched: a client started without the hand-over keeps its
    // path whole, and a second call does nothing because the first removed the variable.
    if (!v || !*v)
        return;
    char* end = nullptr;
    const long fd = std::strtol(v, &end, 10);
    ::unsetenv(installrequest::kStartNotifyVariable);
    // The starter put the program folder first into the loader's path for
    // this copy alone: the programs the client starts get the path as it was.
    if (const char* path = std::getenv("LD_LIBRARY_PATH")) {
        // Drops everything up to the first ":", so "/opt/nl:/usr/lib" leaves "/usr/lib". Without a
        // ":" the starter's folder was the only one, and the variable is removed altogether.
        const std::string rest = std::string(path).find(':') == std::string::npos
                                     ? std::string()
                                     : std::string(path).substr(std::string(path).find(':') + 1);
        if (rest.empty())
            ::unsetenv("LD_LIBRARY_PATH");
        else
            ::setenv("LD_LIBRARY_PATH", rest.c_str(), 1);
    }
    // Descriptors 0 to 2 are the standard streams and must not be written to or closed here. The
    // test comes after the clean-up, so even an unusable value is not inherited by the programs
    // started later.
    if (*end != '\0' || fd < 3 || fd > 1023)
        return;
    (void)!::write(static_cast<int>(fd), answer.data(), answer.size());  // a starter that went hears nothing
    ::close(static_cast<int>(fd));
}

}  // namespace novalink
