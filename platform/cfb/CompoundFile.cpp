// Compound files through libgsf: the reader walks libgsf's directory tree
// with names compared ignoring case, the writer builds a tree of storages
// in memory and hands it to libgsf's OLE2 writer at finish(), which picks
// big or mini sectors per stream and adds DIFAT sectors as the FAT grows.
#include "platform/cfb/CompoundFile.h"

#include "platform/base/Error.h"
#include "platform/base/SystemLibrary.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileSystem.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace cfb {

namespace {

// libgsf's functions and those of GLib and GObject that go with them, all
// looked up through libgsf, which depends on both. libgsf is opened by the
// first compound file (see base::SystemLibrary), not at every program start:
// it brings GIO, GObject and their libraries with it. A missing one fails
// there with the loader's message.
#define CUSTRA_GSF_FUNCTIONS(F)                                                                                  \
    F(gsf_, init) F(gsf_, infile_child_by_index) F(gsf_, infile_get_type) F(gsf_, infile_msole_new)               \
    F(gsf_, infile_name_by_index) F(gsf_, infile_num_children) F(gsf_, input_memory_new) F(gsf_, input_read)      \
    F(gsf_, input_seek) F(gsf_, input_size) F(gsf_, input_stdio_new) F(gsf_, outfile_msole_new)                  \
    F(gsf_, outfile_new_child) F(gsf_, output_close) F(gsf_, output_memory_get_bytes) F(gsf_, output_memory_new) \
    F(gsf_, output_size) F(gsf_, output_write) F(g_, error_free) F(g_, log_default_handler)                      \
    F(g_, log_set_handler) F(g_, object_ref) F(g_, object_unref) F(g_, type_check_instance_is_a)

// The table of function pointers, one member for each entry of the list above. The same list
// declares the members here and fills them in gsf(), so a new function needs only a new entry
// there. The members carry no prefix, as in g.init(), so two entries must not share the part after
// it.
struct Gsf {
    CUSTRA_GSF_FUNCTIONS(CUSTRA_LIBRARY_PREFIXED_FUNCTION)
};

// Calls to libgsf and GLib functions go through this table. A direct call would make the linker
// demand the library, and it would then be loaded at program start again.
const Gsf& gsf() {
    return base::libraryFunctions<Gsf>("libgsf-1.so.114", [](const base::SystemLibrary& lib, Gsf& f) {
        CUSTRA_GSF_FUNCTIONS(CUSTRA_LIBRARY_PREFIXED_FUNCTION_LOAD)
    });
}

// libgsf's classes derive from one another in GObject's way, the base class
// first: a pointer to one is a pointer to its base. (The header's checked
// casts would call GObject directly.)
template <class To, class From>
To* as(From* p) {
    // Nothing is checked here: the caller must know that the object really is of the target class,
    // as isStorage() finds out before it casts to GsfInfile.
    return reinterpret_cast<To*>(p);
}

// libgsf reads a damaged container as far as it can and only complains
// through GLib's log. While one of our reads runs, its complaints are
// collected here and turned into an error; elsewhere they go to the
// default log.
thread_local std::string* gsfComplaint = nullptr;

// Records the complaint and does not throw, because libgsf calls it from its own C code and an
// exception must not unwind through that. The caller raises the error once libgsf has returned.
void onGsfLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (gsfComplaint) {
        // Only the first complaint is kept, later ones are dropped. Line breaks become spaces so
        // that it fits into a one-line error message.
        if (gsfComplaint->empty()) {
            std::string text = message ? message : "unknown fault";
            for (char& c : text)
                if (c == '\n') c = ' ';
            *gsfComplaint = text;
        }
        return;
    }
    // No scope is active on this thread, as while writeNode() runs, so the message takes its usual
    // way.
    gsf().log_default_handler(domain, level, message, nullptr);
}

// Collects libgsf's complaints for its lifetime.
struct ComplaintScope {
    std::string text;
    std::string* outer;
    // A scope opened within another takes over the collecting and gives it back at its end.
    // gsfComplaint points into this object, so it must neither be copied nor outlive its block.
    ComplaintScope() : outer(gsfComplaint) { gsfComplaint = &text; }
    ~ComplaintScope() { gsfComplaint = outer; }
    ComplaintScope(const ComplaintScope&) = delete;
    ComplaintScope& operator=(const ComplaintScope&) = delete;
};

