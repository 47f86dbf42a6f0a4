// CardDAV requests over platform/http, multistatus answers read with
// libxml2 (namespace-aware, no DTD, no network), and the local folder book.
#include "platform/messaging/CardDav.h"

#include "platform/http/Http.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace messaging {

namespace {

std::function<void(const std::string&)>& beforeReplace()
{
    static std::function<void(const std::string&)> seam;
    return seam;
}

constexpr std::size_t kMaxAnswer = 64u << 20;  // bytes of one answer

// ---- URLs ------------------------------------------------------------------

// "scheme://host[:port]" of url; empty when url has no scheme.
std::string originOf(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    const size_t path = url.find('/', scheme + 3);
    std::string o = url.substr(0, path);
    for (size_t i = 0; i < scheme; ++i)
        if (o[i] >= 'A' && o[i] <= 'Z')
            o[i] = static_cast<char>(o[i] - 'A' + 'a');
    return o;
}

std::string withSlash(std::string url)
{
    if (url.empty() || url.back() != '/')
        url += '/';
    return url;
}

// The absolute URL of an href of an answer to base; empty when it names
// another origin (no credentials go there).
std::string resolve(const std::string& base, const std::string& href)
{
    if (href.empty())
        return {};
    if (href.find("://") != std::string::npos)
        return originOf(href) == originOf(base) ? href : std::string();
    if (href[0] == '/')
        return originOf(base) + href;
    const size_t last = base.rfind('/');
    return base.substr(0, last + 1) + href;
}

// The path of a URL without a trailing slash, for comparing collections.
std::string pathKey(const std::string& url)
{
    std::string u = url;
    while (u.size() > 1 && u.back() == '/')
        u.pop_back();
    return u;
}

// True for a URL whose password would cross a network in clear: plain
// HTTP to a host other than this computer's loopback.
bool clearOverNetwork(const std::string& url)
{
    const std::string o = originOf(url);
    if (o.rfind("http://", 0) != 0)
        return false;
    std::string host = o.substr(7);
    if (const size_t at = host.rfind('@'); at != std::string::npos)
        host = host.substr(at + 1);
    if (!host.empty() && host[0] == '[')
        host = host.substr(0, host.find(']') + 1);
    else
        host = host.substr(0, host.find(':'));
    return host != "127.0.0.1" && host != "localhost" && host != "[::1]";
}

Outcome outcomeOf(long status)
{
    if (status >= 200 && status < 300)
        return Outcome::Ok;
    if (status == 401 || status == 403)
        return Outcome::Refused;
    if (status == 404 || status == 410)
        return Outcome::NotFound;
    if (status == 412)
        return Outcome::Conflict;
    return Outcome::Failed;
}

// The file or resource name of a contact: the letters, digits, "-" and "_"
// of its UID (without "urn:uuid:"), so no name leaves its collection; a
// fresh one when nothing is left.
std::string resourceName(const std::string& uid)
{
    std::string name;
    for (const char ch : uid.rfind("urn:uuid:", 0) == 0 ? uid.substr(9) : uid)
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '_')
            name += ch;
    return name.empty() ? newUid().substr(9) : name;
}

// ---- multistatus -----------------------------------------------------------

struct Prop {
    std::string text;                   // the element's whole text
    std::vector<std::string> children;  // "D:collection", "C:addressbook" ...
    std::vector<std::string> hrefs;     // texts of DAV:href children
    std::vector<std::string> versions;  // "version" attributes of children
};

struct DavResponse {
    std::string href;
    std::map<std::string, Prop> props;  // of the propstat with status 200
};

std::string keyOf(const xmlNode* n)
{
    const std::string ns = n->ns && n->ns->href ? reinterpret_cast<const char*>(n->ns->href) : "";
    std::string prefix = "?";
    if (ns == "DAV:")
        prefix = "D";
    else if (ns == "urn:ietf:params:xml:ns:carddav")
        prefix = "C";
    else if (ns == "http://calendarserver.org/ns/")
        prefix = "CS";
    return prefix + ":" + reinterpret_cast<const char*>(n->name);
}

