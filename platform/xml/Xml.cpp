// The reader of Xml.h on libxml2's text reader (on its SAX parser for a
// file checkFile has just passed), and the writer.
// The reader never asks libxml2 to load a DTD, substitute entities or use
// the network (no XML_PARSE_DTDLOAD, XML_PARSE_NOENT; XML_PARSE_NONET set);
// its first node being a document type declaration ends the read.
#include "platform/xml/Xml.h"

#include "platform/base/Error.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlreader.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace xml {

std::string Node::text() const
{
    if (type != NodeType::Element)
        return value;
    std::string out;
    for (const Node& c : children) {
        if (c.type == NodeType::Text)
            out += c.value;
        else if (c.type == NodeType::Element)
            out += c.text();
    }
    return out;
}

const Node* Node::child(const std::string& n) const
{
    for (const Node& c : children)
        if (c.type == NodeType::Element && c.name == n)
            return &c;
    return nullptr;
}

namespace {

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;

std::string str(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : std::string(); }

bool whitespaceOnly(std::string_view s)
{
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

// Line n (from 1) of the file, cut at 200 bytes.
std::string lineOf(const std::string& path, int n)
{
    std::string out;
    if (n < 1)
        return out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    int line = 1;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            if (++line > n)
                break;
            continue;
        }
        if (line == n && c != '\r' && out.size() < 200)
            out += char(c);
    }
    std::fclose(f);
    return out;
}

// Frees a SAX parser with the document libxml2 makes of its own for an
// entity declaration when no handler takes it.
void freeParser(xmlParserCtxtPtr ctxt)
{
    if (ctxt->myDoc) {
        xmlFreeDoc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
    }
    xmlFreeParserCtxt(ctxt);
}

// A SAX handler on the callbacks of S, the same events for both passes:
// texts, blanks and CDATA alike as characters; a document type, an entity
// reference and any error or warning reported to S.
template <class S>
xmlSAXHandler handlerOf()
{
    xmlSAXHandler h;
    std::memset(&h, 0, sizeof h);
    h.initialized = XML_SAX2_MAGIC;
    h.startElementNs = &S::start;
    h.endElementNs = &S::end;
    h.characters = &S::text;
    h.ignorableWhitespace = &S::text;
    h.cdataBlock = &S::text;
    h.comment = &S::comment;
    h.processingInstruction = &S::instruction;
    h.internalSubset = &S::subset;
    h.externalSubset = &S::subset;
    h.reference = &S::reference;
    h.serror = &S::problem;
    return h;
}

// Nodes that a shorter tree left over, kept with their room for the next
// longer one: an address with fewer contact persons than the one before
// does not free what the next with more would allocate again.
struct NodePool {
    std::vector<Node> spare;
    void grow(std::vector<Node>& children)
    {
        if (spare.empty()) {
            children.emplace_back();
            return;
        }
        children.push_back(std::move(spare.back()));
        spare.pop_back();
    }
    void shrink(std::vector<Node>& children, std::size_t n)
    {
        for (std::size_t k = n; k < children.size(); ++k)
            spare.push_back(std::move(children[k]));
        children.resize(n);
    }
};

// The root's children of a file that the quick pass of checkFile found
// clean, built from one pass of libxml2's SAX parser fed in chunks, instead
// of the text reader building its own nodes first. The trees are those the
// text reader's walk builds (adjacent texts joined, indentation between
// elements dropped). Whatever the quick pass would have doubted (an error,
// a document type, an entity, the depth or text limits, text among the
// root's children) stops it with Step::Doubt: the file has changed since
// the check, and the reader's own walk takes over from the child reached.
class EventSource {
public:
    enum class Step { Child, End, Doubt };

