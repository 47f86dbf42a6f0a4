// The registry's operations over the hive files. Each process keeps the
// last tree it read of every hive file, with the change counter of the lock
// file and the file's identity at that time; an operation reloads the tree
// when either differs, so the cache never hides another process's change.
#include "platform/registry/Registry.h"

#include "platform/base/Error.h"
#include "platform/files/CaseFold.h"
#include "platform/files/FileHandle.h"
#include "platform/files/Paths.h"
#include "platform/registry/HiveFile_p.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace registry {

using detail::KeyNode;

namespace {

// Operations on a key split and check the path, then pass a function to HiveAccess, which runs it
// on an up-to-date tree under a mutex for the threads of this process and a file lock between
// processes. Results are copies, since the tree may be replaced once the locks are gone. A
// function given to write reports whether it changed the tree, and only then is the file replaced
// and the counter raised. hiveFileValues reads a given file directly, past locks and cache. The
// Value functions convert between numbers or strings and the raw bytes in data.
constexpr auto LockTimeout = std::chrono::seconds(30);

// Tells two states of a hive file apart. A missing file keeps exists false and zeros elsewhere, so
// two missing states compare equal and an empty hive can stay cached.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {};
    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec
            && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp stampOf(const std::string& path)
{
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtime = st.st_mtim;
    }
    return s;
}

// The root may be used only while valid is set; counter and stamp tell which state of the file it
// was parsed from.
struct CachedHive {
    std::unique_ptr<KeyNode> root;
    std::uint64_t counter = 0;
    FileStamp stamp;
    bool valid = false;
};

// Guards the cache and the trees in it. The mutex is not recursive, so a function passed to
// HiveAccess must not call a registry operation itself.
std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

// Keyed by the path of the hive file, so a folder changed through the environment gets entries of
// its own. References to entries stay valid when others are added.
std::map<std::string, CachedHive>& cache()
{
    static std::map<std::string, CachedHive> c;
    return c;
}

// Names are written within single lines and nothing escapes these three characters there, so one
// of them would break the file for the next read.
void checkName(std::string_view name, const char* what)
{
    if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw base::RuntimeError(5, {}, std::string("Registry ") + what + " name");
}

std::vector<std::string> keyParts(std::string_view path)
{
    auto parts = detail::splitKeyPath(path);
    for (const auto& p : parts)
        checkName(p, "key");
    return parts;
}

// mkdir -p of the registry folder.
void makeFolders(const std::string& folder)
{
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 passes over a leading slash: /a/b is tried as /a and then, with
        // pos at npos, as the whole path.
        pos = folder.find('/', pos + 1);
        std::string partial = folder.substr(0, pos);
        if (partial.empty())
            continue;
        // EEXIST is the normal case, also when another process made the folder just before.
        if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST)
            files::raiseFileError(errno, "Registry", partial);
    }
}

std::string readWhole(const std::string& path)
{
    // A hive file or registry folder that does not exist yet (a first start)
    // is an empty hive; the first write creates both.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT)
        return {};
    std::string text;
    try {
        files::FileHandle f(path, files::Access::Read, files::Disposition::OpenExisting);
        text.resize(f.length());
        // The second resize cuts the text to what was really read, in case the file got shorter
        // after its length was taken.
        text.resize(f.readAt(0, text.data(), text.size()));
    } catch (const base::RuntimeError& e) {
        if (e.number() == 53) // no hive file yet: an empty hive
            return {};
        throw;
    }
    return text;
}