std::string textOf(const xmlNode* n)
{
    xmlChar* t = xmlNodeGetContent(n);
    std::string out = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    const size_t a = out.find_first_not_of(" \t\r\n");
    const size_t b = out.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : out.substr(a, b - a + 1);
}

std::vector<const xmlNode*> elements(const xmlNode* parent)
{
    std::vector<const xmlNode*> out;
    for (const xmlNode* c = parent->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            out.push_back(c);
    return out;
}

// The responses of a multistatus body; false when it is no such document.
bool parseMultistatus(const std::string& body, std::vector<DavResponse>& out, std::string& error)
{
    xmlDocPtr doc = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        error = "Antwort des Servers ist kein XML";
        return false;
    }
    const xmlNode* root = xmlDocGetRootElement(doc);
    bool ok = root && !doc->intSubset && keyOf(root) == "D:multistatus";
    if (!ok)
        error = "Antwort des Servers ist keine WebDAV-Statusliste";
    for (const xmlNode* r : ok ? elements(root) : std::vector<const xmlNode*>{}) {
        if (keyOf(r) != "D:response")
            continue;
        DavResponse resp;
        for (const xmlNode* part : elements(r)) {
            if (keyOf(part) == "D:href")
                resp.href = textOf(part);
            if (keyOf(part) != "D:propstat")
                continue;
            bool good = false;
            const xmlNode* prop = nullptr;
            for (const xmlNode* p : elements(part)) {
                if (keyOf(p) == "D:status")
                    good = textOf(p).find(" 200 ") != std::string::npos;
                else if (keyOf(p) == "D:prop")
                    prop = p;
            }
            if (!good || !prop)
                continue;
            for (const xmlNode* p : elements(prop)) {
                Prop made;
                made.text = textOf(p);
                for (const xmlNode* c : elements(p)) {
                    made.children.push_back(keyOf(c));
                    if (keyOf(c) == "D:href")
                        made.hrefs.push_back(textOf(c));
                    if (xmlChar* v = xmlGetProp(c, BAD_CAST "version")) {
                        made.versions.emplace_back(reinterpret_cast<const char*>(v));
                        xmlFree(v);
                    }
                }
                resp.props[keyOf(p)] = std::move(made);
            }
        }
        out.push_back(std::move(resp));
    }
    xmlFreeDoc(doc);
    return ok;
}