    EventSource(Limits limits, std::FILE* file, std::string path)
        : limits_(limits), file_(file), path_(std::move(path))
    {
    }
    ~EventSource()
    {
        if (ctxt_)
            freeParser(ctxt_);
        if (file_)
            std::fclose(file_);
    }
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    // The next child of the root into node (whose room goes to a later one).
    Step next(Node& node)
    {
        while (head_ == ready_ && !doubt_) {
            if (finished_)
                return Step::End;
            if (!open_.empty() && ready_ != 0) {
                // The child still being built moves to the front (its
                // subtree stays where it is).
                std::swap(done_[0], done_[ready_]);
                open_.front().node = &done_[0];
            }
            head_ = ready_ = 0;
            feed();
        }
        if (doubt_)
            return Step::Doubt;  // children read ahead are read again by the walk
        std::swap(node, done_[head_++]);
        return Step::Child;
    }

private:
    template <class S>
    friend xmlSAXHandler handlerOf();
    static constexpr std::size_t kChunk = 1 << 16;

    struct Open {
        Node* node;
        std::size_t used = 0;     // children filled
        std::size_t ownText = 0;  // bytes of its own texts
        bool hasElements = false;
    };

    Limits limits_;
    std::FILE* file_;
    std::string path_;
    xmlParserCtxtPtr ctxt_ = nullptr;
    std::vector<Node> done_;  // finished children of the root: head_ .. ready_ not yet handed over
    std::size_t head_ = 0, ready_ = 0;
    std::vector<Open> open_;  // open elements below the root
    int depth_ = 0;           // of the open element; the root is 1
    bool doubt_ = false, finished_ = false;
    NodePool pool_;
    std::vector<char> buf_;

    void stop()
    {
        doubt_ = true;
        if (ctxt_)
            xmlStopParser(ctxt_);
    }

    void feed()
    {
        buf_.resize(kChunk);
        if (!ctxt_) {
            // The first bytes tell the parser the encoding, as the text reader's.
            const std::size_t n = std::fread(buf_.data(), 1, 4, file_);
            xmlSAXHandler h = handlerOf<EventSource>();
            ctxt_ = xmlCreatePushParserCtxt(&h, this, buf_.data(), int(n), path_.c_str());
            if (!ctxt_) {
                doubt_ = true;
                return;
            }
            xmlCtxtUseOptions(ctxt_, kParseOptions);
        }
        const std::size_t n = std::fread(buf_.data(), 1, kChunk, file_);
        int r = 0;
        if (n > 0) {
            r = xmlParseChunk(ctxt_, buf_.data(), int(n), 0);
        } else {
            r = xmlParseChunk(ctxt_, nullptr, 0, 1);
            finished_ = true;
            if (depth_ != 0)
                doubt_ = true;
        }
        if (r != 0 || !ctxt_->wellFormed || ctxt_->errNo != 0 || std::ferror(file_))
            doubt_ = true;
    }

    static EventSource& of(void* ctx) { return *static_cast<EventSource*>(ctx); }

    // A new node: a child of the root when no element below it is open,
    // else the next child of the innermost open one.
    Node* add()
    {
        if (open_.empty()) {
            if (ready_ == done_.size())
                done_.emplace_back();
            return &done_[ready_];  // counted once it is whole
        }
        Open& o = open_.back();
        std::vector<Node>& children = o.node->children;
        if (o.used == children.size())
            pool_.grow(children);
        return &children[o.used++];
    }

    void leaf(NodeType type, const xmlChar* name, const xmlChar* value)
    {
        if (doubt_ || depth_ < 1)
            return;  // before or after the root
        Node* n = add();
        n->type = type;
        n->name.assign(name ? reinterpret_cast<const char*>(name) : "");
        n->value.assign(value ? reinterpret_cast<const char*>(value) : "");
        pool_.shrink(n->children, 0);
        if (open_.empty())
            ++ready_;
    }

    static void start(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*, int,
                      const xmlChar**, int, int, const xmlChar**)
    {
        EventSource& e = of(ctx);
        if (e.doubt_)
            return;
        if (++e.depth_ >= e.limits_.maxDepth)
            return e.stop();
        if (e.depth_ == 1)
            return;  // the root, read by the check
        if (!e.open_.empty())
            e.open_.back().hasElements = true;
        Node* n = e.add();
        n->type = NodeType::Element;
        n->value.clear();
        if (prefix) {
            n->name.assign(reinterpret_cast<const char*>(prefix));
            n->name += ':';
            n->name += reinterpret_cast<const char*>(localname);
        } else {
            n->name.assign(reinterpret_cast<const char*>(localname));
        }
        e.open_.push_back(Open{n});
    }