// Makes sure libgsf's types and our log handler are set up once.
void initGsf() {
    // The static runs this once even with several threads. If gsf() throws because the library is
    // missing, the static stays uninitialised and the next call tries again.
    static const bool done = [] {
        const Gsf& g = gsf();
        g.init();
        // The level mask covers all levels. The recursion flag adds messages that are logged while
        // another one is being handled.
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_RECURSION);
        // GLib keeps its handlers by log domain, so each domain whose complaints should count
        // needs its own call.
        g.log_set_handler("libgsf:msole", levels, onGsfLog, nullptr);
        g.log_set_handler("libgsf", levels, onGsfLog, nullptr);
        g.log_set_handler("GLib-GObject", levels, onGsfLog, nullptr);
        return true;
    }();
    (void)done;
}

// Raises the error for damaged content, with the file's name in the detail text. Being noreturn,
// it can end a function that has to return a value, such as CompoundStream::read().
[[noreturn]] void damaged(const std::string& file, const std::string& what) {
    throw base::RuntimeError(DamagedFileError, "Ungültiges Dateiformat", file + ": " + what);
}

// Takes over err and frees it, so the text is copied first. A null err or one without a message
// gives the fallback.
std::string takeMessage(GError* err, const char* fallback) {
    std::string text = err && err->message ? err->message : fallback;
    if (err) gsf().error_free(err);
    return text;
}

// libgsf gives storages and streams the same type; a stream has no
// children list (-1).
bool isStorage(GsfInput* in) {
    // The type check has to come first, since only a GsfInfile may be asked for its children. An
    // empty storage has 0 children and still counts as a storage; null counts as neither kind.
    const Gsf& g = gsf();
    return in && g.type_check_instance_is_a(as<GTypeInstance>(in), g.infile_get_type()) &&
           g.infile_num_children(as<GsfInfile>(in)) >= 0;
}

// Ignores case for ASCII letters only. Other bytes must match exactly, so "Äpfel" and "äpfel" are
// two names in UTF-8, while "Apfel" and "apfel" are one.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x < 0x80 && y < 0x80) {
            if (std::tolower(x) != std::tolower(y)) return false;
        } else if (x != y) {
            return false;
        }
    }
    return true;
}

// Empty parts are dropped: "/a//b/" gives "a" and "b", and "" gives no part, which the callers
// take for the root. The parts are views into path and must not outlive its text.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        // The last part has no slash behind it, so the end of the text stands in for one. For
        // "a/b" start goes 0, 2, 4, and 4 is past the size of 3, which ends the loop.
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// An owned reference to a GObject.
template <class T>
struct GRef {
    T* p = nullptr;
    GRef() = default;
    // Takes over the reference the caller holds and adds none, so the pointer must not be released
    // elsewhere.
    explicit GRef(T* ptr) : p(ptr) {}
    GRef(GRef&& o) noexcept : p(o.p) { o.p = nullptr; }
    GRef& operator=(GRef&& o) noexcept {
        // The old reference goes to the other object and is released when that one is destroyed.
        std::swap(p, o.p);
        return *this;
    }
    ~GRef() {
        if (p) gsf().object_unref(p);
    }
};

} // namespace

// Reads just the first eight bytes, so a true result does not mean that CompoundReader can open
// the file. A file that is missing, unreadable or shorter than eight bytes gives false, not an
// error.
bool hasCompoundSignature(const std::string& path) noexcept {
    static const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char head[8] = {};
    ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    // The length is checked first, so a short file is not compared by the zeros that fill the rest
    // of the buffer.
    return n == 8 && std::memcmp(head, sig, 8) == 0;
}

// ------------------------------------------------------------ reading

struct CompoundStream::Impl {
    // The stream holds its own counted reference. The file name is kept for error messages only.
    GRef<GsfInput> input;
    std::string file;
};

CompoundStream::CompoundStream(std::unique_ptr<Impl> impl, std::string path, std::uint64_t size)
    : impl_(std::move(impl)), path_(std::move(path)), size_(size) {}
// The moves and the destructor are defined here and not in the header, because unique_ptr needs
// the complete Impl to delete it.
CompoundStream::CompoundStream(CompoundStream&&) noexcept = default;
CompoundStream& CompoundStream::operator=(CompoundStream&&) noexcept = default;
CompoundStream::~CompoundStream() = default;