bool has(const std::vector<std::string>& list, const std::string& v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

const char* const kBookProps =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\" "
    "xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop><d:resourcetype/><d:displayname/>"
    "<d:current-user-principal/><c:addressbook-home-set/><cs:getctag/><c:supported-address-data/>"
    "</d:prop></d:propfind>\n";

const char* const kEtagProps =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/><d:resourcetype/></d:prop></d:propfind>\n";

// ---- the connection --------------------------------------------------------

class Connection {
public:
    Connection(const Account& a, const TimeLimits& limits) : account_(a)
    {
        http::ConnectionOptions o;
        o.accessType = 0;
        o.connectTimeoutSeconds = limits.connectSeconds;
        o.lowSpeedSeconds = limits.stallSeconds;
        // A server that trickles its answer ends the request too: no answer
        // of an address book takes longer than this.
        o.totalTimeoutSeconds = limits.answerSeconds;
        client_.setOptions(o);
    }

    Answer send(const std::string& method, const std::string& url, std::vector<std::string> headers,
                const std::string* body, std::string& answer, http::Result* resultOut = nullptr)
    {
        http::Request r;
        r.method = method;
        r.url = url;
        r.headers = std::move(headers);
        if (body) {
            r.body = *body;
            r.hasBody = true;
        }
        r.user = account_.user;
        r.password = account_.password;
        r.caFile = account_.caFile;
        answer.clear();
        if ((!r.user.empty() || !r.password.empty()) && clearOverNetwork(url)) {
            // A log-on goes only over TLS (or stays on this computer).
            Answer refused;
            refused.outcome = Outcome::Refused;
            refused.text = "Anmeldung ohne TLS (https) wird nicht gesendet: " + originOf(url);
            return refused;
        }
        const http::Result res = client_.request(r, [&answer](std::string_view b) {
            if (answer.size() + b.size() > kMaxAnswer)
                return false;
            answer.append(b);
            return true;
        });
        Answer a;
        if (res.outcome != http::Outcome::Complete) {
            a.text = res.timedOut ? "Zeitüberschreitung: " + originOf(url) + " hat nicht rechtzeitig geantwortet"
                                  : res.error;
            return a;
        }
        a.status = res.status;
        a.outcome = outcomeOf(res.status);
        if (!a.ok())
            a.text = method + " " + url + ": HTTP " + std::to_string(res.status);
        if (resultOut)
            *resultOut = res;
        return a;
    }

    Answer propfind(const std::string& url, int depth, const char* props, std::vector<DavResponse>& out)
    {
        std::string answer;
        const std::string body = props;
        Answer a = send("PROPFIND", url,
                        {"Depth: " + std::to_string(depth), "Content-Type: application/xml; charset=utf-8"}, &body,
                        answer);
        if (!a.ok())
            return a;
        if (a.status != 207 || !parseMultistatus(answer, out, a.text)) {
            a.outcome = Outcome::Failed;
            if (a.text.empty())
                a.text = "PROPFIND " + url + ": HTTP " + std::to_string(a.status);
        }
        return a;
    }

    const Account& account() const { return account_; }

private:
    Account account_;
    http::Client client_;
};

class DavBook final : public AddressBook {
public:
    DavBook(std::shared_ptr<Connection> c, std::string url, std::string name, bool vcard4)
        : conn_(std::move(c)), url_(withSlash(std::move(url))), name_(std::move(name)), vcard4_(vcard4)
    {
    }
    const std::string& url() const override { return url_; }
    const std::string& name() const override { return name_; }

    Answer read(const std::string& contactUrl, Card& card) override
    {
        if (!contains(contactUrl))
            return outside(contactUrl);
        std::string body;
        http::Result res;
        Answer a = conn_->send("GET", contactUrl, {"Accept: text/vcard"}, nullptr, body, &res);
        if (!a.ok())
            return a;
        Card got;
        got.url = contactUrl;
        got.etag = res.header("etag");
        if (std::string why; !readVCard(body, got.contact, why)) {
            a.outcome = Outcome::Failed;
            a.text = "Kein vCard: " + contactUrl + " (" + why + ")";
            return a;
        }
        got.text = std::move(body);
        card = std::move(got);
        return a;
    }

    Answer create(Card& card) override
    {
        if (card.contact.uid.empty())
            card.contact.uid = newUid();
        const std::string url = url_ + resourceName(card.contact.uid) + ".vcf";
        return put(url, card, writeVCard(card.contact, vcard4_), "If-None-Match: *");
    }

    Answer update(Card& card) override
    {
        if (!contains(card.url))
            return outside(card.url);
        if (card.etag.empty()) {
            Answer a;
            a.outcome = Outcome::Conflict;
            a.text = "Keine ETag gelesen: " + card.url;
            return a;
        }
        std::string text = card.text;
        if (text.empty()) {
            // The card as it is stored now: the change goes into it.
            Card stored;
            Answer a = read(card.url, stored);
            if (!a.ok())
                return a;
            if (stored.etag != card.etag) {
                a.outcome = Outcome::Conflict;
                a.text = "Kontakt wurde inzwischen geändert: " + card.url;
                return a;
            }
            text = std::move(stored.text);
        }
        return put(card.url, card, updateVCard(text, card.contact), "If-Match: " + card.etag);
    }

    Answer list(std::vector<Card>& cards) override
    {
        std::vector<DavResponse> resp;
        Answer a = conn_->propfind(url_, 1, kEtagProps, resp);
        if (!a.ok())
            return a;
        cards.clear();
        for (const DavResponse& r : resp) {
            const std::string u = resolve(url_, r.href);
            if (u.empty() || pathKey(u) == pathKey(url_))
                continue;
            const auto type = r.props.find("D:resourcetype");
            if (type != r.props.end() && has(type->second.children, "D:collection"))
                continue;
            Card c;
            c.url = u;
            if (const auto e = r.props.find("D:getetag"); e != r.props.end())
                c.etag = e->second.text;
            cards.push_back(std::move(c));
        }
        return a;
    }

private:
    Answer outside(const std::string& contactUrl) const
    {
        Answer a;
        a.outcome = Outcome::Failed;
        a.text = "Kontakt liegt nicht im Adressbuch " + url_ + ": " + contactUrl;
        return a;
    }

    Answer put(const std::string& url, Card& card, const std::string& body, const std::string& condition)
    {
        std::string answer;
        http::Result res;
        Answer a = conn_->send("PUT", url, {"Content-Type: text/vcard; charset=utf-8", condition}, &body, answer, &res);
        if (!a.ok())
            return a;
        card.url = url;
        card.text = body;
        card.etag = res.header("etag");
        if (card.etag.empty()) {
            // The server did not tell the new ETag: ask for it.
            std::vector<DavResponse> resp;
            if (conn_->propfind(url, 0, kEtagProps, resp).ok() && !resp.empty())
                if (const auto e = resp[0].props.find("D:getetag"); e != resp[0].props.end())
                    card.etag = e->second.text;
        }
        return a;
    }

    std::shared_ptr<Connection> conn_;
    std::string url_;
    std::string name_;
    bool vcard4_;
};

// ---- the local folder ------------------------------------------------------

// A contact of a folder book is a card of a .vcf file. A file may hold a
// whole address book (one export of Google, Apple or Outlook): every card
// is a contact of its own, named by the file's URL and, where the file
// holds more than one card, a fragment: "#uid=" and its UID (percent-
// encoded) when that is unique in the file, else "#n=" and its place from
// 1. A URL without a fragment names the file's first card. A card's ETag
// is its size and a hash of its bytes, so writing one card leaves the
// others' ETags as they were; an update replaces the card's bytes and
// keeps every other byte of the file. A card named by its place is given
// a UID when it is written, and its URL becomes the UID's: a card another
// program puts in front later does not move it.
class FolderBook final : public AddressBook {
public:
    FolderBook(std::string folder, std::string name)
        : folder_(withSlash(std::move(folder))), url_("file://" + folder_), name_(std::move(name))
    {
    }
    const std::string& url() const override { return url_; }
    const std::string& name() const override { return name_; }

    Answer read(const std::string& contactUrl, Card& card) override
    {
        std::string path, fragment;
        Answer a = pathOf(contactUrl, path, fragment);
        if (!a.ok())
            return a;
        std::string text;
        if (!readFile(path, text)) {
            a.outcome = Outcome::NotFound;
            a.text = "Kontakt nicht gefunden: " + contactUrl;
            return a;
        }
        const std::vector<CardText> cards = readVCards(text);
        const CardText* found = cardOf(cards, fragment);
        if (!found) {
            if (cards.empty() || fragment.empty()) {
                a.outcome = Outcome::Failed;
                a.text = "Kein vCard: " + contactUrl + " (kein BEGIN:VCARD)";
            } else {
                a.outcome = Outcome::NotFound;
                a.text = "Kontakt nicht gefunden: " + contactUrl;
            }
            return a;
        }
        if (!found->ok) {
            a.outcome = Outcome::Failed;
            a.text = "Kein vCard: " + contactUrl + " (" + found->reason + ")";
            return a;
        }
        Card got;
        got.url = contactUrl;
        got.etag = etagOf(text, *found);
        got.contact = found->contact;
        got.text = text.substr(found->begin, found->end - found->begin);
        card = std::move(got);
        return a;
    }

    Answer create(Card& card) override
    {
        if (card.contact.uid.empty())
            card.contact.uid = newUid();
        const std::string name = resourceName(card.contact.uid);
        const std::string path = folder_ + name + ".vcf";
        Answer a;
        // O_EXCL: a file of that name is never replaced by a new contact.
        // The usual mode (less the umask): colleagues sharing the folder
        // read the new contact too.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            a.outcome = errno == EEXIST ? Outcome::Conflict : Outcome::Failed;
            a.text = "Kontakt kann nicht angelegt werden: " + path;
            return a;
        }
        struct stat made {};
        ::fstat(fd, &made);
        ::close(fd);
        const std::string text = writeVCard(card.contact, true);
        std::string temp;
        if (!writeTemp(path, text, made, temp) || ::rename(temp.c_str(), path.c_str()) != 0) {
            if (!temp.empty())
                ::unlink(temp.c_str());
            ::unlink(path.c_str());
            a.text = "Kontakt kann nicht geschrieben werden: " + path;
            return a;
        }
        card.url = "file://" + path;
        card.etag = etagOf(text, CardText{0, text.size(), true, {}, {}});
        card.text = text;
        a.outcome = Outcome::Ok;
        return a;
    }

    Answer update(Card& card) override
    {
        std::string path, fragment;
        Answer a = pathOf(card.url, path, fragment);
        if (!a.ok())
            return a;
        // Another program may write the file while this one does: the new
        // file is renamed over it only while it is still the file read,
        // else the change is made again to what the file holds then.
        for (int attempt = 0;; ++attempt) {
            HeldFile held;
            const bool there = held.open(path);
            const std::vector<CardText> cards = readVCards(held.text);
            const CardText* found = there ? cardOf(cards, fragment) : nullptr;
            const std::string now = found ? etagOf(held.text, *found) : std::string();
            if (now.empty() || now != card.etag) {
                a.outcome = now.empty() ? Outcome::NotFound : Outcome::Conflict;
                a.text = "Kontakt wurde inzwischen geändert: " + card.url;
                return a;
            }
            // The card's own bytes are replaced, and of them only what the
            // contact changed; the file's other cards and whatever stands
            // between them stay byte for byte. A card named by its place
            // gets a UID, so that its URL no longer depends on the cards
            // before it: card.url names it by that UID from now on.
            const size_t index = static_cast<size_t>(found - cards.data());
            Contact contact = card.contact;
            if (cards.size() > 1 && contact.uid.empty())
                contact.uid = newUid();
            const std::string mine =
                updateVCard(std::string_view(held.text).substr(found->begin, found->end - found->begin), contact);
            const std::string neu = held.text.substr(0, found->begin) + mine + held.text.substr(found->end);
            std::string temp;
            if (!writeTemp(path, neu, held.st, temp)) {
                a.outcome = Outcome::Failed;
                a.text = "Kontakt kann nicht geschrieben werden: " + path;
                return a;
            }
            if (beforeReplace())
                beforeReplace()(path);
            if (!held.unchanged()) {
                ::unlink(temp.c_str());
                if (attempt < 100)
                    continue;
                a.outcome = Outcome::Failed;
                a.text = "Kontaktdatei wird laufend von einem anderen Programm geändert: " + path;
                return a;
            }
            if (::rename(temp.c_str(), path.c_str()) != 0) {
                ::unlink(temp.c_str());
                a.outcome = Outcome::Failed;
                a.text = "Kontakt kann nicht geschrieben werden: " + path;
                return a;
            }
            card.contact = std::move(contact);
            card.text = mine;
            card.etag = etagOf(neu, CardText{found->begin, found->begin + mine.size(), true, {}, {}});
            if (cards.size() > 1)
                card.url = "file://" + path + fragmentOf(readVCards(neu), index);
            return a;
        }
    }

    Answer list(std::vector<Card>& cards) override
    {
        cards.clear();
        std::error_code ec;
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(folder_, ec))
            if (e.is_regular_file() && e.path().extension() == ".vcf")
                files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            std::string text;
            if (!readFile(file, text))
                continue;  // gone since the folder was listed
            const std::vector<CardText> inFile = readVCards(text);
            if (inFile.empty()) {
                // No card at all: listed, so that reading it names why.
                cards.push_back(Card{"file://" + file, {}, {}, {}});
                continue;
            }
            for (size_t i = 0; i < inFile.size(); ++i) {
                Card c;
                c.url = "file://" + file + fragmentOf(inFile, i);
                c.etag = etagOf(text, inFile[i]);
                cards.push_back(std::move(c));
            }
        }
        Answer a;
        a.outcome = ec ? Outcome::Failed : Outcome::Ok;
        if (ec)
            a.text = folder_ + ": " + ec.message();
        return a;
    }