    static void end(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        EventSource& e = of(ctx);
        if (e.doubt_)
            return;
        if (e.depth_-- < 2)
            return;
        const Open o = e.open_.back();
        e.open_.pop_back();
        std::vector<Node>& children = o.node->children;
        std::size_t kept = o.used;
        if (o.hasElements) {
            // Indentation between elements is dropped.
            kept = 0;
            for (std::size_t k = 0; k < o.used; ++k) {
                if (children[k].type == NodeType::Text && whitespaceOnly(children[k].value))
                    continue;
                if (k != kept)
                    std::swap(children[kept], children[k]);
                ++kept;
            }
        }
        e.pool_.shrink(children, kept);
        if (e.open_.empty())
            ++e.ready_;
    }

    static void text(void* ctx, const xmlChar* ch, int len)
    {
        EventSource& e = of(ctx);
        if (e.doubt_)
            return;
        const std::string_view t(reinterpret_cast<const char*>(ch), std::size_t(len));
        if (e.open_.empty()) {
            // Text among the root's children other than indentation is
            // refused by the quick pass, and so is text outside the root.
            if (e.depth_ != 1 || !whitespaceOnly(t))
                e.stop();
            return;
        }
        Open& o = e.open_.back();
        if ((o.ownText += t.size()) >= e.limits_.maxText)
            return e.stop();
        std::vector<Node>& children = o.node->children;
        if (o.used > 0 && children[o.used - 1].type == NodeType::Text) {
            children[o.used - 1].value.append(t);  // adjacent text pieces form one text node
            return;
        }
        Node* n = e.add();
        n->type = NodeType::Text;
        n->name.clear();
        n->value.assign(t);
        e.pool_.shrink(n->children, 0);
    }

    static void comment(void* ctx, const xmlChar* value) { of(ctx).leaf(NodeType::Comment, nullptr, value); }
    static void instruction(void* ctx, const xmlChar* target, const xmlChar* data)
    {
        of(ctx).leaf(NodeType::ProcessingInstruction, target, data);
    }
    static void subset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { of(ctx).stop(); }
    static void reference(void* ctx, const xmlChar*) { of(ctx).stop(); }
    static void problem(void* ctx, xmlErrorPtr) { of(ctx).stop(); }
};

} // namespace

struct Reader::Impl {
    Limits limits;
    xmlTextReaderPtr reader = nullptr;
    std::string path;
    Prolog prolog;
    ParseError error;
    bool failed = false;
    bool rootDone = false;  // the root's end was reached
    bool rootEmpty = false; // <root/>: no children and no end node
    int typ = 0, tiefe = 0;  // type and depth of the node read last
    // Set by checkFile for a file its quick pass found clean: next() then
    // takes the children from SAX events; handedOut counts them, so that
    // the walk can take over from there should the file prove changed.
    std::unique_ptr<EventSource> events;
    long handedOut = 0;

    ~Impl()
    {
        if (reader)
            xmlFreeTextReader(reader);
    }

    static void onError(void* self, xmlErrorPtr e)
    {
        auto* impl = static_cast<Impl*>(self);
        if (impl->failed || !e || e->level < XML_ERR_ERROR)
            return;
        impl->fail(e->code, str(reinterpret_cast<const xmlChar*>(e->message)), e->line, e->int2);
    }

    void fail(int code, std::string reason, int line = -1, int column = -1)
    {
        if (failed)
            return;
        failed = true;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        error.code = code;
        error.reason = std::move(reason);
        error.line = line >= 0 ? line : (reader ? xmlTextReaderGetParserLineNumber(reader) : 0);
        error.column = column >= 0 ? column : (reader ? xmlTextReaderGetParserColumnNumber(reader) : 0);
        error.filePosition = reader ? long(xmlTextReaderByteConsumed(reader)) : 0;
        error.sourceText = lineOf(path, error.line);
        error.url = path;
    }

