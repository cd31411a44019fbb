#pragma once
// The CalDAV client's HTTP on Qt Network. Each request waits in a local event
// loop for its answer, so the sync logic in core stays a plain sequence of
// calls; it needs a QCoreApplication (the command line makes one for the
// sync). HTTPS checks the server's certificate against the system's
// certificates, and a certificate that fails is refused, never accepted
// quietly. No redirect is followed here: the client decides where a password
// may go.
#include "core/sync/Http.h"

#include <chrono>
#include <memory>
#include <string>

class QNetworkAccessManager;

namespace tilvaro {
struct Settings;
}

namespace tilvaro::platform {

/// The proxy of the options dialog's "NetWork" page (bProxy, ProxyIP,
/// ProxyPort, ProxyUserName, ProxyPwd).
struct ProxySettings {
    bool use = false;
    std::string host;
    int port = 8080;
    std::string user;
    std::string password;
};

ProxySettings ProxyOf(const Settings& settings);

class QtHttpTransport final : public sync::HttpTransport {
public:
    explicit QtHttpTransport(const ProxySettings& proxy = {},
                             std::chrono::milliseconds timeout = std::chrono::seconds(60));
    ~QtHttpTransport() override;

    sync::HttpResponse send(const sync::HttpRequest& request) override;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    std::chrono::milliseconds timeout_;
};

} // namespace tilvaro::platform