// Reads up to a full buffer from offset and returns the number of bytes. With a size of 100, an
// offset of 90 and a buffer of 20 it reads 10. At or past the end it returns 0. A read that libgsf
// can't carry out throws, so a short count means the end of the stream and not a fault.
std::size_t CompoundStream::read(std::uint64_t offset, std::span<std::uint8_t> buffer) {
    // Also keeps size_ - offset below from wrapping round, as both are unsigned.
    if (offset >= size_ || buffer.empty()) return 0;
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size_ - offset));
    GsfInput* in = impl_->input.p;
    ComplaintScope complaints;
    // gsf_input_seek returns true on failure, hence the negation, and gsf_input_read returns null.
    bool ok = !gsf().input_seek(in, static_cast<gsf_off_t>(offset), G_SEEK_SET) &&
              gsf().input_read(in, n, buffer.data());
    // A complaint counts as a failure even if the read delivered bytes, since libgsf carries on
    // past damage.
    if (ok && complaints.text.empty()) return n;
    damaged(impl_->file, "stream " + path_ + " cannot be read at offset " + std::to_string(offset) + " (" +
                             (complaints.text.empty() ? "a sector lies beyond the file" : complaints.text) + ")");
}

std::vector<std::uint8_t> CompoundStream::readAll(std::uint64_t maxBytes) {
    // Checked before the buffer is allocated, because the size comes from the file's directory and
    // a damaged one can claim any value. A stream of exactly maxBytes is still read.
    if (size_ > maxBytes)
        throw base::RuntimeError(7, {}, impl_->file + ": stream " + path_ + " of " + std::to_string(size_) +
                                            " bytes is over the limit of " + std::to_string(maxBytes));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size_));
    std::size_t got = read(0, bytes);
    bytes.resize(got);
    return bytes;
}

struct CompoundReader::Impl {
    std::string name;
    GRef<GsfInput> source;
    GRef<GsfInfile> root;

    // The child of storage named name (ignoring case), or null.
    static GsfInput* child(GsfInfile* storage, std::string_view name) {
        // Returns a new reference that the caller must release. The children are searched one by
        // one so that sameName() decides what matches; the first match wins.
        const Gsf& g = gsf();
        int n = g.infile_num_children(storage);
        for (int i = 0; i < n; ++i) {
            const char* childName = g.infile_name_by_index(storage, i);
            if (childName && sameName(childName, name)) return g.infile_child_by_index(storage, i);
        }
        return nullptr;
    }
    // The entry at path (new reference), or null; "" is the root. Opening
    // an entry builds its sector chain: a damaged one throws 321.
    GsfInput* find(std::string_view path) const {
        ComplaintScope complaints;
        const Gsf& g = gsf();
        // Takes a reference of its own to the root, so that the loop can release cur in the same
        // way at every step.
        GsfInput* cur = static_cast<GsfInput*>(g.object_ref(root.p));
        for (std::string_view part : splitPath(path)) {
            // A stream has no children, so a path that leads through one finds nothing.
            GsfInput* next = isStorage(cur) ? child(as<GsfInfile>(cur), part) : nullptr;
            // From here on next holds the only open reference, which must be released before
            // damaged() throws.
            g.object_unref(cur);
            if (!complaints.text.empty()) {
                if (next) g.object_unref(next);
                damaged(name, std::string(path) + ": " + complaints.text);
            }
            if (!next) return nullptr;
            cur = next;
        }
        return cur;
    }
};

namespace {
void openRoot(CompoundReader::Impl& im, const std::string& name) {
    im.name = name;
    ComplaintScope complaints;
    GError* err = nullptr;
    GsfInfile* root = gsf().infile_msole_new(im.source.p, &err);
    if (!root) damaged(name, "no valid compound file (" + takeMessage(err, "unknown reason") + ")");
    // Stored before the complaints are looked at, so that the reference is released if the next
    // line throws. libgsf may return a root and still have complained; that is refused too.
    im.root = GRef<GsfInfile>(root);
    if (!complaints.text.empty()) damaged(name, "damaged compound file (" + complaints.text + ")");
}
} // namespace

