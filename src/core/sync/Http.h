#pragma once
// What the CalDAV client needs of HTTP, and nothing more: one request out,
// one answer back. The network layer (src/platform/net) implements it on Qt
// Network; the tests answer from an in-process fake server.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tilvaro::sync {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method; // GET, PUT, DELETE, PROPFIND, REPORT, MKCALENDAR
    std::string url;    // absolute
    Headers headers;
    std::string body;
};

struct HttpResponse {
    /// 0 when no answer came (no connection, a refused certificate, a
    /// timeout); `error` then says why, for the user.
    int status = 0;
    Headers headers;
    std::string body;
    std::string error;
    /// The first header of that name, without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    /// Sends the request as it is: no redirect is followed and no
    /// authentication added (the client does both, so that it decides where
    /// a password may go).
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

/// The parts of an absolute http(s) URL; nothing for anything else.
struct Url {
    std::string scheme; // "http" or "https", lower case
    std::string host;   // without brackets for IPv6
    int port = 0;       // the scheme's default when the URL names none
    std::string path;   // begins with '/'; query kept
};
std::optional<Url> ParseUrl(std::string_view text);

/// `ref` (an href of a DAV answer or a Location header: absolute, or a path)
/// against the URL it came from.
std::string ResolveUrl(const std::string& base, const std::string& ref);

/// 127.0.0.0/8, ::1 and "localhost": a password sent there in the clear never
/// leaves the machine.
bool IsLoopbackHost(const std::string& host);

/// Whether a password may go to the URL: always over https, over http only to
/// a loopback address or when the user allowed an unencrypted connection.
bool MaySendPassword(const std::string& url, bool allowUnencrypted);

/// The value of an Authorization header for HTTP Basic (RFC 7617, UTF-8).
std::string BasicAuthorization(const std::string& user, const std::string& password);

} // namespace tilvaro::sync