private:
    // The file of a contact URL (a plain file name directly in the folder)
    // and its fragment, without "#".
    Answer pathOf(const std::string& contactUrl, std::string& path, std::string& fragment) const
    {
        Answer a;
        std::string name = contains(contactUrl) ? contactUrl.substr(url_.size()) : std::string();
        fragment.clear();
        if (const size_t hash = name.find('#'); hash != std::string::npos) {
            fragment = name.substr(hash + 1);
            name = name.substr(0, hash);
        }
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            a.text = "Kontakt liegt nicht im Ordner " + folder_ + ": " + contactUrl;
            return a;
        }
        path = folder_ + name;
        a.outcome = Outcome::Ok;
        return a;
    }

    static std::string percentEncoded(const std::string& s)
    {
        static const char* const digits = "0123456789ABCDEF";
        std::string out;
        for (const char ch : s) {
            const auto b = static_cast<unsigned char>(ch);
            if (b <= 0x20 || b >= 0x7F || ch == '%' || ch == '#' || ch == '/') {
                out += '%';
                out += digits[b >> 4];
                out += digits[b & 15];
            } else {
                out += ch;
            }
        }
        return out;
    }

    // The fragment that names card i of a file, with its "#"; empty for
    // the only card of a file.
    static std::string fragmentOf(const std::vector<CardText>& cards, size_t i)
    {
        if (cards.size() == 1)
            return {};
        const std::string& uid = cards[i].ok ? cards[i].contact.uid : std::string();
        if (!uid.empty() &&
            std::count_if(cards.begin(), cards.end(), [&](const CardText& c) { return c.ok && c.contact.uid == uid; }) == 1)
            return "#uid=" + percentEncoded(uid);
        return "#n=" + std::to_string(i + 1);
    }

    // The card a fragment names; nullptr when there is none.
    static const CardText* cardOf(const std::vector<CardText>& cards, const std::string& fragment)
    {
        if (cards.empty())
            return nullptr;
        if (fragment.empty())
            return &cards[0];
        for (size_t i = 0; i < cards.size(); ++i)
            if (fragmentOf(cards, i) == "#" + fragment)
                return &cards[i];
        return nullptr;
    }

    static bool readFile(const std::string& path, std::string& text)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
        return true;
    }

    // Size and FNV-1a hash of the card's bytes.
    static std::string etagOf(const std::string& text, const CardText& card)
    {
        std::uint64_t h = 14695981039346656037ull;
        for (size_t i = card.begin; i < card.end && i < text.size(); ++i) {
            h ^= static_cast<unsigned char>(text[i]);
            h *= 1099511628211ull;
        }
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        return "\"" + std::to_string(card.end - card.begin) + "-" + hex + "\"";
    }

    // The new text of path under a temporary name beside it, synced, with
    // the mode, owner and group of like (the file it replaces). Owner and
    // group are kept as far as this user may give them: a colleague's file
    // keeps its group and mode at least.
    static bool writeTemp(const std::string& path, const std::string& text, const struct stat& like, std::string& temp)
    {
        temp = path + ".neu~";
        ::unlink(temp.c_str());
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            temp.clear();
            return false;
        }
        if (::fchown(fd, like.st_uid, like.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), like.st_gid) != 0) {
            // Neither may be given: the file becomes this user's.
        }
        const bool ok = ::fchmod(fd, like.st_mode & 07777) == 0 &&
                        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !ok) {
            ::unlink(temp.c_str());
            temp.clear();
            return false;
        }
        return true;
    }

    // A file of the book opened under the book's lock: an exclusive lock on
    // the file itself, held until the object goes. A writer of this book
    // replaces the file, so a lock taken on a file that was replaced
    // meanwhile is given up and taken on the new one.
    struct HeldFile {
        int fd = -1;
        struct stat st {};
        std::string text;

        HeldFile() = default;
        HeldFile(const HeldFile&) = delete;
        HeldFile& operator=(const HeldFile&) = delete;
        ~HeldFile()
        {
            if (fd >= 0)
                ::close(fd);
        }

        bool open(const std::string& path)
        {
            for (int attempt = 0; attempt < 100; ++attempt) {
                if (fd >= 0)
                    ::close(fd);
                fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                if (fd < 0)
                    return false;
                while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
                }
                struct stat named {};
                if (::fstat(fd, &st) != 0 || ::stat(path.c_str(), &named) != 0)
                    continue;
                if (named.st_dev != st.st_dev || named.st_ino != st.st_ino)
                    continue;  // replaced while this one waited for the lock
                path_ = path;
                return readAll(fd, text);
            }
            return false;
        }

        // True when the path still names the file read, of the same size,
        // time and content.
        bool unchanged() const
        {
            struct stat named {};
            if (::stat(path_.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino ||
                named.st_size != st.st_size || named.st_mtim.tv_sec != st.st_mtim.tv_sec ||
                named.st_mtim.tv_nsec != st.st_mtim.tv_nsec)
                return false;
            const int again = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (again < 0)
                return false;
            std::string now;
            const bool read = readAll(again, now);
            ::close(again);
            return read && now == text;
        }

    private:
        static bool readAll(int from, std::string& out)
        {
            out.clear();
            char buf[65536];
            for (off_t at = 0;;) {
                const ssize_t n = ::pread(from, buf, sizeof buf, at);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return false;
                if (n == 0)
                    return true;
                out.append(buf, static_cast<size_t>(n));
                at += n;
            }
        }
        std::string path_;
    };

    std::string folder_;
    std::string url_;
    std::string name_;
};

}  // namespace

