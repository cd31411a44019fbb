#pragma once
// The CalDAV requests the sync makes (RFC 4791, RFC 4918, RFC 6578, RFC 6764),
// over any HttpTransport. The client adds the password itself, and only where
// MaySendPassword allows; it follows redirects itself for the same reason.
#include "core/sync/DavXml.h"
#include "core/sync/Http.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tilvaro::sync {

/// A sync step that could not be done; the text is for the user.
class SyncError : public std::runtime_error {
public:
    enum class Kind { Network, Refused, Server, Protocol };
    SyncError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct Credentials {
    std::string user;
    std::string password;
    /// The user allowed the password over plain http to another machine.
    bool allowUnencrypted = false;
};

struct ServerCalendar {
    std::string url; // absolute, ends with '/'
    std::string displayName;
    std::string color; // "#RRGGBB" or "#RRGGBBAA" as the server has it; may be empty
    /// VEVENT, VTODO, VJOURNAL ...; empty when the server does not say
    /// (then it takes every kind).
    std::vector<std::string> components;
    std::string ctag;
    std::string syncToken;
    bool takes(const std::string& component) const;
};

struct Discovery {
    std::string homeUrl; // the calendar home, where MKCALENDAR makes new ones; may be empty
    std::vector<ServerCalendar> calendars;
};

struct Resource {
    std::string url; // absolute
    std::string etag;
    std::string data; // calendar-data
};

struct SyncReport {
    std::map<std::string, std::string> changed; // absolute url -> etag
    std::vector<std::string> removed;           // absolute urls
    std::string token;
};

struct WriteResult {
    int status = 0;
    std::string etag; // the new ETag when the server said it
};

class CalDavClient {
public:
    CalDavClient(HttpTransport& transport, Credentials credentials);

    /// The calendars behind what a user typed: a server address (the
    /// well-known URL, the principal, the calendar home) or one collection.
    Discovery discover(const std::string& url);
    /// The properties of one calendar collection (Depth 0).
    ServerCalendar calendarAt(const std::string& url);
    /// Every member of a collection with its ETag (Depth 1).
    std::map<std::string, std::string> listEtags(const std::string& collectionUrl);
    /// What changed since the token (RFC 6578); nothing when the server
    /// refuses the token or the report, so the caller lists instead.
    std::optional<SyncReport> syncCollection(const std::string& collectionUrl, const std::string& token);
    /// calendar-multiget of the members; a member the server no longer has is
    /// left out.
    std::vector<Resource> fetch(const std::string& collectionUrl, const std::vector<std::string>& urls);
    /// One member by GET; nothing when it is gone (404).
    std::optional<Resource> get(const std::string& url);
    /// PUT with If-Match (etag given) or If-None-Match: * (etag empty).
    WriteResult put(const std::string& url, const std::string& body, const std::string& ifMatch);
    /// DELETE with If-Match (when the etag is known); the status.
    int remove(const std::string& url, const std::string& ifMatch);
    /// MKCALENDAR; throws SyncError when the server refuses.
    void makeCalendar(const std::string& url, const std::string& displayName, const std::string& color);

    /// A request with the password and redirects handled; throws SyncError
    /// for no answer and for 401 and 403 on authentication.
    HttpResponse request(const std::string& method, const std::string& url, Headers headers,
                         const std::string& body, bool followRedirects = false);

private:
    Multistatus propfind(const std::string& url, int depth, const std::string& body);
    HttpTransport& transport_;
    Credentials credentials_;
};

/// The href of a new member for an item: the collection's URL and the UID.
std::string MemberUrl(const std::string& collectionUrl, const std::string& uid);

} // namespace tilvaro::sync
