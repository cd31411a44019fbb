#pragma once
// The XML of WebDAV and CalDAV answers (RFC 4918 multistatus, RFC 4791,
// RFC 6578), read with libxml2: the answers use namespace prefixes of the
// server's choosing, entities and CDATA sections, and a well-kept parser is
// safer against a hostile server than one of our own. No DTD is loaded, no
// entity of one is expanded and nothing is fetched from the network.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tilvaro::sync {

inline constexpr const char* kDav = "DAV:";
inline constexpr const char* kCalDav = "urn:ietf:params:xml:ns:caldav";
inline constexpr const char* kCalServer = "http://calendarserver.org/ns/";
inline constexpr const char* kApple = "http://apple.com/ns/ical/";

struct XmlElement {
    std::string ns;
    std::string name;
    /// The element's own text (CDATA included), not its children's.
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;

    const XmlElement* child(std::string_view ns, std::string_view name) const;
    std::vector<const XmlElement*> all(std::string_view ns, std::string_view name) const;
    std::string attribute(std::string_view name) const;
    /// The text with blanks at both ends taken off.
    std::string trimmedText() const;
};

/// The document's root element; nothing when the text is no well-formed XML
/// (or is larger than kMaxXmlBytes).
std::optional<XmlElement> ParseXml(std::string_view text);
inline constexpr size_t kMaxXmlBytes = size_t{512} << 20;

struct DavResponse {
    std::string href; // as the server wrote it, percent-encoding kept
    /// The response's own status (a removed member in a sync report: 404);
    /// 0 when it has propstats instead.
    int status = 0;
    /// The properties the server answered with 200.
    std::vector<XmlElement> props;
    const XmlElement* prop(std::string_view ns, std::string_view name) const;
};

struct Multistatus {
    std::vector<DavResponse> responses;
    std::string syncToken; // of a sync-collection report
};

/// A 207 answer's body; nothing when it is no multistatus.
std::optional<Multistatus> ParseMultistatus(std::string_view body);

/// 404 of "HTTP/1.1 404 Not Found"; 0 when there is no number.
int StatusOfLine(std::string_view line);

/// Text escaped for an XML text node or attribute value.
std::string XmlEscape(std::string_view text);

} // namespace tilvaro::sync