    // One step of the reader; false at the end or on an error.
    bool read()
    {
        if (failed)
            return false;
        const int r = xmlTextReaderRead(reader);
        if (r < 0) {
            fail(XML_ERR_INTERNAL_ERROR, "the file could not be read");
            return false;
        }
        if (failed)
            return false;
        if (r == 0)
            return false;
        const int type = xmlTextReaderNodeType(reader);
        typ = type;
        tiefe = xmlTextReaderDepth(reader);
        if (type == XML_READER_TYPE_DOCUMENT_TYPE) {
            fail(kErrDoctype, "Eine DTD ist in dieser Datei nicht erlaubt");
            return false;
        }
        if (type == XML_READER_TYPE_ENTITY_REFERENCE) {
            fail(kErrDoctype, "Entitäten sind in dieser Datei nicht erlaubt");
            return false;
        }
        if (tiefe + 1 > limits.maxDepth) {
            fail(kErrDepth, "Die Elemente sind zu tief verschachtelt");
            return false;
        }
        return true;
    }

    bool open(const std::string& p)
    {
        path = p;
        reader = xmlReaderForFile(p.c_str(), nullptr, kParseOptions);
        if (!reader) {
            std::FILE* f = std::fopen(p.c_str(), "rb");
            if (f)
                std::fclose(f);
            fail(f ? XML_ERR_INTERNAL_ERROR : XML_IO_LOAD_ERROR,
                 f ? "the file could not be read" : "the file does not exist", 0, 0);
            return false;
        }
        xmlTextReaderSetStructuredErrorHandler(reader, &Impl::onError, this);
        while (read()) {
            const int type = typ;
            if (type != XML_READER_TYPE_ELEMENT)
                continue;  // comments and instructions before the root
            prolog.rootName = str(xmlTextReaderConstName(reader));
            rootEmpty = xmlTextReaderIsEmptyElement(reader) == 1;
            while (xmlTextReaderMoveToNextAttribute(reader) == 1)
                prolog.rootAttributes.emplace_back(str(xmlTextReaderConstName(reader)),
                                                   str(xmlTextReaderConstValue(reader)));
            xmlTextReaderMoveToElement(reader);
            prolog.standalone = xmlTextReaderStandalone(reader);
            // libxml2 reports version "1.0" also without a declaration, so
            // the file itself is looked at.
            prolog.declaration = declarationInFile();
            prolog.version = prolog.declaration ? str(xmlTextReaderConstXmlVersion(reader)) : std::string();
            prolog.encoding = str(xmlTextReaderConstEncoding(reader));
            if (rootEmpty)
                rootDone = true;
            return true;
        }
        if (!failed)
            fail(kErrNoRoot, "Die Datei hat kein Wurzelelement", 0, 0);
        return false;
    }

