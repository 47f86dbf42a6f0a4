// Reading and writing XML exchange files without holding a whole document.
//
// Reader walks a file once: open() parses up to the root's start tag and
// makes its name, attributes and the file's declaration available; next()
// then hands over the root's child nodes one by one, each as a small tree
// (Node). Only one child is in memory at a time (a few, after checkFile).
//
// Files come from outside, so the reader is strict: a document type
// declaration (and with it every DTD, entity declaration and external
// entity) is refused, no entity is substituted beyond the five predefined
// ones and character references, nothing is fetched from the network,
// nesting deeper than Limits::maxDepth and a text longer than
// Limits::maxText are refused. A refusal is a ParseError like any other
// syntax error, so a caller reports both the same way.
//
// Whitespace-only text between elements is indentation and is dropped; the
// text of a leaf is kept as it stands (blanks included).
//
// Writer writes a declaration, the root with its attributes and then the
// elements given to it, as libxml2's tree would save the same document:
// no whitespace between elements, an empty element as <a/>, "&", "<", ">"
// and CR escaped, characters the encoding lacks as character references.
// A prolog without encoding is written as UTF-8 (where libxml2's tree would
// fall back to character references).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace xml {

enum class NodeType { Element, Text, Comment, ProcessingInstruction };

struct Node {
    NodeType type = NodeType::Element;
    std::string name;            // element or target name; empty for text and comments
    std::string value;           // text, comment or instruction data (UTF-8)
    std::vector<Node> children;  // elements only

    // The text of the node: for an element all descendant texts joined in
    // document order (comments and instructions left out); otherwise value.
    std::string text() const;
    // The first child element of that exact name, or nullptr.
    const Node* child(const std::string& name) const;
};

// What a parse failure reports: libxml2's error code and message, or one of
// the reader's own refusals (codes from 9001).
struct ParseError {
    int code = 0;
    std::string reason;
    int line = 0;
    int column = 0;
    long filePosition = 0;   // bytes consumed when the error came
    std::string sourceText;  // the line of the file where it came (at most 200 bytes)
    std::string url;         // the file
};

inline constexpr int kErrDoctype = 9001;
inline constexpr int kErrDepth = 9002;
inline constexpr int kErrTextLength = 9003;
inline constexpr int kErrNoRoot = 9004;

struct Limits {
    int maxDepth = 32;                    // root is depth 1
    std::size_t maxText = 4u << 20;       // bytes of one element's own text
};

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The start of a document: declaration and root.
struct Prolog {
    bool declaration = false;  // the file has an XML declaration
    std::string version;       // of the declaration ("1.0"); empty without one
    std::string encoding;      // as declared ("ISO-8859-1"); empty when none is declared
    int standalone = -1;       // -1 not given, 0 "no", 1 "yes"
    std::string rootName;
    Attributes rootAttributes; // in document order, namespace declarations included
};

class Reader {
public:
    explicit Reader(Limits limits = {});
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Opens the file and reads up to the root's start tag. false with
    // error() set when the file is missing or broken before that point.
    bool open(const std::string& path);
    const Prolog& prolog() const;
    // The next child node of the root: true with node filled; false at the
    // root's end (failed() false) or on an error (failed() true, error()).
    // After the root's end the rest of the file is still checked.
    bool next(Node& node);
    bool failed() const;
    const ParseError& error() const;

private:
    friend bool checkFile(const std::string&, Reader&, long&, ParseError&);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads the whole file and counts the root's child nodes; false with error
// set when the file breaks anywhere (also after the root).
bool checkFile(const std::string& path, Prolog& prolog, long& childCount, ParseError& error, Limits limits = {});
// The same check with reader's limits; when the file passes, reader is left
// open on it (prolog() set) for next() to hand over the children checked,
// in one quicker pass that builds them from the parser's events. A file
// changed since the check is read as open() and next() would read it from
// the child reached on.
bool checkFile(const std::string& path, Reader& reader, long& childCount, ParseError& error);

class Writer {
public:
    // Creates (truncates) path. Failing raises error 75 with the path. The
    // declaration always has a version ("1.0" when the prolog has none).
    Writer(const std::string& path, const Prolog& prolog);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void start(const std::string& name);
    // A leaf: an empty value gives an empty element without text.
    void leaf(const std::string& name, const std::string& value);
    void end();
    // Closes the open elements and the root, writes the final line break
    // and closes the file; a failed write raises error 61 (disk full).
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace xml
