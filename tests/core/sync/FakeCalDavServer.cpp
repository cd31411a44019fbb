/*
 * Plays a CalDAV server in memory for the sync tests. send logs a request, applies the failures a
 * test asked for, checks host and password and passes the path to answer, which picks the handling
 * by method. Collections are found by path and hold their members plus a list of changes; the
 * length of that list serves as both ctag and sync token, so every write to a member has to be
 * recorded through changed for a client to notice it. Replies are multistatus XML joined from text
 * fragments.
 */
#include "FakeCalDavServer.h"

#include <algorithm>

namespace tilvaro::sync::testing {

namespace {

// Any code but 200 is worded "Not Found", which fits the two codes used here, 200 and 404.
std::string Status(int code)
{
    return "<d:status>HTTP/1.1 " + std::to_string(code) + (code == 200 ? " OK" : " Not Found") +
           "</d:status>";
}

// Leaves the multistatus element open: each handler appends its responses and the closing tag. The
// fragments further down rely on the prefixes d, c, cs and x declared here.
const char* const kOpen =
    "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
    "xmlns:c=\"urn:ietf:params:xml:ns:caldav\" xmlns:cs=\"http://calendarserver.org/ns/\" "
    "xmlns:x=\"http://apple.com/ns/ical/\">";

// 207 is Multi-Status: the outcome of each resource is inside the body.
HttpResponse Xml(std::string body)
{
    HttpResponse r;
    r.status = 207;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", "application/xml; charset=utf-8");
    return r;
}

HttpResponse Code(int status)
{
    HttpResponse r;
    r.status = status;
    return r;
}

// The name has to match exactly, and the first match wins. A missing header gives an empty string,
// which the callers treat as "not sent".
std::string HeaderOf(const HttpRequest& r, const std::string& name)
{
    for (const auto& [n, v] : r.headers)
        if (n == name)
            return v;
    return {};
}

} // namespace

FakeCalDavServer::FakeCalDavServer()
{
    Collection c;
    c.displayName = "Family";
    c.color = "#FF8800FF";
    // Collection paths end in a slash, because a member's collection is found by cutting its path
    // after the last slash.
    collections[std::string(kHome) + "family/"] = c;
}

// Counts from the log, so requests that were then failed or refused are included.
int FakeCalDavServer::count(const std::string& method) const
{
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const HttpRequest& r) { return r.method == method; }));
}

void FakeCalDavServer::changed(Collection& c, const std::string& member, bool removed)
{
    // Entries are only appended. A position in this list is therefore a lasting sync token: tok-3
    // means that entries 0 to 2 have been seen.
    c.changes.emplace_back(member, removed);
}

// Stores a member the way another client would. It bypasses send, so the log and the failure
// counters are untouched, but the change is recorded and the next sync finds it. The collection
// has to exist, as at throws otherwise.
void FakeCalDavServer::putByOther(const std::string& path, const std::string& data)
{
    const std::string coll = path.substr(0, path.find_last_of('/') + 1);
    Collection& c = collections.at(coll);
    // Each write takes a new number, so the ETag changes even if the data is the same. The quotes
    // are part of the value.
    c.members[path] = {"\"e" + std::to_string(nextEtag_++) + "\"", data};
    changed(c, path, false);
}

HttpResponse FakeCalDavServer::send(const HttpRequest& request)
{
    // Logged before anything can fail, so a test also sees the attempts that got no answer.
    log.push_back(request);
    // Counts down the requests that still get through. With 2, the first two pass and leave 0, and
    // the third and all later ones fail until a test sets it anew. A negative value turns this
    // off.
    if (failAfter == 0) {
        HttpResponse r;
        r.error = "Connection refused";
        return r;
    }
    if (failAfter > 0)
        --failAfter;
    const auto url = ParseUrl(request.url);
    // Only this one address exists; any other host or port fails as if the name could not be
    // resolved.
    if (!url || url->host != "127.0.0.1" || url->port != 5232) {
        HttpResponse r;
        r.error = "Host not found";
        return r;
    }
    if (HeaderOf(request, "Authorization") != BasicAuthorization(user, password))
        return Code(401);
    HttpResponse r = answer(request, url->path);
    // The request has already been carried out here, so a PUT is stored although the client sees
    // an error. With 1, the next answer arrives and the one after it is lost; the counter then
    // stands at -1 and the loss does not repeat. Requests refused above do not count.
    if (loseAnswerAfter >= 0 && loseAnswerAfter-- == 0) {
        r = HttpResponse();
        r.error = "Connection reset by peer";
    }
    return r;
}