    bool declarationInFile() const
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        char b[8] = {};
        const std::size_t n = std::fread(b, 1, sizeof b, f);
        std::fclose(f);
        const char* p = b;
        std::size_t len = n;
        if (len >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
            p += 3;
            len -= 3;
        }
        return len >= 5 && std::memcmp(p, "<?xml", 5) == 0;
    }

    NodePool pool;
    void grow(std::vector<Node>& children) { pool.grow(children); }
    void shrink(std::vector<Node>& children, std::size_t n) { pool.shrink(children, n); }

    // Reads the current node and, for an element, its subtree into node.
    // The node's strings and children are reused: a caller that hands the
    // same node to every next() keeps their room from one child of the root
    // to the next instead of allocating each tree anew.
    bool build(Node& node)
    {
        const int type = typ;
        node.value.clear();
        node.name.clear();
        const auto setze = [](std::string& ziel, const xmlChar* quelle) {
            if (quelle)
                ziel.assign(reinterpret_cast<const char*>(quelle));
            else
                ziel.clear();
        };
        switch (type) {
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            node.type = NodeType::Text;
            shrink(node.children, 0);
            setze(node.value, xmlTextReaderConstValue(reader));
            if (node.value.size() > limits.maxText) {
                fail(kErrTextLength, "Ein Text der Datei ist zu lang");
                return false;
            }
            return true;
        case XML_READER_TYPE_COMMENT:
            node.type = NodeType::Comment;
            shrink(node.children, 0);
            setze(node.value, xmlTextReaderConstValue(reader));
            return true;
        case XML_READER_TYPE_PROCESSING_INSTRUCTION:
            node.type = NodeType::ProcessingInstruction;
            shrink(node.children, 0);
            setze(node.name, xmlTextReaderConstName(reader));
            setze(node.value, xmlTextReaderConstValue(reader));
            return true;
        default:
            break;
        }
        node.type = NodeType::Element;
        setze(node.name, xmlTextReaderConstName(reader));
        if (xmlTextReaderIsEmptyElement(reader) == 1) {
            shrink(node.children, 0);
            return true;
        }
        std::size_t ownText = 0;
        bool hasElements = false;
        std::size_t n = 0;  // children filled so far
        while (read()) {
            if (typ == XML_READER_TYPE_END_ELEMENT)
                break;
            if (n == node.children.size())
                grow(node.children);
            Node& c = node.children[n];
            if (!build(c)) {
                shrink(node.children, n);
                return false;
            }
            if (c.type == NodeType::Text) {
                ownText += c.value.size();
                if (ownText > limits.maxText) {
                    fail(kErrTextLength, "Ein Text der Datei ist zu lang");
                    shrink(node.children, n);
                    return false;
                }
                // Adjacent text pieces form one text node.
                if (n > 0 && node.children[n - 1].type == NodeType::Text) {
                    node.children[n - 1].value += c.value;
                    continue;
                }
            } else if (c.type == NodeType::Element) {
                hasElements = true;
            }
            ++n;
        }
        shrink(node.children, n);
        if (failed)
            return false;
        if (hasElements)
            std::erase_if(node.children, [](const Node& c) {
                return c.type == NodeType::Text && whitespaceOnly(c.value);
            });
        return true;
    }

    // One step inside the root: false at the root's end (rootDone set) or on
    // an error (the file ending before it is one).
    bool schrittInWurzel()
    {
        if (!read()) {
            if (!failed)
                fail(XML_ERR_DOCUMENT_END, "the root element is not closed");
            return false;
        }
        if (typ == XML_READER_TYPE_END_ELEMENT && tiefe == 0) {
            rootDone = true;
            return false;
        }
        return true;
    }

    // The walk of checkFile: what next() would read and refuse up to the
    // end of the file, without building the nodes. count: the root's child
    // nodes that next() would hand over.
    bool pruefen(long& count)
    {
        std::vector<std::size_t> eigenerText;  // per open element below the root
        while (!rootDone) {
            if (!schrittInWurzel()) {
                if (failed)
                    return false;
                break;
            }
            switch (typ) {
            case XML_READER_TYPE_END_ELEMENT:
                if (!eigenerText.empty())
                    eigenerText.pop_back();
                break;
            case XML_READER_TYPE_ELEMENT:
                if (tiefe == 1)
                    ++count;
                if (xmlTextReaderIsEmptyElement(reader) != 1)
                    eigenerText.push_back(0);
                break;
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_CDATA:
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: {
                const xmlChar* v = xmlTextReaderConstValue(reader);
                const std::size_t n = v ? std::strlen(reinterpret_cast<const char*>(v)) : 0;
                // One text longer than allowed, or an element's own texts together.
                const bool zuLang = n > limits.maxText || (tiefe > 1 && !eigenerText.empty() &&
                                                           (eigenerText.back() += n) > limits.maxText);
                if (zuLang) {
                    fail(kErrTextLength, "Ein Text der Datei ist zu lang");
                    return false;
                }
                if (tiefe == 1 && !(v && whitespaceOnly(reinterpret_cast<const char*>(v))))
                    ++count;
                break;
            }
            default:
                if (tiefe == 1)
                    ++count;  // a comment or instruction among the addresses
                break;
            }
        }
        while (read()) {
        }
        return !failed;
    }

    bool next(Node& node)
    {
        if (events) {
            switch (events->next(node)) {
            case EventSource::Step::Child:
                ++handedOut;
                return true;
            case EventSource::Step::End:
                events.reset();
                return false;
            case EventSource::Step::Doubt:
                events.reset();
                if (!walkFromHandedOut())
                    return false;
                break;
            }
        }
        while (!rootDone) {
            if (!schrittInWurzel()) {
                if (failed)
                    return false;
                break;
            }
            if (!build(node))
                return false;
            if (node.type == NodeType::Text && whitespaceOnly(node.value))
                continue;  // indentation between the addresses
            return true;
        }
        // After the root: only comments, instructions and blanks may follow.
        while (read()) {
        }
        return false;
    }

    // After the SAX events: the file is opened again for the walk, which
    // passes the children already handed over and goes on from there, with
    // its own refusals and positions.
    bool walkFromHandedOut()
    {
        const Prolog kept = std::move(prolog);
        prolog = {};
        const bool opened = open(path);
        prolog = kept;
        if (!opened)
            return false;
        Node skipped;
        for (long k = 0; k < handedOut; ++k)
            if (!next(skipped)) {
                fail(XML_ERR_INTERNAL_ERROR, "the file changed while it was read");
                return false;
            }
        return true;
    }

    // From the checked file's prolog on, reads by SAX events from file.
    void takeEvents(std::FILE* file)
    {
        xmlFreeTextReader(reader);
        reader = nullptr;
        events = std::make_unique<EventSource>(limits, file, path);
    }
};