bool AddressBook::contains(const std::string& contactUrl) const
{
    const std::string& base = url();
    return contactUrl.size() > base.size() && contactUrl.compare(0, base.size(), base) == 0 &&
           contactUrl.find("/../") == std::string::npos && contactUrl.find("/./") == std::string::npos;
}

struct CardDavAccount::Impl {
    std::shared_ptr<Connection> conn;
    std::vector<std::unique_ptr<AddressBook>> books;
    AddressBook* defaultBook = nullptr;

    void addBooks(const std::string& base, const std::vector<DavResponse>& resp)
    {
        for (const DavResponse& r : resp) {
            const auto type = r.props.find("D:resourcetype");
            if (type == r.props.end() || !has(type->second.children, "C:addressbook"))
                continue;
            const std::string u = withSlash(resolve(base, r.href));
            if (u == "/")
                continue;
            std::string name;
            if (const auto n = r.props.find("D:displayname"); n != r.props.end())
                name = n->second.text;
            if (name.empty()) {
                const std::string k = pathKey(u);
                name = k.substr(k.rfind('/') + 1);
            }
            bool v4 = false;
            if (const auto s = r.props.find("C:supported-address-data"); s != r.props.end())
                v4 = has(s->second.versions, "4.0");
            books.push_back(std::make_unique<DavBook>(conn, u, name, v4));
        }
        std::sort(books.begin(), books.end(), [](const auto& a, const auto& b) { return a->url() < b->url(); });
    }
};

