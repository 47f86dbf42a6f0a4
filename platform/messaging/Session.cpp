// Profiles in the registry, the stores of a session and their folder tree.
#include "platform/messaging/Session.h"

#include "platform/registry/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace messaging {

namespace {

// Turns stored registry profiles into a logged-on session with one store and its folders. The
// profile functions read and write the settings, and Session::logOn picks the source by them: a
// profile with a server opens a CardDAV account, one without opens a local folder tree. Both paths
// fill the same Impl state, which the lookups then answer from. A failed log-on ends in logOff, so
// a session holds either a complete store or none.
constexpr const char* kServer = "Server";
constexpr const char* kUser = "Benutzer";
constexpr const char* kFolder = "Ordner";
constexpr const char* kMailServer = "SMTP-Server";

// A profile name names one key below the profiles key, never a path.
bool plainName(const std::string& name)
{
    // A backslash would reach a deeper key: "a\b" would address b below a.
    return !name.empty() && name.find('\\') == std::string::npos && name.find_first_of("\r\n") == std::string::npos;
}

std::string text(const std::string& key, const char* name)
{
    // A missing value reads as empty, which matches writeProfile deleting empty ones.
    const auto v = registry::getValue(registry::Hive::CurrentUser, key, name);
    return v ? v->text() : std::string();
}

std::string hostOf(const std::string& url)
{
    const size_t s = url.find("://");
    const size_t from = s == std::string::npos ? 0 : s + 3;
    return url.substr(from, url.find('/', from) - from);
}

}  // namespace

std::optional<Profile> readProfile(const std::string& profilesKey, const std::string& name)
{
    if (!plainName(name))
        return std::nullopt;
    const std::string key = profilesKey + "\\" + name;
    // Tells a profile that does not exist from one whose fields are all empty.
    if (!registry::keyExists(registry::Hive::CurrentUser, key))
        return std::nullopt;
    Profile p;
    p.name = name;
    p.server = text(key, kServer);
    p.user = text(key, kUser);
    p.folder = text(key, kFolder);
    p.mailServer = text(key, kMailServer);
    return p;
}

void writeProfile(const std::string& profilesKey, const Profile& p)
{
    if (!plainName(p.name))
        return;
    const std::string key = profilesKey + "\\" + p.name;
    registry::createKey(registry::Hive::CurrentUser, key);
    const auto put = [&key](const char* name, const std::string& value) {
        // Deleting keeps a cleared field from leaving its former value behind.
        if (value.empty())
            registry::deleteValue(registry::Hive::CurrentUser, key, name);
        else
            registry::setValue(registry::Hive::CurrentUser, key, name, registry::Value::string(value));
    };
    put(kServer, p.server);
    put(kUser, p.user);
    put(kFolder, p.folder);
    put(kMailServer, p.mailServer);
}

std::string passwordItem(const std::string& profileName)
{
    return "Kontakte-Profil " + profileName;
}

std::string defaultLocalFolder()
{
    // A variable that is set but empty counts as unset.
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.local/share";
    else
        base = "/tmp";
    return base + "/Zelm Custra/Kontakte";
}

// account and localBooks own the books; defaultBook only points into one of them and must be
// cleared with them.
struct Session::Impl {
    Profile profile;
    bool loggedOn = false;
    std::unique_ptr<CardDavAccount> account;
    std::vector<std::unique_ptr<AddressBook>> localBooks;
    AddressBook* defaultBook = nullptr;
    std::vector<InfoStore> stores;

    std::vector<AddressBook*> books() const
    {
        std::vector<AddressBook*> out;
        if (account)
            for (const auto& b : account->books())
                out.push_back(b.get());
        for (const auto& b : localBooks)
            out.push_back(b.get());
        return out;
    }

    // Each direct subfolder becomes one book; files lying beside them are ignored.
    Answer openLocal(const std::string& folder)
    {
        Answer a;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        bool any = false;
        // An unreadable folder gives an empty loop and sets ec, so a failed creation above
        // surfaces here.
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            any = any || e.is_directory();
        if (!ec && !any)
            std::filesystem::create_directory(std::filesystem::path(folder) / "Kontakte", ec);
        std::vector<std::string> subs;
        // A second pass, so that a "Kontakte" folder just made is found too.
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            if (e.is_directory())
                subs.push_back(e.path().filename().string());
        if (ec) {
            a.text = folder + ": " + ec.message();
            return a;
        }
        // Directory order is unspecified; sorting keeps the tree and the fallback default stable.
        std::sort(subs.begin(), subs.end());
        InfoStore s;
        s.id = "file://" + folder + "/";
        s.name = "Kontakte auf diesem Rechner";
        s.root.id = s.id;
        s.root.name = s.name;
        for (const std::string& sub : subs) {
            localBooks.push_back(openFolderBook(folder + "/" + sub, sub));
            s.root.folders.push_back(Folder{localBooks.back()->url(), sub, true, {}});
            // With Arbeit, Kontakte and Privat, Arbeit is taken first, Kontakte replaces it and
            // Privat changes nothing.
            if (sub == "Kontakte" || !defaultBook)
                defaultBook = localBooks.back().get();
        }
        stores.push_back(std::move(s));
        a.outcome = Outcome::Ok;
        return a;
    }
};

Session::Session() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying Impl needs its complete type.
Session::~Session() = default;

Answer Session::logOn(const Profile& profile, const std::string& password, const std::string& caFile)
{
    // Drops the former session's books first; the profile survives logOff, so passing profile()
    // itself works.
    logOff();
    impl_->profile = profile;
    Answer a;
    if (profile.server.empty()) {
        a = impl_->openLocal(profile.folder.empty() ? defaultLocalFolder() : profile.folder);
    } else {
        impl_->account = std::make_unique<CardDavAccount>(Account{profile.server, profile.user, password, caFile});
        a = impl_->account->discover();
        if (a.ok()) {
            InfoStore s;
            s.id = profile.server;
            s.name = profile.user.empty() ? hostOf(profile.server) : profile.user + " auf " + hostOf(profile.server);
            s.root.id = profile.server;
            s.root.name = s.name;
            for (const auto& b : impl_->account->books())
                s.root.folders.push_back(Folder{b->url(), b->name(), true, {}});
            impl_->stores.push_back(std::move(s));
            impl_->defaultBook = impl_->account->defaultBook();
        }
    }
    if (!a.ok()) {
        logOff();
        // After a failure profile() still tells which profile was tried.
        impl_->profile = profile;
        return a;
    }
    impl_->loggedOn = true;
    return a;
}

bool Session::loggedOn() const
{
    return impl_->loggedOn;
}

// Destroys the books, so every AddressBook pointer handed out earlier becomes invalid.
void Session::logOff()
{
    impl_->loggedOn = false;
    impl_->defaultBook = nullptr;
    impl_->stores.clear();
    impl_->localBooks.clear();
    impl_->account.reset();
}

const Profile& Session::profile() const
{
    return impl_->profile;
}

const std::vector<InfoStore>& Session::infoStores() const
{
    return impl_->stores;
}

AddressBook* Session::defaultContactsFolder() const
{
    // Null while logged off or when no book was found.
    return impl_->defaultBook;
}

AddressBook* Session::getFolder(const std::string& id) const
{
    // The id must equal the book's URL exactly; folder ids in the stores are taken from the same
    // url().
    for (AddressBook* b : impl_->books())
        if (b->url() == id)
            return b;
    return nullptr;
}

}  // namespace messaging