Reader::Reader(Limits limits) : impl_(std::make_unique<Impl>()) { impl_->limits = limits; }
Reader::~Reader() = default;
bool Reader::open(const std::string& path) { return impl_->open(path); }
const Prolog& Reader::prolog() const { return impl_->prolog; }
bool Reader::next(Node& node) { return impl_->next(node); }
bool Reader::failed() const { return impl_->failed; }
const ParseError& Reader::error() const { return impl_->error; }

namespace {

// A quick pass over the whole file with libxml2's SAX parser, which builds
// nothing: true when the file is well formed, has no document type and
// none of what the reader refuses could apply (no element as deep as the
// limit, no element's own text as long as it), with the root's child nodes
// counted as the reader hands them. false whenever any of that is in
// doubt; the reader's own walk then decides and says where it broke.
struct QuickScan {
    Limits limits;
    long count = 0;
    int depth = 0;            // of the open element; the root is 1
    bool doubt = false;
    std::vector<std::size_t> ownText;  // per open element

    static QuickScan& of(void* ctx) { return *static_cast<QuickScan*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }
    static void start(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                      const xmlChar**)
    {
        QuickScan& q = of(ctx);
        if (++q.depth == 2)
            ++q.count;
        if (q.depth >= q.limits.maxDepth)
            q.doubt = true;
        q.ownText.push_back(0);
    }
    static void end(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        QuickScan& q = of(ctx);
        --q.depth;
        if (!q.ownText.empty())
            q.ownText.pop_back();
    }
    static void text(void* ctx, const xmlChar* ch, int len)
    {
        QuickScan& q = of(ctx);
        if (q.ownText.empty() || (q.ownText.back() += std::size_t(len)) >= q.limits.maxText)
            q.doubt = true;
        // Text among the addresses other than indentation is rare: the
        // reader's walk counts it.
        if (q.depth == 1 && !whitespaceOnly(std::string_view(reinterpret_cast<const char*>(ch), std::size_t(len))))
            q.doubt = true;
    }
    static void instruction(void* ctx, const xmlChar*, const xmlChar*)
    {
        QuickScan& q = of(ctx);
        if (q.depth == 1)
            ++q.count;
    }
    static void comment(void* ctx, const xmlChar*)
    {
        QuickScan& q = of(ctx);
        if (q.depth == 1)
            ++q.count;
    }
    static void subset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { of(ctx).doubt = true; }
    static void reference(void* ctx, const xmlChar*) { of(ctx).doubt = true; }
    static void problem(void* ctx, xmlErrorPtr) { of(ctx).doubt = true; }

