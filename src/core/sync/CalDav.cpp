/*
 * Speaks CalDAV to a server: builds WebDAV XML bodies, sends them over an HTTP transport and turns
 * the multistatus answers into calendars, etags and calendar texts. Every call ends in request(),
 * which checks the address, adds the password and follows redirects. discover() or calendarAt()
 * supplies collection addresses; listEtags() or syncCollection() then tells which members exist or
 * changed, fetch() or get() reads them, and put() and remove() write them back, guarded by the
 * etags read earlier. Reading calls mostly throw SyncError on an unexpected status, while the two
 * writing calls hand the status to the caller.
 */
#include "core/sync/CalDav.h"

#include <algorithm>

namespace tilvaro::sync {

namespace {

// Hops count from 0, so a chain sends at most six requests: the first and five redirected ones.
constexpr int kMostRedirects = 5;
// Members asked for in one report; 600 addresses go out as requests of 250, 250 and 100.
constexpr size_t kMultigetChunk = 250;

const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Text that does not parse as an address comes back whole, so it can still be shown in a message
// or sent as an href.
std::string PathOf(const std::string& url)
{
    const auto u = ParseUrl(url);
    return u ? u->path : url;
}

// Collection addresses need the closing slash: Inside() compares by prefix and MemberUrl() appends
// a name directly. An empty address becomes "/".
std::string WithSlash(std::string url)
{
    if (url.empty() || url.back() != '/')
        url += '/';
    return url;
}

// Takes null so that the result of prop() can be passed straight in; a missing property and an
// empty href both give an empty string.
std::string HrefIn(const XmlElement* e)
{
    if (!e)
        return {};
    const XmlElement* h = e->child(kDav, "href");
    return h ? h->trimmedText() : std::string();
}

bool IsCalendar(const DavResponse& r)
{
    const XmlElement* t = r.prop(kDav, "resourcetype");
    return t && t->child(kCalDav, "calendar");
}

// A property the server left out and one it sent empty look the same to callers.
std::string PropText(const DavResponse& r, const char* ns, const char* name)
{
    const XmlElement* e = r.prop(ns, name);
    return e ? e->trimmedText() : std::string();
}

ServerCalendar CalendarOf(const std::string& base, const DavResponse& r)
{
    ServerCalendar c;
    // The href may be a bare path, so it is resolved against the address the request went to.
    c.url = WithSlash(ResolveUrl(base, r.href));
    c.displayName = PropText(r, kDav, "displayname");
    c.color = PropText(r, kApple, "calendar-color");
    c.ctag = PropText(r, kCalServer, "getctag");
    c.syncToken = PropText(r, kDav, "sync-token");
    // Without this property the list stays empty, which takes() reads as no restriction.
    if (const XmlElement* set = r.prop(kCalDav, "supported-calendar-component-set"))
        for (const XmlElement* comp : set->all(kCalDav, "comp"))
            c.components.push_back(comp->attribute("name"));
    if (c.displayName.empty()) {
        // The collection's last path segment names it then.
        std::string path = PathOf(c.url);
        // Drops the closing slash, without which the search below would find nothing after it:
        // "/cals/work/" becomes "/cals/work" and gives "work".
        path.pop_back();
        c.displayName = path.substr(path.find_last_of('/') + 1);
    }
    return c;
}

// The prefixes d, c, cs and x are bound only by the root element in PropfindBody(), so this
// fragment has to be placed inside it.
const char* const kCalendarProps = "<d:resourcetype/><d:displayname/><x:calendar-color/><cs:getctag/>"
                                   "<d:sync-token/><c:supported-calendar-component-set/>";

// props goes in as raw XML, unescaped; callers pass fixed fragments, not outside text.
std::string PropfindBody(const std::string& props)
{
    return std::string(kXmlHead) +
           "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
           "xmlns:cs=\"http://calendarserver.org/ns/\" xmlns:x=\"http://apple.com/ns/ical/\"><d:prop>" +
           props + "</d:prop></d:propfind>";
}

// Whether a member's URL lies in the collection: a server naming members
// elsewhere (another host) would have our requests, and the password with
// them, go there.
bool Inside(const std::string& collectionUrl, const std::string& url)
{
    // The slash keeps a neighbour out: ".../work2/a.ics" does not begin with ".../work/". The
    // length test drops the collection's own entry, which a depth 1 listing also contains. url has
    // to be resolved to a full address beforehand.
    const std::string self = WithSlash(ResolveUrl(collectionUrl, collectionUrl));
    return url.size() > self.size() && url.compare(0, self.size(), self) == 0;
}

std::string EtagOf(const HttpResponse& r)
{
    return r.header("ETag").value_or("");
}

} // namespace

bool ServerCalendar::takes(const std::string& component) const
{
    // A server that named no components is taken to accept whatever is asked about.
    return components.empty() ||
           std::find(components.begin(), components.end(), component) != components.end();
}

std::string MemberUrl(const std::string& collectionUrl, const std::string& uid)
{
    // UIDs of other programs may hold anything; the name keeps to the
    // characters a path takes as they are.
    std::string name;
    // The unsigned type matters, since isalnum is undefined for negative char values. Bytes
    // outside the kept set each become an underscore: "a b@x" gives "a_b_x.ics".
    for (unsigned char ch : uid)
        name += std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' ? static_cast<char>(ch) : '_';
    return WithSlash(collectionUrl) + name + ".ics";
}

CalDavClient::CalDavClient(HttpTransport& transport, Credentials credentials)
    : transport_(transport), credentials_(std::move(credentials))
{
}

HttpResponse CalDavClient::request(const std::string& method, const std::string& url, Headers headers,
                                   const std::string& body, bool followRedirects)
{
    // The address in use changes with each redirect, and the checks in the loop run again on every
    // new one. A redirect from https to http therefore meets the password check before anything is
    // sent there.
    std::string at = url;
    for (int hop = 0;; ++hop) {
        const auto u = ParseUrl(at);
        if (!u)
            throw SyncError(SyncError::Kind::Protocol, "\"" + at + "\" is no http or https address");
        if (!MaySendPassword(at, credentials_.allowUnencrypted))
            throw SyncError(SyncError::Kind::Refused,
                            "the password is not sent unencrypted (http) to " + u->host +
                                ": use an https address, or allow an unencrypted connection");
        // Built afresh from the caller's headers on each hop, so Authorization and User-Agent are
        // not added twice. Method and body are repeated unchanged, whatever the redirect status.
        HttpRequest req{method, at, headers, body};
        req.headers.emplace_back("Authorization",
                                 BasicAuthorization(credentials_.user, credentials_.password));
        req.headers.emplace_back("User-Agent", "Tilvaro");
        HttpResponse r = transport_.send(req);
        // The transport reports a failed exchange as status 0 with a text in error. Apart from
        // this and 401, statuses are left for the caller to judge.
        if (r.status == 0)
            throw SyncError(SyncError::Kind::Network, "no answer from " + u->host + ": " + r.error);
        if (r.status == 401)
            throw SyncError(SyncError::Kind::Refused,
                            "the server refused the user name or password (401 Unauthorized)");
        const bool redirect =
            r.status == 301 || r.status == 302 || r.status == 303 || r.status == 307 || r.status == 308;
        // An unfollowed redirect is returned like any other answer; callers that demand 207, 200
        // or 201 then treat it as a failure.
        if (!followRedirects || !redirect)
            return r;
        const auto location = r.header("Location");
        // A redirect without a target, or one past the limit, is returned as it is rather than
        // thrown.
        if (!location || hop >= kMostRedirects)
            return r;
        // A relative Location is resolved against the address that sent it, not the one the caller
        // gave.
        at = ResolveUrl(at, *location);
    }
}

Multistatus CalDavClient::propfind(const std::string& url, int depth, const std::string& body)
{
    const HttpResponse r = request(
        "PROPFIND", url,
        {{"Depth", std::to_string(depth)}, {"Content-Type", "application/xml; charset=utf-8"}}, body, true);
    // The kind matters to discover(), which goes on looking after a Protocol error but gives up on
    // a Server error.
    if (r.status != 207)
        throw SyncError(r.status >= 500 ? SyncError::Kind::Server : SyncError::Kind::Protocol,
                        "the server answered PROPFIND " + PathOf(url) + " with " + std::to_string(r.status));
    auto ms = ParseMultistatus(r.body);
    if (!ms)
        throw SyncError(SyncError::Kind::Protocol,
                        "the server's answer to PROPFIND is no WebDAV multistatus");
    return std::move(*ms);
}

ServerCalendar CalDavClient::calendarAt(const std::string& url)
{
    // Depth 0 asks about the address itself, not its members.
    const Multistatus ms = propfind(url, 0, PropfindBody(kCalendarProps));
    for (const DavResponse& r : ms.responses)
        if (IsCalendar(r))
            return CalendarOf(url, r);
    throw SyncError(SyncError::Kind::Protocol, PathOf(url) + " is no calendar on the server");
}

// Tries in turn: the address is a calendar; it names a principal or calendar home; the well-known
// address names one. A principal without a home is then asked for it, and the home's calendars are
// listed.
Discovery CalDavClient::discover(const std::string& url)
{
    Discovery d;
    const std::string props =
        std::string(kCalendarProps) + "<d:current-user-principal/><c:calendar-home-set/>";
    std::optional<Multistatus> first;
    try {
        first = propfind(url, 0, PropfindBody(props));
    } catch (const SyncError& e) {
        // A Protocol error, such as a 404 at a bare server address, only means there is nothing
        // here and the search goes on. Network, refusal and server errors would hit the next steps
        // too, so they end it.
        if (e.kind() != SyncError::Kind::Protocol)
            throw;
    }
    std::string principal, home;
    if (first)
        for (const DavResponse& r : first->responses) {
            if (IsCalendar(r)) {
                // A calendar given directly is the whole result, and homeUrl is not set.
                d.calendars.push_back(CalendarOf(url, r));
                return d;
            }
            // The first non-empty href wins; later responses do not replace it.
            if (principal.empty())
                principal = HrefIn(r.prop(kDav, "current-user-principal"));
            if (home.empty())
                home = HrefIn(r.prop(kCalDav, "calendar-home-set"));
        }
    // Holds the address whose answer named the principal or home, because relative hrefs are
    // resolved against it. It moves along with each step of the search.
    std::string base = url;
    if (principal.empty() && home.empty()) {
        // A bare server address: RFC 6764's well-known place.
        base = ResolveUrl(url, "/.well-known/caldav");
        try {
            const Multistatus wk = propfind(base, 0, PropfindBody(props));
            for (const DavResponse& r : wk.responses) {
                if (principal.empty())
                    principal = HrefIn(r.prop(kDav, "current-user-principal"));
                if (home.empty())
                    home = HrefIn(r.prop(kCalDav, "calendar-home-set"));
            }
        } catch (const SyncError& e) {
            // Passing over a Protocol error here leaves both hrefs empty, so the message further
            // down, naming the address the user gave, is thrown instead.
            if (e.kind() != SyncError::Kind::Protocol)
                throw;
        }
    }
    // Skipped when the home is already known. The request is not guarded, so a failing principal
    // ends the discovery.
    if (home.empty() && !principal.empty()) {
        const std::string p = ResolveUrl(base, principal);
        const Multistatus ms = propfind(p, 0, PropfindBody("<c:calendar-home-set/>"));
        for (const DavResponse& r : ms.responses)
            if (home.empty())
                home = HrefIn(r.prop(kCalDav, "calendar-home-set"));
        base = p;
    }
    if (home.empty())
        throw SyncError(SyncError::Kind::Protocol,
                        "no CalDAV calendars were found at " + url +
                            " (neither a calendar, nor a principal with a calendar home)");
    d.homeUrl = WithSlash(ResolveUrl(base, home));
    // Depth 1 returns the home and its direct children; entries that are not calendars are
    // filtered out. A home without calendars gives an empty list, not an error.
    const Multistatus list = propfind(d.homeUrl, 1, PropfindBody(kCalendarProps));
    for (const DavResponse& r : list.responses)
        if (IsCalendar(r))
            d.calendars.push_back(CalendarOf(d.homeUrl, r));
    return d;
}

std::map<std::string, std::string> CalDavClient::listEtags(const std::string& collectionUrl)
{
    const Multistatus ms = propfind(collectionUrl, 1, PropfindBody("<d:resourcetype/><d:getetag/>"));
    std::map<std::string, std::string> out;
    for (const DavResponse& r : ms.responses) {
        const std::string u = ResolveUrl(collectionUrl, r.href);
        if (!Inside(collectionUrl, u))
            continue;
        const XmlElement* t = r.prop(kDav, "resourcetype");
        // A plain member has an empty resourcetype, while a collection carries child elements in
        // it.
        if (t && !t->children.empty())
            continue; // a sub-collection
        // Keyed by the full address, the same form syncCollection() and fetch() return, so the
        // results can be matched. A member without an etag is still listed, with an empty one.
        out[u] = PropText(r, kDav, "getetag");
    }
    return out;
}

std::optional<SyncReport> CalDavClient::syncCollection(const std::string& collectionUrl,
                                                       const std::string& token)
{
    // The token is the server's own text and may hold characters XML reserves, hence the escaping.
    // An empty token asks for the full state, as for a first sync.
    const std::string body = std::string(kXmlHead) + "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
                             XmlEscape(token) +
                             "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
                             "</d:sync-collection>";
    const HttpResponse r = request(
        "REPORT", collectionUrl, {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}}, body);
    if (r.status != 207)
        return std::nullopt; // an expired token (403, 409) or no such report: the caller lists
    auto ms = ParseMultistatus(r.body);
    // Without a new token the next call would have nothing to start from, so the report counts as
    // unusable.
    if (!ms || ms->syncToken.empty())
        return std::nullopt;
    SyncReport out;
    out.token = ms->syncToken;
    for (const DavResponse& d : ms->responses) {
        const std::string u = ResolveUrl(collectionUrl, d.href);
        if (!Inside(collectionUrl, u))
            continue;
        // In a sync report a member's own 404 marks it as deleted; new and edited members both
        // land in changed.
        if (d.status == 404)
            out.removed.push_back(u);
        else
            out.changed[u] = PropText(d, kDav, "getetag");
    }
    return out;
}