CompoundReader::CompoundReader(const std::string& path) : impl_(std::make_unique<Impl>()), fileName_(path) {
    initGsf();
    struct stat st{};
    // Asked first because a missing file should raise the ordinary file error with its errno, not
    // the one for a damaged file.
    if (::stat(path.c_str(), &st) != 0) files::raiseFileError(errno, "Open", path);
    if (S_ISDIR(st.st_mode)) base::raiseError(75, "Open " + path);
    GError* err = nullptr;
    GsfInput* in = gsf().input_stdio_new(path.c_str(), &err);
    if (!in) {
        // Called only to free the GError; the error raised below is built from errno, with EACCES
        // when that is 0.
        takeMessage(err, "");
        files::raiseFileError(errno ? errno : EACCES, "Open", path);
    }
    impl_->source = GRef<GsfInput>(in);
    openRoot(*impl_, path);
}

CompoundReader::CompoundReader(std::span<const std::uint8_t> bytes, std::string name)
    : impl_(std::make_unique<Impl>()), fileName_(std::move(name)) {
    initGsf();
    // FALSE tells libgsf not to free the bytes; it does not copy them either. The caller must keep
    // them alive as long as the reader and the streams opened from it are in use.
    impl_->source =
        GRef<GsfInput>(gsf().input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    // Uses fileName_ because name has been moved from by now.
    openRoot(*impl_, fileName_);
}

CompoundReader::~CompoundReader() = default;

// The entry is opened to learn its kind, so a damaged one throws here instead of giving false.
bool CompoundReader::hasStream(std::string_view path) const {
    GRef<GsfInput> e(impl_->find(path));
    return e.p && !isStorage(e.p);
}

bool CompoundReader::hasStorage(std::string_view path) const {
    GRef<GsfInput> e(impl_->find(path));
    return e.p && isStorage(e.p);
}

std::vector<std::string> CompoundReader::children(std::string_view storage) const {
    GRef<GsfInput> e(impl_->find(storage));
    // A missing storage throws, so an empty list means a storage without entries.
    if (!e.p || !isStorage(e.p)) damaged(fileName_, "no storage " + std::string(storage));
    std::vector<std::string> names;
    GsfInfile* dir = as<GsfInfile>(e.p);
    int n = gsf().infile_num_children(dir);
    for (int i = 0; i < n; ++i) {
        const char* name = gsf().infile_name_by_index(dir, i);
        names.emplace_back(name ? name : "");
    }
    return names;
}

CompoundStream CompoundReader::openStream(std::string_view path) const {
    GRef<GsfInput> e(impl_->find(path));
    if (!e.p || isStorage(e.p)) damaged(fileName_, "no stream " + std::string(path));
    auto si = std::make_unique<CompoundStream::Impl>();
    // libgsf reports a failure as a negative size, which would turn into a huge number in the
    // unsigned type. This has to be read before e is moved away below.
    std::uint64_t size = static_cast<std::uint64_t>(std::max<gsf_off_t>(0, gsf().input_size(e.p)));
    si->input = std::move(e);
    si->file = fileName_;
    return CompoundStream(std::move(si), std::string(path), size);
}

// ------------------------------------------------------------ writing

namespace {
// An entry of the tree that the writer edits: a storage uses children, a stream uses data. The
// children are held by pointer, so a Node keeps its address while the list around it grows.
struct Node {
    bool storage = true;
    std::vector<std::uint8_t> data;
    // Children in the order they were added (the directory sorts them).
    std::vector<std::pair<std::string, std::unique_ptr<Node>>> children;

    Node* find(std::string_view name) const {
        for (auto& [n, c] : children)
            if (sameName(n, name)) return c.get();
        return nullptr;
    }
};

// Writes the children of node; with release the stream bytes are dropped
// once libgsf holds them.
bool writeNode(GsfOutfile* dir, Node& node, bool release) {
    const Gsf& g = gsf();
    for (auto& [name, child] : node.children) {
        GsfOutput* out = g.outfile_new_child(dir, name.c_str(), child->storage ? TRUE : FALSE);
        if (!out) return false;
        // An empty stream needs no write, creating it is enough. A storage is closed only after
        // its children have been written.
        bool ok = child->storage ? writeNode(as<GsfOutfile>(out), *child, release)
                                 : child->data.empty() || g.output_write(out, child->data.size(), child->data.data());
        // The close stands before && so that it runs even after a failed write. Entry and
        // reference are then given up before the failure is passed on.
        ok = g.output_close(out) && ok;
        g.object_unref(out);
        if (!ok) return false;
        // Swapping with an empty vector gives the memory back, which clear() would not. Thus the
        // stream data need not be held twice until the end.
        if (release) std::vector<std::uint8_t>().swap(child->data);
    }
    return true;
}

// Builds the whole file in a memory output and returns a copy of it.
std::vector<std::uint8_t> layOut(Node& root, bool release) {
    const Gsf& g = gsf();
    GRef<GsfOutput> sink(g.output_memory_new());
    GRef<GsfOutfile> ole(g.outfile_msole_new(sink.p));
    bool ok = writeNode(ole.p, root, release);
    // Must come before the sink is read, because the container is only complete after the close.
    // As above, it runs even if a child failed.
    ok = g.output_close(as<GsfOutput>(ole.p)) && ok;
    if (!ok) base::raiseError(7, "compound file could not be laid out");
    gsf_off_t size = g.output_size(sink.p);
    const guint8* bytes = g.output_memory_get_bytes(as<GsfOutputMemory>(sink.p));
    // The bytes belong to the sink and go away with it on return, so they are copied.
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

// The length is counted in bytes, so an umlaut in UTF-8 counts twice. The format leaves room for
// 31 characters and a terminator. Parts from splitPath() are never empty and hold no slash; those
// two checks matter for renameEntry(), which passes its new name unsplit.
void checkName(std::string_view name) {
    if (name.empty()) base::raiseError(5, "empty name in a compound file");
    if (name.size() > 31) base::raiseError(5, "name over 31 characters: " + std::string(name));
    if (name.find('/') != std::string_view::npos) base::raiseError(5, "name holds '/': " + std::string(name));
}

// The node at path, or null; "" is the root.
Node* findNode(const Node& root, std::string_view path) {
    const Node* cur = &root;
    for (std::string_view part : splitPath(path)) {
        if (!cur->storage) return nullptr;
        cur = cur->find(part);
        if (!cur) return nullptr;
    }
    // The search is const, and its callers keep the result const as well.
    return const_cast<Node*>(cur);
}

// Copies the children of the reader's storage at path into node.
void copyTree(const CompoundReader& source, const std::string& path, Node& node, std::uint64_t maxBytes,
              int depth) {
    // Directory cycles are refused by the reader; the depth bounds what is left.
    if (depth > 64) damaged(source.fileName(), "storages nested too deep at " + path);
    for (const std::string& name : source.children(path)) {
        const std::string childPath = path.empty() ? name : path + "/" + name;
        auto child = std::make_unique<Node>();
        if (source.hasStorage(childPath)) {
            copyTree(source, childPath, *child, maxBytes, depth + 1);
        } else {
            child->storage = false;
            // The limit holds for each stream on its own, not for their sum.
            child->data = source.openStream(childPath).readAll(maxBytes);
        }
        node.children.emplace_back(name, std::move(child));
    }
}
} // namespace

struct CompoundWriter::Impl {
    Node root;
    bool done = false;

    void checkOpen() const {
        if (done) base::raiseError(5, "compound file already finished");
    }
    // Creates the node at path with the storages on the way; 5 when it exists.
    Node& create(std::string_view path, bool storage) {
        checkOpen();
        std::vector<std::string_view> parts = splitPath(path);
        if (parts.empty()) base::raiseError(5, "empty path in a compound file");
        Node* cur = &root;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // On an empty tree, "A/B" as a stream first makes the storage A and then the stream B
            // inside it. A second call with "A/C" finds A and goes on from there.
            std::string_view part = parts[i];
            checkName(part);
            Node* next = cur->find(part);
            bool last = i + 1 == parts.size();
            // An existing entry is an error at the end of the path. On the way it is one only if
            // it is a stream, which can't hold children.
            if (next && (last || !next->storage))
                base::raiseError(5, (storage ? "storage exists: " : "stream exists: ") + std::string(path));
            if (!next) {
                auto node = std::make_unique<Node>();
                node->storage = !last || storage;
                // Taken before the move below; the node stays at the same address when the list
                // takes it over.
                next = node.get();
                cur->children.emplace_back(std::string(part), std::move(node));
            }
            cur = next;
        }
        return *cur;
    }
};

CompoundWriter::CompoundWriter() : impl_(std::make_unique<Impl>()) { initGsf(); }

CompoundWriter::CompoundWriter(const CompoundReader& source, std::uint64_t maxStreamBytes)
    : impl_(std::make_unique<Impl>()) {
    initGsf();
    // Reads all streams into memory, so the writer no longer needs the reader afterwards.
    copyTree(source, {}, impl_->root, maxStreamBytes, 0);
}

CompoundWriter::~CompoundWriter() = default;

void CompoundWriter::addStream(std::string_view path, std::span<const std::uint8_t> data) {
    // Creates the entry first, so a bad or taken path throws before the data is copied.
    Node& node = impl_->create(path, false);
    node.data.assign(data.begin(), data.end());
}

void CompoundWriter::addStorage(std::string_view path) { impl_->create(path, true); }

// Removes a stream, or a storage with everything below it. Returns false if there is no such
// entry, and for the root, which can't be removed.
bool CompoundWriter::removeEntry(std::string_view path) {
    impl_->checkOpen();
    std::vector<std::string_view> parts = splitPath(path);
    if (parts.empty()) return false;
    std::string_view name = parts.back();
    parts.pop_back();
    Node* parent = &impl_->root;
    for (std::string_view part : parts) {
        parent = parent->find(part);
        if (!parent || !parent->storage) return false;
    }
    auto& kids = parent->children;
    for (auto it = kids.begin(); it != kids.end(); ++it)
        if (sameName(it->first, name)) {
            kids.erase(it);
            return true;
        }
    return false;
}

void CompoundWriter::renameEntry(std::string_view path, std::string_view newName) {
    impl_->checkOpen();
    checkName(newName);
    std::vector<std::string_view> parts = splitPath(path);
    if (parts.empty()) base::raiseError(5, "the root cannot be renamed");
    std::string_view name = parts.back();
    parts.pop_back();
    Node* parent = &impl_->root;
    for (std::string_view part : parts) {
        parent = parent->find(part);
        if (!parent || !parent->storage) base::raiseError(5, "no entry " + std::string(path));
    }
    std::string* current = nullptr;
    for (auto& [n, c] : parent->children) {
        // The entry itself is tested before the clash with the new name, so changing only the
        // case, as from "abc" to "ABC", is allowed.
        if (sameName(n, name))
            current = &n;
        else if (sameName(n, newName))
            base::raiseError(5, "entry exists: " + std::string(newName));
    }
    // The name is changed only after all siblings have been compared, so a failed call leaves the
    // tree as it was.
    if (!current) base::raiseError(5, "no entry " + std::string(path));
    *current = std::string(newName);
}

bool CompoundWriter::hasStream(std::string_view path) const {
    const Node* n = findNode(impl_->root, path);
    return n && !n->storage;
}

bool CompoundWriter::hasStorage(std::string_view path) const {
    const Node* n = findNode(impl_->root, path);
    return n && n->storage;
}

std::vector<CompoundWriter::Entry> CompoundWriter::entries(std::string_view storage) const {
    const Node* n = findNode(impl_->root, storage);
    if (!n || !n->storage) base::raiseError(5, "no storage " + std::string(storage));
    std::vector<Entry> list;
    // Lists the direct children only, in the order they were added.
    for (const auto& [name, child] : n->children) list.push_back({name, child->storage});
    return list;
}

std::vector<std::uint8_t> CompoundWriter::streamData(std::string_view path) const {
    const Node* n = findNode(impl_->root, path);
    if (!n || n->storage) base::raiseError(5, "no stream " + std::string(path));
    return n->data;
}

std::vector<std::uint8_t> CompoundWriter::bytes() const {
    impl_->checkOpen();
    // Keeps the stream data, so the writer can be changed further and laid out again.
    return layOut(impl_->root, false);
}

std::vector<std::uint8_t> CompoundWriter::finish() {
    impl_->checkOpen();
    // Set before the layout, which drops the stream data as it goes: if it fails halfway, the tree
    // is no longer complete and must not be written again.
    impl_->done = true;
    return layOut(impl_->root, true);
}

// ------------------------------------------------------------ saving

void writeFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    files::writeFileReplacing(path, bytes, "Save");
}

} // namespace cfb
