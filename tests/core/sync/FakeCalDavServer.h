#pragma once
// An in-process CalDAV server for the sync's tests: one user, one calendar
// home, calendar collections with members held in memory. It answers what the
// client asks as Radicale does, and can be told to fail.
#include "core/sync/DavXml.h"
#include "core/sync/Http.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tilvaro::sync::testing {

class FakeCalDavServer : public HttpTransport {
public:
    static constexpr const char* kOrigin = "http://127.0.0.1:5232";
    static constexpr const char* kHome = "/anna/";

    struct Member {
        std::string etag;
        std::string data;
    };
    struct Collection {
        std::string displayName;
        std::string color;
        std::vector<std::string> components{"VEVENT", "VTODO", "VJOURNAL"};
        std::map<std::string, Member> members; // by path
        // Per change, the member's path and whether it was removed.
        std::vector<std::pair<std::string, bool>> changes;
    };

    std::string user = "anna";
    std::string password = "s3cret";
    bool offersSyncCollection = true;
    /// After this many more answers, every request fails as if the server
    /// were gone (a negative number: never).
    int failAfter = -1;
    /// As failAfter, but the request that fails was carried out: only its
    /// answer is lost (the connection broke on the way back).
    int loseAnswerAfter = -1;
    /// A member href of another host that every listing names, as a hostile
    /// server would to draw the password there.
    std::string foreignHref;
    std::map<std::string, Collection> collections; // by path, ending in '/'
    std::vector<HttpRequest> log;

    FakeCalDavServer();

    HttpResponse send(const HttpRequest& request) override;

    /// Another client's write, as curl would make it.
    void putByOther(const std::string& path, const std::string& data);
    int count(const std::string& method) const;
    void clearLog() { log.clear(); }

private:
    HttpResponse answer(const HttpRequest& r, const std::string& path);
    HttpResponse propfind(const HttpRequest& r, const std::string& path);
    HttpResponse report(const HttpRequest& r, const std::string& path);
    std::string collectionProps(const std::string& path, const Collection& c);
    void changed(Collection& c, const std::string& member, bool removed);
    int nextEtag_ = 1;
};

} // namespace tilvaro::sync::testing