std::vector<Resource> CalDavClient::fetch(const std::string& collectionUrl,
                                          const std::vector<std::string>& urls)
{
    std::vector<Resource> out;
    // An empty list sends no request and returns an empty result.
    for (size_t from = 0; from < urls.size(); from += kMultigetChunk) {
        std::string body = std::string(kXmlHead) +
                           "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                           "<d:prop><d:getetag/><c:calendar-data/></d:prop>";
        // Hrefs are sent as paths without the host; min() ends the last, shorter chunk at the
        // list's end.
        for (size_t i = from; i < std::min(urls.size(), from + kMultigetChunk); ++i)
            body += "<d:href>" + XmlEscape(PathOf(urls[i])) + "</d:href>";
        body += "</c:calendar-multiget>";
        const HttpResponse r =
            request("REPORT", collectionUrl,
                    {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}}, body);
        if (r.status != 207)
            throw SyncError(r.status >= 500 ? SyncError::Kind::Server : SyncError::Kind::Protocol,
                            "the server answered the calendar-multiget report with " +
                                std::to_string(r.status));
        const auto ms = ParseMultistatus(r.body);
        if (!ms)
            throw SyncError(SyncError::Kind::Protocol,
                            "the server's calendar-multiget answer is no multistatus");
        for (const DavResponse& d : ms->responses) {
            const XmlElement* data = d.prop(kCalDav, "calendar-data");
            // Members sent without calendar data are skipped, so the result can be shorter than
            // urls. It follows the order of the server's answer, so match by address, not by
            // position.
            if (!data || !Inside(collectionUrl, ResolveUrl(collectionUrl, d.href)))
                continue;
            out.push_back({ResolveUrl(collectionUrl, d.href), PropText(d, kDav, "getetag"), data->text});
        }
    }
    return out;
}