// The counter is eight bytes, lowest first: 05 01 and six zeros give 0x105 = 261. A lock file just
// created is empty and counts as 0, the number read uses when there is no lock file.
std::uint64_t readCounter(const files::FileHandle& lock)
{
    unsigned char b[8] = {};
    std::size_t n = lock.readAt(0, reinterpret_cast<char*>(b), 8);
    if (n < 8)
        return 0;
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

// The caller must hold the exclusive lock, or two writers could store the same number.
void writeCounter(files::FileHandle& lock, std::uint64_t v)
{
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    lock.writeAt(0, b, 8);
}

// Syncing the file does not cover its directory entry, so the folder is synced for the rename to
// last. Errors are not reported, as the new file is already in place.
void syncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Made anew for each operation; what lasts is the entry in cache. The lock lies on a file of its
// own because the hive file is replaced by rename, and a lock on the old file would not hold off a
// process that opens the new one.
class HiveAccess {
public:
    explicit HiveAccess(Hive hive)
        : name_(hiveName(hive)), folder_(hiveFolder(hive)), file_(files::joinPath(folder_, name_ + ".reg")),
          lockFile_(file_ + ".lock")
    {
    }

    // Runs read on the current tree under a shared lock.
    template <class F>
    auto read(F&& fn)
    {
        std::lock_guard guard(registryMutex());
        CachedHive& c = cache()[file_];
        if (!files::pathExists(lockFile_)) {
            // Never written through us: the file alone decides.
            refresh(c, 0);
            return fn(static_cast<const KeyNode&>(*c.root));
        }
        // Declared before held, so that the lock is released before its file handle is destroyed.
        files::FileHandle lock(lockFile_, files::Access::Read, files::Disposition::OpenExisting);
        auto held = files::RangeLock::acquire(lock, 0, 0, files::LockKind::Shared,
                                              std::chrono::duration_cast<std::chrono::milliseconds>(LockTimeout));
        refresh(c, readCounter(lock));
        return fn(static_cast<const KeyNode&>(*c.root));
    }

    // Runs change on the current tree under the exclusive lock; when it
    // reports a change, the hive file is replaced before the lock goes.
    void write(const std::function<bool(KeyNode&)>& change)
    {
        std::lock_guard guard(registryMutex());
        CachedHive& c = cache()[file_];
        // The folders must exist before the lock file can be created in them.
        makeFolders(folder_);
        files::FileHandle lock(lockFile_, files::Access::ReadWrite, files::Disposition::OpenOrCreate);
        auto held = files::RangeLock::acquire(lock, 0, 0, files::LockKind::Exclusive,
                                              std::chrono::duration_cast<std::chrono::milliseconds>(LockTimeout));
        // Read only under the lock, so that no other writer holding it can raise the number before
        // the store.
        std::uint64_t counter = readCounter(lock);
        refresh(c, counter);
        try {
            // Without a change neither file nor counter is touched. The function must then have
            // left the tree as it was, since the cache entry stays valid.
            if (!change(*c.root))
                return;
            store(*c.root);
            // The file goes first: if raising the counter fails, other processes can still notice
            // the new file by its stamp.
            writeCounter(lock, counter + 1);
        } catch (...) {
            c.valid = false; // the tree may hold a change the file lacks
            throw;
        }
        c.counter = counter + 1;
        // Taken after the store, so that this process does not reload its own change next time.
        c.stamp = stampOf(file_);
    }

private:
    void refresh(CachedHive& c, std::uint64_t counter)
    {
        // Taken before the file is read. If the file changes in between, the older stamp is kept
        // and the next operation reads again.
        FileStamp stamp = stampOf(file_);
        if (c.valid && c.counter == counter && c.stamp == stamp)
            return;
        // When reading or parsing throws, the entry stays invalid and the next operation tries
        // again instead of using the old tree.
        c.valid = false;
        c.root = detail::parseHive(readWhole(file_), name_, file_);
        c.counter = counter;
        c.stamp = stamp;
        c.valid = true;
    }

    void store(const KeyNode& root)
    {
        const std::string text = detail::serializeHive(root, name_);
        const std::string tmp = file_ + ".tmp";
        {
            // Only the lock holder writes the temporary file, so one name
            // serves; what stands under it is a leftover of a killed writer,
            // or something planted there: it goes (a link itself, not what
            // it points to), and the file is made new, exclusively, so that
            // no link placed in between is followed.
            if (::unlink(tmp.c_str()) != 0 && errno != ENOENT)
                files::raiseFileError(errno, "Registry", tmp);
            files::FileHandle out(tmp, files::Access::Write, files::Disposition::CreateNew);
            out.writeAt(0, text.data(), text.size());
            // The content must reach the disk before the rename, or a crash could leave the hive's
            // name on incomplete data.
            out.sync();
        }
        // The rename replaces the old file in one step, so whoever opens the hive gets the whole
        // old or the whole new one.
        if (::rename(tmp.c_str(), file_.c_str()) != 0) {
            // Saved first, because unlink may overwrite errno.
            int err = errno;
            ::unlink(tmp.c_str());
            files::raiseFileError(err, "Registry", file_);
        }
        syncFolder(folder_);
    }

    // The order matters: members are initialized as declared here, file_ from folder_ and name_,
    // then lockFile_ from file_.
    std::string name_;
    std::string folder_;
    std::string file_;
    std::string lockFile_;
};

// Without parts the root itself is returned, so an empty path names a key that exists even in an
// empty hive.
const KeyNode* find(const KeyNode& root, const std::vector<std::string>& parts)
{
    const KeyNode* node = &root;
    for (const auto& p : parts) {
        node = node->child(p);
        if (!node)
            return nullptr;
    }
    return node;
}

// Sets created when at least one key had to be made but never resets it, so callers start with
// false.
KeyNode* findOrCreate(KeyNode& root, const std::vector<std::string>& parts, bool& created)
{
    KeyNode* node = &root;
    for (const auto& p : parts) {
        KeyNode* next = node->child(p);
        if (!next) {
            next = node->childOrCreate(p);
            created = true;
        }
        node = next;
    }
    return node;
}

} // namespace