    bool run(const std::string& path)
    {
        xmlSAXHandler h = handlerOf<QuickScan>();
        xmlParserCtxtPtr ctxt = xmlCreateFileParserCtxt(path.c_str());
        if (!ctxt)
            return false;
        xmlSAXHandlerPtr own = ctxt->sax;
        ctxt->sax = &h;
        ctxt->_private = this;
        ctxt->userData = ctxt;
        xmlCtxtUseOptions(ctxt, kParseOptions);
        const int r = xmlParseDocument(ctxt);
        const bool wellFormed = r == 0 && ctxt->wellFormed && ctxt->errNo == 0;
        ctxt->sax = own;
        freeParser(ctxt);
        return wellFormed && !doubt;
    }
};

} // namespace

bool checkFile(const std::string& path, Reader& reader, long& childCount, ParseError& error)
{
    const Limits limits = reader.impl_->limits;
    const auto anew = [&] {
        reader.impl_ = std::make_unique<Reader::Impl>();
        reader.impl_->limits = limits;
    };
    anew();
    // Opened first, so that reading later gets the bytes checked even if
    // the file is replaced meanwhile.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    QuickScan quick;
    quick.limits = limits;
    if (file && quick.run(path)) {
        if (reader.impl_->open(path)) {
            reader.impl_->takeEvents(file);
            childCount = quick.count;
            return true;
        }
        anew();
    }
    if (file)
        std::fclose(file);
    Reader r(limits);
    childCount = 0;
    if (!r.open(path)) {
        error = r.error();
        return false;
    }
    if (!r.impl_->pruefen(childCount)) {
        error = r.error();
        return false;
    }
    if (!reader.impl_->open(path)) {
        error = reader.error();
        return false;
    }
    return true;
}

bool checkFile(const std::string& path, Prolog& prolog, long& childCount, ParseError& error, Limits limits)
{
    Reader r(limits);
    if (!checkFile(path, r, childCount, error))
        return false;
    prolog = r.prolog();
    return true;
}

// The writer escapes and encodes itself, as libxml2's tree serialiser does:
// "&", "<", ">" and CR as references in text (attributes also '"', LF and
// TAB); UTF-8 written as it is; ISO-8859-1 and windows-1252 as their bytes;
// a character the encoding lacks (any non-ASCII one in other encodings) as
// a decimal character reference.
struct Writer::Impl {
    std::FILE* f = nullptr;
    std::string path;
    enum class Enc { Utf8, Latin1, Cp1252, Ascii } enc = Enc::Utf8;
    std::vector<std::string> open;  // element names not yet closed
    bool startOpen = false;         // the last start tag still lacks its ">"
    std::string buf;

    ~Impl()
    {
        if (f)
            std::fclose(f);
    }
    void flush()
    {
        if (buf.empty())
            return;
        if (std::fwrite(buf.data(), 1, buf.size(), f) != buf.size())
            base::raiseError(61, "XML | " + path);
        buf.clear();
    }
    void put(const std::string& s)
    {
        buf += s;
        if (buf.size() > 1 << 16)
            flush();
    }
    void closeStart()
    {
        if (startOpen) {
            buf += '>';
            startOpen = false;
        }
    }
    void charRef(std::uint32_t cp) { buf += "&#" + std::to_string(cp) + ";"; }
    // The Windows-1252 byte of a code point, 0 when it has none.
    static unsigned char cp1252(std::uint32_t cp)
    {
        static const std::uint16_t hi[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                             0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
        if (cp >= 0xA0 && cp <= 0xFF)
            return static_cast<unsigned char>(cp);
        for (unsigned i = 0; i < 32; ++i)
            if (hi[i] && hi[i] == cp)
                return static_cast<unsigned char>(0x80 + i);
        return 0;
    }
    void escaped(const std::string& v, bool attribute)
    {
        for (std::size_t i = 0; i < v.size();) {
            const unsigned char c = static_cast<unsigned char>(v[i]);
            if (c < 0x80) {
                switch (c) {
                case '&': buf += "&amp;"; break;
                case '<': buf += "&lt;"; break;
                case '>': buf += "&gt;"; break;
                case '\r': buf += "&#13;"; break;
                case '"': buf += attribute ? "&quot;" : "\""; break;
                case '\n': buf += attribute ? "&#10;" : "\n"; break;
                case '\t': buf += attribute ? "&#9;" : "\t"; break;
                default: buf += char(c);
                }
                ++i;
                continue;
            }
            // One UTF-8 sequence; a broken one is written as U+FFFD.
            std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            std::uint32_t cp = n == 4 ? c & 7 : n == 3 ? c & 15 : c & 31;
            bool ok = n > 1 && i + n <= v.size();
            for (std::size_t k = 1; ok && k < n; ++k) {
                const unsigned char d = static_cast<unsigned char>(v[i + k]);
                ok = (d & 0xC0) == 0x80;
                cp = (cp << 6) | (d & 63);
            }
            if (!ok) {
                cp = 0xFFFD;
                n = 1;
            }
            switch (enc) {
            case Enc::Utf8:
                if (ok)
                    buf.append(v, i, n);
                else
                    buf += "\xEF\xBF\xBD";
                break;
            case Enc::Latin1:
                if (cp <= 0xFF)
                    buf += char(cp);
                else
                    charRef(cp);
                break;
            case Enc::Cp1252:
                if (unsigned char b = cp1252(cp))
                    buf += char(b);
                else
                    charRef(cp);
                break;
            case Enc::Ascii:
                charRef(cp);
                break;
            }
            i += n;
        }
        if (buf.size() > 1 << 16)
            flush();
    }
};

namespace {
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}
} // namespace

