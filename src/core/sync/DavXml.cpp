/*
 * Turns the XML answers of a DAV server into plain value types that no longer depend on libxml2.
 * ParseXml lets libxml2 build a document and Convert copies it into a tree of XmlElement, after
 * which the document is freed. ParseMultistatus walks that tree and keeps the responses with their
 * usable properties. XmlEscape goes the other way, for text that is put into XML.
 */
#include "core/sync/DavXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

namespace tilvaro::sync {

namespace {

// A hostile server cannot make us recurse without end.
constexpr int kMaxDepth = 64;

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

const char* Chars(const xmlChar* s)
{
    return reinterpret_cast<const char*>(s);
}

// Copies one node into out, then its element children by recursion. Elements nested deeper than
// kMaxDepth below the root are left out without an error.
void Convert(xmlNode* node, XmlElement& out, int depth)
{
    out.name = Chars(node->name);
    if (node->ns && node->ns->href)
        out.ns = Chars(node->ns->href);
    for (xmlAttr* a = node->properties; a; a = a->next) {
        // The string is allocated by libxml2 and has to be freed here; it may be null for an
        // attribute with an empty value.
        xmlChar* v = xmlNodeListGetString(node->doc, a->children, 1);
        out.attributes.emplace_back(Chars(a->name), v ? Chars(v) : "");
        xmlFree(v);
    }
    for (xmlNode* c = node->children; c; c = c->next) {
        // An element's text may come in several pieces, around child elements or CDATA sections;
        // they are joined in document order.
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            if (c->content)
                out.text += Chars(c->content);
        } else if (c->type == XML_ELEMENT_NODE && depth < kMaxDepth) {
            out.children.emplace_back();
            Convert(c, out.children.back(), depth + 1);
        }
    }
}

} // namespace

// The pointer leads into this element's own children, so it holds only while the tree lives and is
// not changed.
const XmlElement* XmlElement::child(std::string_view wantNs, std::string_view wantName) const
{
    for (const XmlElement& c : children)
        if (c.ns == wantNs && c.name == wantName)
            return &c;
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::all(std::string_view wantNs, std::string_view wantName) const
{
    std::vector<const XmlElement*> out;
    for (const XmlElement& c : children)
        if (c.ns == wantNs && c.name == wantName)
            out.push_back(&c);
    return out;
}

// A missing attribute and an empty one both give an empty string.
std::string XmlElement::attribute(std::string_view want) const
{
    for (const auto& [n, v] : attributes)
        if (n == want)
            return v;
    return {};
}

std::string XmlElement::trimmedText() const
{
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

std::optional<XmlElement> ParseXml(std::string_view text)
{
    // The upper limit also keeps the size within the int that xmlReadMemory takes: 512 MiB is
    // 536870912, below 2147483647.
    if (text.empty() || text.size() > kMaxXmlBytes)
        return std::nullopt;
    // XML_PARSE_NONET: nothing fetched; no XML_PARSE_NOENT or DTDLOAD, so
    // entities of a DTD are neither loaded nor expanded. HUGE lifts the
    // limit on one text node: a multiget of large events is legitimately big.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "answer.xml", nullptr, options));
    if (!doc)
        return std::nullopt;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        return std::nullopt;
    XmlElement out;
    Convert(root, out, 0);
    return out;
}

int StatusOfLine(std::string_view line)
{
    // "HTTP/1.1 404 Not Found"
    const size_t sp = line.find(' ');
    // With the blank at 8, three digits are needed at 9 to 11, so that line must have at least 12
    // characters.
    if (sp == std::string_view::npos || sp + 4 > line.size())
        return 0;
    int n = 0;
    for (size_t i = sp + 1; i < sp + 4; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return 0;
        n = n * 10 + (line[i] - '0');
    }
    return n;
}

const XmlElement* DavResponse::prop(std::string_view wantNs, std::string_view wantName) const
{
    for (const XmlElement& p : props)
        if (p.ns == wantNs && p.name == wantName)
            return &p;
    return nullptr;
}

std::optional<Multistatus> ParseMultistatus(std::string_view body)
{
    const auto root = ParseXml(body);
    if (!root || root->ns != kDav || root->name != "multistatus")
        return std::nullopt;
    Multistatus ms;
    if (const XmlElement* t = root->child(kDav, "sync-token"))
        ms.syncToken = t->trimmedText();
    for (const XmlElement* r : root->all(kDav, "response")) {
        DavResponse dr;
        if (const XmlElement* h = r->child(kDav, "href"))
            dr.href = h->trimmedText();
        if (const XmlElement* s = r->child(kDav, "status"))
            dr.status = StatusOfLine(s->trimmedText());
        for (const XmlElement* ps : r->all(kDav, "propstat")) {
            const XmlElement* s = ps->child(kDav, "status");
            const int code = s ? StatusOfLine(s->trimmedText()) : 0;
            const XmlElement* prop = ps->child(kDav, "prop");
            // A propstat without a readable status has code 0 and is passed over like one with
            // 404, so a property missing from props was not delivered.
            if (code / 100 == 2 && prop)
                for (const XmlElement& p : prop->children)
                    dr.props.push_back(p);
        }
        // Without an href the response names no resource.
        if (!dr.href.empty())
            ms.responses.push_back(std::move(dr));
    }
    return ms;
}

std::string XmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // All five characters are replaced, so the result fits a text node and an attribute value
        // in either kind of quotes.
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace tilvaro::sync
