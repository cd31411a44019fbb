/*
 * Helpers for URLs, headers and the password rule of an HTTP client. ParseUrl splits an address
 * and rejects what it cannot use; ResolveUrl puts the parts together again in a single spelling,
 * so that addresses can be compared as text. MaySendPassword decides by the parsed scheme and
 * host, and BasicAuthorization makes the header value.
 */
#include "core/sync/Http.h"

#include <algorithm>
#include <cctype>
#include <openssl/evp.h>

namespace tilvaro::sync {

namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    // tolower is undefined for a negative char, hence the cast through unsigned char.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const
{
    const std::string want = Lower(name);
    for (const auto& [n, v] : headers)
        if (Lower(n) == want)
            return v;
    return std::nullopt;
}

std::optional<Url> ParseUrl(std::string_view text)
{
    const size_t colon = text.find("://");
    if (colon == std::string_view::npos)
        return std::nullopt;
    Url u;
    u.scheme = Lower(text.substr(0, colon));
    if (u.scheme != "http" && u.scheme != "https")
        return std::nullopt;
    std::string_view rest = text.substr(colon + 3);
    const size_t slash = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, slash);
    u.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    if (!u.path.empty() && u.path[0] != '/')
        u.path = "/" + u.path;
    if (const size_t hash = u.path.find('#'); hash != std::string::npos)
        u.path.resize(hash);
    // A user name in the URL is not ours to send: it is dropped.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        u.host = std::string(authority.substr(1, close - 1));
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return std::nullopt;
            portText = authority.substr(close + 2);
        }
    } else {
        const size_t c = authority.find(':');
        u.host = std::string(authority.substr(0, c));
        if (c != std::string_view::npos)
            portText = authority.substr(c + 1);
    }
    if (u.host.empty())
        return std::nullopt;
    u.host = Lower(u.host);
    u.port = u.scheme == "https" ? 443 : 80;
    if (!portText.empty()) {
        // Five digits at most keep stoi from overflowing; the range test below then turns down
        // 99999.
        if (portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        u.port = std::stoi(std::string(portText));
        if (u.port < 1 || u.port > 65535)
            return std::nullopt;
    }
    return u;
}

namespace {

// One spelling per place (scheme and host in lower case, the port always
// named), so two URLs of one member compare equal.
std::string OriginOf(const Url& u)
{
    const std::string host = u.host.find(':') != std::string::npos ? "[" + u.host + "]" : u.host;
    return u.scheme + "://" + host + ":" + std::to_string(u.port);
}

} // namespace

std::string ResolveUrl(const std::string& base, const std::string& ref)
{
    if (const auto r = ParseUrl(ref))
        return OriginOf(*r) + r->path;
    const auto b = ParseUrl(base);
    if (!b)
        return ref;
    const std::string origin = OriginOf(*b);
    if (!ref.empty() && ref[0] == '/')
        return origin + ref;
    // A relative path: against the base's folder.
    std::string path = b->path;
    // The query goes first, since it may hold a '/' that would be taken for the end of the folder.
    if (const size_t q = path.find('?'); q != std::string::npos)
        path.resize(q);
    // Cuts after the last '/': with ref "x.ics" the path "/cal/a/" gives "/cal/a/x.ics", but
    // "/cal/a" gives "/cal/x.ics".
    path.resize(path.find_last_of('/') + 1);
    return origin + path + ref;
}

// Expects an IPv6 host without brackets, as ParseUrl gives it.
bool IsLoopbackHost(const std::string& host)
{
    const std::string h = Lower(host);
    if (h == "localhost" || h == "::1" || h == "0:0:0:0:0:0:0:1")
        return true;
    if (h.rfind("127.", 0) != 0)
        return false;
    // Four numbers only: "127.evil.example" is a name, not an address.
    int dots = 0;
    for (char c : h) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    // The short form "127.1" has one dot and does not count as loopback.
    return dots == 3;
}

bool MaySendPassword(const std::string& url, bool allowUnencrypted)
{
    const auto u = ParseUrl(url);
    // A URL that ParseUrl rejects gets no password, even with allowUnencrypted.
    if (!u)
        return false;
    return u->scheme == "https" || IsLoopbackHost(u->host) || allowUnencrypted;
}

std::string BasicAuthorization(const std::string& user, const std::string& password)
{
    const std::string plain = user + ":" + password;
    // Base64 makes 4 characters of every 3 bytes begun, and EVP_EncodeBlock adds a NUL: 5 bytes
    // need 8 + 1, and the resize below cuts the NUL off again.
    std::string out(4 * ((plain.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    out.resize(static_cast<size_t>(n));
    return "Basic " + out;
}

} // namespace tilvaro::sync