Writer::Writer(const std::string& path, const Prolog& prolog) : impl_(std::make_unique<Impl>())
{
    impl_->path = path;
    const std::string e = upper(prolog.encoding);
    using Enc = Impl::Enc;
    impl_->enc = e.empty() || e == "UTF-8" || e == "UTF8" ? Enc::Utf8
                 : e == "ISO-8859-1" || e == "ISO_8859-1" || e == "LATIN1" || e == "ISO-LATIN-1" ? Enc::Latin1
                 : e == "WINDOWS-1252" || e == "CP1252" ? Enc::Cp1252
                                                          : Enc::Ascii;
    impl_->f = std::fopen(path.c_str(), "wb");
    if (!impl_->f)
        base::raiseError(75, "XML | " + path);
    std::string decl = "<?xml version=\"" + (prolog.version.empty() ? std::string("1.0") : prolog.version) + "\"";
    if (!prolog.encoding.empty())
        decl += " encoding=\"" + prolog.encoding + "\"";
    if (prolog.standalone >= 0)
        decl += prolog.standalone ? " standalone=\"yes\"" : " standalone=\"no\"";
    impl_->put(decl + "?>\n<" + prolog.rootName);
    for (const auto& [name, value] : prolog.rootAttributes) {
        impl_->put(" " + name + "=\"");
        impl_->escaped(value, true);
        impl_->put("\"");
    }
    impl_->startOpen = true;
    impl_->open.push_back(prolog.rootName);
}

Writer::~Writer() = default;

void Writer::start(const std::string& name)
{
    impl_->closeStart();
    impl_->put("<" + name);
    impl_->startOpen = true;
    impl_->open.push_back(name);
}

void Writer::leaf(const std::string& name, const std::string& value)
{
    impl_->closeStart();
    if (value.empty()) {
        impl_->put("<" + name + "/>");
        return;
    }
    impl_->put("<" + name + ">");
    impl_->escaped(value, false);
    impl_->put("</" + name + ">");
}

void Writer::end()
{
    if (impl_->open.size() < 2)
        base::raiseError(5, "XML | " + impl_->path);
    if (impl_->startOpen) {
        impl_->put("/>");
        impl_->startOpen = false;
    } else {
        impl_->put("</" + impl_->open.back() + ">");
    }
    impl_->open.pop_back();
}

void Writer::finish()
{
    while (impl_->open.size() > 1)
        end();
    if (impl_->startOpen)
        impl_->put("/>");
    else
        impl_->put("</" + impl_->open.back() + ">");
    impl_->startOpen = false;
    impl_->open.clear();
    impl_->put("\n");
    impl_->flush();
    const bool ok = std::fflush(impl_->f) == 0;
    const bool closed = std::fclose(impl_->f) == 0;
    impl_->f = nullptr;
    if (!ok || !closed)
        base::raiseError(61, "XML | " + impl_->path);
}

} // namespace xml