// Builds the response element for one collection. Without offersSyncCollection the sync token is
// left out, and a client has only the ctag to tell that something changed.
std::string FakeCalDavServer::collectionProps(const std::string& path, const Collection& c)
{
    std::string comps;
    for (const std::string& n : c.components)
        comps += "<c:comp name=\"" + n + "\"/>";
    return "<d:response><d:href>" + path +
           "</d:href><d:propstat><d:prop><d:resourcetype><d:collection/><c:calendar/></d:resourcetype>"
           "<d:displayname>" +
           XmlEscape(c.displayName) + "</d:displayname><x:calendar-color>" + c.color +
           "</x:calendar-color><cs:getctag>" + std::to_string(c.changes.size()) + "</cs:getctag>" +
           (offersSyncCollection ? "<d:sync-token>tok-" + std::to_string(c.changes.size()) + "</d:sync-token>"
                                 : std::string()) +
           "<c:supported-calendar-component-set>" + comps + "</c:supported-calendar-component-set></d:prop>" +
           Status(200) + "</d:propstat></d:response>";
}

HttpResponse FakeCalDavServer::propfind(const HttpRequest& r, const std::string& path)
{
    const std::string depth = HeaderOf(r, "Depth");
    // Discovery starts here and is redirected to the root, where the principal is named.
    if (path == "/.well-known/caldav") {
        HttpResponse red = Code(301);
        red.headers.emplace_back("Location", "/");
        return red;
    }
    // Root, principal and home give the same answer, each pointing to /anna/, so a client finds
    // the calendars from whichever it starts at.
    if (path == "/" || path == "/anna" || path == kHome) {
        std::string body = std::string(kOpen) + "<d:response><d:href>" + path +
                           "</d:href><d:propstat><d:prop><d:resourcetype><d:collection/></d:resourcetype>"
                           "<d:current-user-principal><d:href>/anna/</d:href></d:current-user-principal>"
                           "<c:calendar-home-set><d:href>/anna/</d:href></c:calendar-home-set></d:prop>" +
                           Status(200) + "</d:propstat></d:response>";
        // Depth 1 asks for the children too; with any other depth the home describes only itself.
        if (path == kHome && depth == "1")
            for (const auto& [p, c] : collections)
                body += collectionProps(p, c);
        return Xml(body + "</d:multistatus>");
    }
    const auto it = collections.find(path);
    if (it == collections.end())
        return Code(404);
    std::string body = std::string(kOpen) + collectionProps(path, it->second);
    if (depth == "1")
        for (const auto& [p, m] : it->second.members)
            body += "<d:response><d:href>" + p + "</d:href><d:propstat><d:prop><d:resourcetype/><d:getetag>" +
                    XmlEscape(m.etag) + "</d:getetag></d:prop>" + Status(200) + "</d:propstat></d:response>";
    // Lists a member that is not in the collection, so tests can check what a client does with an
    // href to another place.
    if (depth == "1" && !foreignHref.empty())
        body += "<d:response><d:href>" + foreignHref +
                "</d:href><d:propstat><d:prop><d:resourcetype/><d:getetag>\"f\"</d:getetag></d:prop>" +
                Status(200) + "</d:propstat></d:response>";
    return Xml(body + "</d:multistatus>");
}

HttpResponse FakeCalDavServer::report(const HttpRequest& r, const std::string& path)
{
    const auto it = collections.find(path);
    if (it == collections.end())
        return Code(404);
    Collection& c = it->second;
    const auto doc = ParseXml(r.body);
    if (!doc)
        return Code(400);
    std::string body = kOpen;
    if (doc->name == "calendar-multiget") {
        // Each requested href gets its own response, so one missing member does not spoil the
        // whole report.
        for (const XmlElement* h : doc->all(kDav, "href")) {
            const std::string p = h->trimmedText();
            // The client may ask by the full href or by its path alone. The carriage returns below
            // are written as &#13; because an XML parser turns a literal CR LF into a plain LF.
            if (p == foreignHref || p == ParseUrl(foreignHref).value_or(Url{}).path) {
                // Answered as if it were ours: the client must still not
                // take a member from another place.
                body +=
                    "<d:response><d:href>" + foreignHref + "</d:href><d:propstat><d:prop><d:getetag>\"f\"" +
                    "</d:getetag><c:calendar-data>BEGIN:VCALENDAR&#13;\nVERSION:2.0&#13;\nBEGIN:VEVENT&#13;\n"
                    "UID:foreign&#13;\nDTSTART:20260101T100000&#13;\nSUMMARY:Foreign&#13;\nEND:VEVENT&#13;\n"
                    "END:VCALENDAR&#13;\n</c:calendar-data></d:prop>" +
                    Status(200) + "</d:propstat></d:response>";
                continue;
            }
            const auto m = c.members.find(p);
            if (m == c.members.end()) {
                // Gone members are reported with a 404 inside the 207 reply.
                body += "<d:response><d:href>" + p + "</d:href>" + Status(404) + "</d:response>";
                continue;
            }
            body += "<d:response><d:href>" + p + "</d:href><d:propstat><d:prop><d:getetag>" +
                    XmlEscape(m->second.etag) + "</d:getetag><c:calendar-data>" + XmlEscape(m->second.data) +
                    "</c:calendar-data></d:prop>" + Status(200) + "</d:propstat></d:response>";
        }
        return Xml(body + "</d:multistatus>");
    }
    if (doc->name == "sync-collection" && offersSyncCollection) {
        const XmlElement* t = doc->child(kDav, "sync-token");
        // A missing token becomes empty text and is refused with 403, like any token that does not
        // start with "tok-".
        const std::string token = t ? t->trimmedText() : "";
        if (token.rfind("tok-", 0) != 0)
            return Code(403);
        // The number after "tok-" is the index of the first change not yet seen: with tok-2 and
        // five changes, entries 2, 3 and 4 are reported.
        const size_t from = std::stoul(token.substr(4));
        // A token beyond the end was not handed out for this list. One equal to its length is fine
        // and reports no changes.
        if (from > c.changes.size())
            return Code(403);
        // Keeps one entry per path, and the latest wins: a PUT followed by a DELETE is reported
        // once, as removed.
        std::map<std::string, bool> touched;
        for (size_t i = from; i < c.changes.size(); ++i)
            touched[c.changes[i].first] = c.changes[i].second;
        for (const auto& [p, removed] : touched) {
            const auto m = c.members.find(p);
            if (removed || m == c.members.end())
                body += "<d:response><d:href>" + p + "</d:href>" + Status(404) + "</d:response>";
            else
                body += "<d:response><d:href>" + p + "</d:href><d:propstat><d:prop><d:getetag>" +
                        XmlEscape(m->second.etag) + "</d:getetag></d:prop>" + Status(200) +
                        "</d:propstat></d:response>";
        }
        if (!foreignHref.empty())
            body += "<d:response><d:href>" + foreignHref +
                    "</d:href><d:propstat><d:prop><d:getetag>\"f\"</d:getetag></d:prop>" + Status(200) +
                    "</d:propstat></d:response>";
        // The new token covers all that was just reported, so the next report begins after it.
        body += "<d:sync-token>tok-" + std::to_string(c.changes.size()) + "</d:sync-token>";
        return Xml(body + "</d:multistatus>");
    }
    // Other report types end here, as does sync-collection while it is not offered.
    return Code(403);
}

