// For tests: an XML exchange file read back by libxml2 (no network, no
// entities) and queried by XPath with the prefix p for the planning
// program's namespace; Python's XML parser (expat, not libxml2) reads it
// too, so that a file both the writer and its reader accept is still
// checked by an outside one. Header-only; the test program links libxml2.
#pragma once

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdio>
#include <string>
#include <vector>

namespace msproject::test {

// Whether Python's XML parser reads text as well-formed XML; its complaint
// goes to the test's error output.
inline bool wohlgeformtFuerPython(const std::string& text)
{
    FILE* p = ::popen("python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.stdin.buffer)'", "w");
    if (!p)
        return false;
    const bool geschrieben = std::fwrite(text.data(), 1, text.size(), p) == text.size();
    return ::pclose(p) == 0 && geschrieben;
}

class XmlLesen {
public:
    explicit XmlLesen(const std::string& text)
        : doc_(xmlReadMemory(text.data(), int(text.size()), "x.xml", nullptr, XML_PARSE_NONET))
    {
        EXPECT_NE(doc_, nullptr) << "not well-formed XML";
        EXPECT_TRUE(wohlgeformtFuerPython(text)) << "Python's XML parser refuses the file";
        ctx_ = doc_ ? xmlXPathNewContext(doc_) : nullptr;
        if (ctx_)
            xmlXPathRegisterNs(ctx_, BAD_CAST "p", BAD_CAST "http://schemas.microsoft.com/project");
    }
    ~XmlLesen()
    {
        if (ctx_)
            xmlXPathFreeContext(ctx_);
        if (doc_)
            xmlFreeDoc(doc_);
    }
    XmlLesen(const XmlLesen&) = delete;
    XmlLesen& operator=(const XmlLesen&) = delete;

    // The texts of every node the path selects, in document order.
    std::vector<std::string> all(const std::string& path) const
    {
        std::vector<std::string> out;
        if (!ctx_)
            return out;
        xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST path.c_str(), ctx_);
        if (r && r->nodesetval)
            for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
                xmlChar* c = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
                out.emplace_back(c ? reinterpret_cast<char*>(c) : "");
                xmlFree(c);
            }
        xmlXPathFreeObject(r);
        return out;
    }
    // The text of the one node selected; "<n nodes>" otherwise.
    std::string one(const std::string& path) const
    {
        auto v = all(path);
        return v.size() == 1 ? v[0] : "<" + std::to_string(v.size()) + " nodes>";
    }
    std::string rootName() const
    {
        xmlNodePtr r = doc_ ? xmlDocGetRootElement(doc_) : nullptr;
        return r ? reinterpret_cast<const char*>(r->name) : "";
    }
    std::string rootNamespace() const
    {
        xmlNodePtr r = doc_ ? xmlDocGetRootElement(doc_) : nullptr;
        return r && r->ns ? reinterpret_cast<const char*>(r->ns->href) : "";
    }

private:
    xmlDocPtr doc_;
    xmlXPathContextPtr ctx_ = nullptr;
};

} // namespace msproject::test
