// Stored passwords on libsecret, with an owner-only file as fallback.
#include "platform/secret/Secret.h"

#include "platform/base/SystemLibrary.h"
#include "platform/registry/Registry.h"

#include <libsecret/secret.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace secret {

namespace {

// libsecret, opened when a password is first stored or looked up, not at
// every program start: it brings GIO and its libraries with it. GLib's and
// GObject's functions come through it, from the libraries it loads.
constexpr const char* secretLibrary = "libsecret-1.so.0";

#define CUSTRA_SECRET_FUNCTIONS(F)                                                                               \
    F(secret_, service_get_sync) F(secret_, service_disconnect) F(secret_, password_store_sync)                      \
    F(secret_, password_lookup_sync) F(secret_, password_clear_sync) F(secret_, password_free) F(g_, error_free)     \
    F(g_, object_unref)

struct Secret {
    CUSTRA_SECRET_FUNCTIONS(CUSTRA_LIBRARY_PREFIXED_FUNCTION)
};

// Throws std::runtime_error when libsecret cannot be loaded.
const Secret& lib()
{
    return base::libraryFunctions<Secret>(secretLibrary, [](const base::SystemLibrary& lib, Secret& f) {
        CUSTRA_SECRET_FUNCTIONS(CUSTRA_LIBRARY_PREFIXED_FUNCTION_LOAD)
    });
}

const SecretSchema* schema()
{
    static const SecretSchema s = [] {
        SecretSchema made;
        std::memset(&made, 0, sizeof made);
        made.name = "at.zelm.custra.Password";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0].name = "item";
        made.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return made;
    }();
    return &s;
}

}  // namespace

// The Secret Service is only asked when a session bus exists; without one
// libsecret would try to start a bus of its own.
bool serviceAvailable()
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus)
        return false;
    // libsecret keeps its connection to the service; a new session bus
    // needs a new one.
    const Secret* secret = nullptr;
    try {
        secret = &lib();
    } catch (const std::runtime_error&) {  // libsecret is not installed: no service to reach
        return false;
    }
    static std::string connectedTo;
    if (connectedTo != bus) {
        secret->service_disconnect();
        connectedTo = bus;
    }
    GError* error = nullptr;
    SecretService* service = secret->service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error) {
        secret->error_free(error);
        return false;
    }
    secret->object_unref(service);
    return true;
}

void disconnectService()
{
    // Before libsecret is loaded there is no connection to end.
    if (base::SystemLibrary::isLoaded(secretLibrary))
        lib().service_disconnect();
}

namespace {

std::string itemFile(const std::string& item)
{
    static const char* hex = "0123456789abcdef";
    std::string name;
    for (unsigned char c : item) {
        name += hex[c >> 4];
        name += hex[c & 15];
    }
    return fallbackFolder() + "/" + name;
}

bool privateFolder(const std::string& folder)
{
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

bool fileStore(const std::string& item, const std::string& password)
{
    if (!privateFolder(fallbackFolder()))
        return false;
    const std::string path = itemFile(item);
    const std::string temp = path + ".new";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, password.data(), password.size()) == static_cast<ssize_t>(password.size()) &&
                         ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> fileLookup(const std::string& item)
{
    if (!privateFolder(fallbackFolder()))
        return std::nullopt;
    const int fd = ::open(itemFile(item).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<std::string> out;
    // A file others could read is no stored secret.
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 && st.st_size < 65536) {
        std::string text(static_cast<std::size_t>(st.st_size), '\0');
        if (::read(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()))
            out = text;
    }
    ::close(fd);
    return out;
}

}  // namespace

std::string fallbackFolder()
{
    if (const char* dir = std::getenv("CUSTRA_SECRET_DIR"); dir && *dir)
        return dir;
    return registry::registryFolder() + "/secrets";
}

bool storePassword(const std::string& item, const std::string& password, Store where)
{
    if (serviceAvailable()) {
        GError* error = nullptr;
        const gboolean ok = lib().password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, item.c_str(),
                                                       password.c_str(), nullptr, &error, "item", item.c_str(), nullptr);
        if (error)
            lib().error_free(error);
        if (ok) {
            ::unlink(itemFile(item).c_str());  // one store holds it
            return true;
        }
    }
    return where == Store::ServiceOrFile && fileStore(item, password);
}

std::optional<std::string> lookupPassword(const std::string& item, Store where)
{
    if (serviceAvailable()) {
        GError* error = nullptr;
        gchar* found = lib().password_lookup_sync(schema(), nullptr, &error, "item", item.c_str(), nullptr);
        if (error)
            lib().error_free(error);
        if (found) {
            std::string out = found;
            lib().password_free(found);
            return out;
        }
    }
    if (where == Store::ServiceOnly)
        return std::nullopt;
    return fileLookup(item);
}

bool removePassword(const std::string& item)
{
    if (serviceAvailable()) {
        GError* error = nullptr;
        lib().password_clear_sync(schema(), nullptr, &error, "item", item.c_str(), nullptr);
        if (error)
            lib().error_free(error);
    }
    const std::string path = itemFile(item);
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace secret