HttpResponse FakeCalDavServer::answer(const HttpRequest& r, const std::string& path)
{
    if (r.method == "PROPFIND")
        return propfind(r, path);
    if (r.method == "REPORT")
        return report(r, path);
    if (r.method == "MKCALENDAR") {
        // An existing collection is not replaced, as that would lose its members and its changes.
        if (collections.count(path))
            return Code(405);
        Collection c;
        // The name is taken only if every level down to displayname is there; otherwise the
        // collection is created with its default name.
        if (const auto doc = ParseXml(r.body))
            if (const XmlElement* set = doc->child(kDav, "set"))
                if (const XmlElement* prop = set->child(kDav, "prop"))
                    if (const XmlElement* n = prop->child(kDav, "displayname"))
                        c.displayName = n->trimmedText();
        collections[path] = c;
        return Code(201);
    }
    // The remaining methods act on a member, so its collection has to exist first.
    const std::string coll = path.substr(0, path.find_last_of('/') + 1);
    const auto it = collections.find(coll);
    if (it == collections.end())
        return Code(404);
    Collection& c = it->second;
    const auto m = c.members.find(path);
    const std::string ifMatch = HeaderOf(r, "If-Match");
    if (r.method == "GET") {
        if (m == c.members.end())
            return Code(404);
        HttpResponse out = Code(200);
        out.body = m->second.data;
        out.headers.emplace_back("ETag", m->second.etag);
        return out;
    }
    if (r.method == "PUT") {
        // "*" means create only: an existing member is not overwritten.
        if (HeaderOf(r, "If-None-Match") == "*" && m != c.members.end())
            return Code(412);
        // With If-Match the write counts only for the version the client knows. A member that is
        // gone gives 404, one changed meanwhile gives 412.
        if (!ifMatch.empty() && (m == c.members.end() || m->second.etag != ifMatch))
            return Code(m == c.members.end() ? 404 : 412);
        const bool journal = r.body.find("BEGIN:VJOURNAL") != std::string::npos;
        // A journal is taken only where the collection lists VJOURNAL among its components.
        if (journal && std::find(c.components.begin(), c.components.end(), "VJOURNAL") == c.components.end())
            return Code(403);
        if (r.body.find("RSCALE") != std::string::npos)
            return Code(400); // as Radicale answers
        // Decides between 201 for a new member and 204 for a replaced one.
        const bool fresh = m == c.members.end();
        const std::string etag = "\"e" + std::to_string(nextEtag_++) + "\"";
        c.members[path] = {etag, r.body};
        changed(c, path, false);
        HttpResponse out = Code(fresh ? 201 : 204);
        out.headers.emplace_back("ETag", etag);
        return out;
    }
    if (r.method == "DELETE") {
        if (m == c.members.end())
            return Code(404);
        if (!ifMatch.empty() && m->second.etag != ifMatch)
            return Code(412);
        c.members.erase(m);
        // Recorded with path, since the erase has ended the entry that m pointed to.
        changed(c, path, true);
        return Code(204);
    }
    return Code(405);
}

} // namespace tilvaro::sync::testing