CardDavAccount::CardDavAccount(Account account, TimeLimits limits) : impl_(std::make_unique<Impl>())
{
    impl_->conn = std::make_shared<Connection>(account, limits);
}

CardDavAccount::~CardDavAccount() = default;

const Account& CardDavAccount::account() const
{
    return impl_->conn->account();
}

Answer CardDavAccount::discover()
{
    impl_->books.clear();
    impl_->defaultBook = nullptr;
    const std::string start = withSlash(account().url);
    std::vector<DavResponse> resp;
    Answer a = impl_->conn->propfind(start, 0, kBookProps, resp);
    if (!a.ok())
        return a;
    impl_->addBooks(start, resp);
    if (impl_->books.empty()) {
        // Not a book itself: principal, then its address-book home.
        std::string home;
        std::string principal = start;
        for (const DavResponse& r : resp) {
            if (const auto h = r.props.find("C:addressbook-home-set"); h != r.props.end() && !h->second.hrefs.empty())
                home = resolve(start, h->second.hrefs[0]);
            if (const auto p = r.props.find("D:current-user-principal");
                p != r.props.end() && !p->second.hrefs.empty())
                principal = resolve(start, p->second.hrefs[0]);
        }
        if (home.empty() && !principal.empty()) {
            resp.clear();
            a = impl_->conn->propfind(principal, 0, kBookProps, resp);
            if (!a.ok())
                return a;
            for (const DavResponse& r : resp)
                if (const auto h = r.props.find("C:addressbook-home-set");
                    h != r.props.end() && !h->second.hrefs.empty())
                    home = resolve(principal, h->second.hrefs[0]);
            if (home.empty())
                home = principal;
        }
        if (home.empty()) {
            a.outcome = Outcome::Failed;
            a.text = "Kein Adressbuch unter " + start;
            return a;
        }
        resp.clear();
        a = impl_->conn->propfind(withSlash(home), 1, kBookProps, resp);
        if (!a.ok())
            return a;
        impl_->addBooks(withSlash(home), resp);
    }
    for (const auto& b : impl_->books)
        if (pathKey(b->url()) == pathKey(start))
            impl_->defaultBook = b.get();
    if (!impl_->defaultBook && !impl_->books.empty())
        impl_->defaultBook = impl_->books.front().get();
    return a;
}

const std::vector<std::unique_ptr<AddressBook>>& CardDavAccount::books() const
{
    return impl_->books;
}

AddressBook* CardDavAccount::defaultBook() const
{
    return impl_->defaultBook;
}

Answer CardDavAccount::ctag(const AddressBook& book, std::string& tag)
{
    std::vector<DavResponse> resp;
    Answer a = impl_->conn->propfind(book.url(), 0, kBookProps, resp);
    tag.clear();
    if (a.ok() && !resp.empty())
        if (const auto t = resp[0].props.find("CS:getctag"); t != resp[0].props.end())
            tag = t->second.text;
    return a;
}

void detail::setBeforeReplace(std::function<void(const std::string& file)> seam)
{
    beforeReplace() = std::move(seam);
}

std::unique_ptr<AddressBook> openFolderBook(const std::string& folder, const std::string& name)
{
    return std::make_unique<FolderBook>(folder, name);
}

std::string newUid()
{
    std::random_device rd;
    unsigned char b[16];
    for (auto& x : b)
        x = static_cast<unsigned char>(rd());
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string out = "urn:uuid:";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 15];
    }
    return out;
}

}  // namespace messaging