std::string hiveName(Hive hive)
{
    switch (hive) {
    case Hive::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case Hive::CurrentUser:
        return "HKEY_CURRENT_USER";
    case Hive::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case Hive::Users:
        return "HKEY_USERS";
    }
    return "HKEY_CURRENT_USER";
}

std::optional<Hive> hiveFromHandle(std::uint32_t handle)
{
    // The cast holds only as long as the enumerators of Hive carry these handle values.
    if (handle >= 0x80000000u && handle <= 0x80000003u)
        return static_cast<Hive>(handle);
    return std::nullopt;
}

std::optional<Hive> hiveFromName(std::string_view name)
{
    struct Entry {
        const char* longName;
        const char* shortName;
        Hive hive;
    } const entries[] = {
        {"HKEY_CLASSES_ROOT", "HKCR", Hive::ClassesRoot},
        {"HKEY_CURRENT_USER", "HKCU", Hive::CurrentUser},
        {"HKEY_LOCAL_MACHINE", "HKLM", Hive::LocalMachine},
        {"HKEY_USERS", "HKU", Hive::Users},
    };
    for (const Entry& e : entries)
        if (files::equalsNoCase(name, e.longName) || files::equalsNoCase(name, e.shortName))
            return e.hive;
    return std::nullopt;
}

Value Value::string(std::string_view text) { return Value{REG_SZ, std::string(text)}; }
Value Value::expandString(std::string_view text) { return Value{REG_EXPAND_SZ, std::string(text)}; }
Value Value::binary(std::string_view bytes) { return Value{REG_BINARY, std::string(bytes)}; }