std::optional<Resource> CalDavClient::get(const std::string& url)
{
    const HttpResponse r = request("GET", url, {}, {});
    // Gone is an ordinary outcome here and gives no value; other statuses than 200 throw.
    if (r.status == 404 || r.status == 410)
        return std::nullopt;
    if (r.status != 200)
        throw SyncError(r.status >= 500 ? SyncError::Kind::Server : SyncError::Kind::Protocol,
                        "the server answered GET " + PathOf(url) + " with " + std::to_string(r.status));
    return Resource{url, EtagOf(r), r.body};
}

WriteResult CalDavClient::put(const std::string& url, const std::string& body, const std::string& ifMatch)
{
    Headers h{{"Content-Type", "text/calendar; charset=utf-8"}};
    // An empty ifMatch means create: the server is to refuse if something already exists at the
    // address. Otherwise the write holds only while the member still has that etag, so a change
    // made elsewhere is not overwritten.
    if (ifMatch.empty())
        h.emplace_back("If-None-Match", "*");
    else
        h.emplace_back("If-Match", ifMatch);
    const HttpResponse r = request("PUT", url, h, body);
    // A failed condition (412) is not thrown but arrives as the status, which the caller has to
    // check. The etag is empty when the server sends none.
    return {r.status, EtagOf(r)};
}

int CalDavClient::remove(const std::string& url, const std::string& ifMatch)
{
    Headers h;
    // Unlike in put(), an empty ifMatch sets no condition, and the member is deleted whatever its
    // version.
    if (!ifMatch.empty())
        h.emplace_back("If-Match", ifMatch);
    return request("DELETE", url, h, {}).status;
}

void CalDavClient::makeCalendar(const std::string& url, const std::string& displayName,
                                const std::string& color)
{
    std::string props = "<d:displayname>" + XmlEscape(displayName) + "</d:displayname>";
    // The colour is left out when empty, so the server is not asked to store a blank one.
    if (!color.empty())
        props += "<x:calendar-color>" + XmlEscape(color) + "</x:calendar-color>";
    const std::string body = std::string(kXmlHead) +
                             "<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
                             "xmlns:x=\"http://apple.com/ns/ical/\"><d:set><d:prop>" +
                             props + "</d:prop></d:set></c:mkcalendar>";
    const HttpResponse r =
        request("MKCALENDAR", url, {{"Content-Type", "application/xml; charset=utf-8"}}, body);
    // Only 201 Created counts as success; even another 2xx status throws.
    if (r.status != 201)
        throw SyncError(r.status >= 500 ? SyncError::Kind::Server : SyncError::Kind::Protocol,
                        "the server refused to make the calendar \"" + displayName + "\" (" +
                            std::to_string(r.status) + ")");
}

} // namespace tilvaro::sync