// Stores the lowest byte first on any machine: 42 gives 2A 00 00 00, which number puts together
// again from the last byte down.
Value Value::dword(std::uint32_t number)
{
    std::string d(4, '\0');
    for (int i = 0; i < 4; ++i)
        d[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return Value{REG_DWORD, d};
}

// Each string brings its own NUL, so a and b give four bytes and an empty list gives none. The NUL
// that closes the whole list exists only in the file.
Value Value::multiString(const std::vector<std::string>& strings)
{
    Value v{REG_MULTI_SZ, {}};
    for (const auto& s : strings) {
        v.data += s;
        v.data += '\0';
    }
    return v;
}

// A number comes out in decimal; other types give their bytes unchanged, so a multi string keeps
// its NULs.
std::string Value::text() const
{
    if (type == REG_DWORD)
        return std::to_string(number());
    return data;
}

// Data shorter than 4 bytes counts as 0. The type is not checked.
std::uint32_t Value::number() const
{
    if (data.size() < 4)
        return 0;
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(data[i]);
    return n;
}

// For a, NUL, b, NUL the loop takes a at 0 and b at 2 and ends at 4, so the last NUL adds no empty
// string. A last string without its NUL is still returned.
std::vector<std::string> Value::strings() const
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\0', pos);
        if (end == std::string::npos)
            end = data.size();
        out.push_back(data.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

std::string registryFolder()
{
    // A variable set to an empty text counts as not set.
    if (const char* dir = std::getenv("CUSTRA_REGISTRY_DIR"); dir && *dir)
        return dir;
    return files::joinPath(files::userDataFolder(), "custra/registry");
}

std::string machineRegistryFolder()
{
    if (const char* dir = std::getenv("CUSTRA_MACHINE_REGISTRY_DIR"); dir && *dir)
        return dir;
    // With only this variable set, machine and user hives share one folder; their files differ by
    // hive name.
    if (const char* dir = std::getenv("CUSTRA_REGISTRY_DIR"); dir && *dir)
        return dir;
    // The library's own file: the loader found it in the program folder.
    Dl_info info {};
    // The address of this function leads to the module that holds it. Only an absolute name is
    // taken, as a relative one would depend on the current folder. For example /opt/app/libx.so
    // gives /opt/app/registry.
    if (::dladdr(reinterpret_cast<const void*>(&machineRegistryFolder), &info) != 0 && info.dli_fname &&
        info.dli_fname[0] == '/') {
        const std::string library = info.dli_fname;
        return files::joinPath(library.substr(0, library.find_last_of('/')), "registry");
    }
    return registryFolder();  // a program linked statically has no folder of its own: the user's
}

std::string hiveFolder(Hive hive)
{
    switch (hive) {
    case Hive::LocalMachine:
    case Hive::ClassesRoot:
        return machineRegistryFolder();
    case Hive::CurrentUser:
    case Hive::Users:
        return registryFolder();
    }
    return registryFolder();
}

bool keyExists(Hive hive, std::string_view path)
{
    auto parts = keyParts(path);
    return HiveAccess(hive).read([&](const KeyNode& root) { return find(root, parts) != nullptr; });
}

void createKey(Hive hive, std::string_view path)
{
    auto parts = keyParts(path);
    HiveAccess(hive).write([&](KeyNode& root) {
        bool created = false;
        findOrCreate(root, parts, created);
        return created;
    });
}

namespace {

// Removes the key at path from its parent; a key with subkeys only when
// withSubkeys is set.
bool removeKey(Hive hive, std::string_view path, bool withSubkeys)
{
    auto parts = keyParts(path);
    // The hive root has no parent to be removed from.
    if (parts.empty())
        return false;
    bool deleted = false;
    HiveAccess(hive).write([&](KeyNode& root) {
        std::vector<std::string> parentParts(parts.begin(), parts.end() - 1);
        KeyNode* parent = const_cast<KeyNode*>(find(root, parentParts));
        KeyNode* key = parent ? parent->child(parts.back()) : nullptr;
        if (!key || (!withSubkeys && !key->children.empty()))
            return false;
        // After this key points to a destroyed node and must not be used.
        deleted = parent->removeChild(parts.back());
        return deleted;
    });
    return deleted;
}

} // namespace

bool deleteKey(Hive hive, std::string_view path) { return removeKey(hive, path, false); }

bool deleteTree(Hive hive, std::string_view path) { return removeKey(hive, path, true); }

std::optional<Value> getValue(Hive hive, std::string_view path, std::string_view name)
{
    auto parts = keyParts(path);
    return HiveAccess(hive).read([&](const KeyNode& root) -> std::optional<Value> {
        const KeyNode* key = find(root, parts);
        if (!key)
            return std::nullopt;
        // The cast is needed because value is not a const method, though it changes nothing. The
        // result is copied while the locks are still held.
        Value* v = const_cast<KeyNode*>(key)->value(name);
        return v ? std::optional<Value>(*v) : std::nullopt;
    });
}

void setValue(Hive hive, std::string_view path, std::string_view name, const Value& value)
{
    auto parts = keyParts(path);
    checkName(name, "value");
    HiveAccess(hive).write([&](KeyNode& root) {
        bool created = false;
        KeyNode* key = findOrCreate(root, parts, created);
        // setValue stands first so that it runs even when created is already true; the other way
        // round, a value in a new key would not be set.
        return key->setValue(name, value) || created;
    });
}

bool deleteValue(Hive hive, std::string_view path, std::string_view name)
{
    auto parts = keyParts(path);
    bool deleted = false;
    HiveAccess(hive).write([&](KeyNode& root) {
        KeyNode* key = const_cast<KeyNode*>(find(root, parts));
        // A missing key or name gives false, and so nothing is written.
        deleted = key && key->removeValue(name);
        return deleted;
    });
    return deleted;
}

// A missing key gives an empty list like a key without subkeys; keyExists tells them apart.
std::vector<std::string> subkeyNames(Hive hive, std::string_view path)
{
    auto parts = keyParts(path);
    return HiveAccess(hive).read([&](const KeyNode& root) {
        std::vector<std::string> names;
        if (const KeyNode* key = find(root, parts))
            for (const auto& c : key->children)
                names.push_back(c->name);
        return names;
    });
}

std::vector<std::pair<std::string, Value>> values(Hive hive, std::string_view path)
{
    auto parts = keyParts(path);
    return HiveAccess(hive).read([&](const KeyNode& root) {
        std::vector<std::pair<std::string, Value>> out;
        if (const KeyNode* key = find(root, parts))
            out = key->values;
        return out;
    });
}

// A missing or empty file gives an empty list, a damaged one throws from parseHive. The paths
// leave out the hive name, so values of the root have an empty path.
std::vector<FileValue> hiveFileValues(const std::string& path, Hive hive)
{
    std::vector<FileValue> out;
    const std::string text = readWhole(path);
    if (text.empty())
        return out;
    const auto root = detail::parseHive(text, hiveName(hive), path);
    // A std::function, so that the lambda can call itself by name.
    std::function<void(const KeyNode&, const std::string&)> walk = [&](const KeyNode& key, const std::string& at) {
        for (const auto& [name, value] : key.values)
            out.push_back({at, name, value});
        for (const auto& child : key.children)
            walk(*child, at.empty() ? child->name : at + "\\" + child->name);
    };
    walk(*root, {});
    return out;
}

std::string expandEnvironmentStrings(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t open = text.find('%', i);
        if (open == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        std::size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, open - i);
        // For %HOME%/data open is 0 and close is 5, so the name is the 4 characters from index 1.
        std::string name(text.substr(open + 1, close - open - 1));
        std::optional<std::string> value;
        // Two percent signs in a row enclose no name and stay as they are.
        if (!name.empty()) {
            // Environment names compare without regard to case, as on Windows.
            for (char** env = environ; *env; ++env) {
                std::string_view entry = *env;
                auto eq = entry.find('=');
                if (eq != std::string_view::npos && files::equalsNoCase(entry.substr(0, eq), name)) {
                    value = std::string(entry.substr(eq + 1));
                    break;
                }
            }
            // Used only when the environment does not define the name, so a TEMP or TMP that is
            // set wins.
            if (!value && (files::equalsNoCase(name, "TEMP") || files::equalsNoCase(name, "TMP"))) {
                std::string t = files::tempFolder();
                // The size test keeps a folder that is just "/" from becoming empty.
                if (t.size() > 1)
                    t.pop_back(); // the folder without its closing "/"
                value = t;
            }
        }
        if (value) {
            out += *value;
        } else {
            // Not a known name: "%name%" stays as it is.
            out += text.substr(open, close - open + 1);
        }
        // Inserted text is not searched again, so a percent sign inside a variable's value stays.
        i = close + 1;
    }
    return out;
}

} // namespace registry
