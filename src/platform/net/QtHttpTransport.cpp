/*
 * Carries one sync::HttpRequest over Qt and hands the answer back as a sync::HttpResponse. Proxy
 * and timeout are fixed at construction, with ProxyOf taking the proxy from the settings, and send
 * then blocks until its reply has finished. A failure without an HTTP answer comes back as text in
 * error, while an answer fills status, headers and body.
 */
#include "platform/net/QtHttpTransport.h"

#include "core/settings/Settings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QStringList>
#include <QUrl>

namespace tilvaro::platform {

ProxySettings ProxyOf(const Settings& s)
{
    return {s.bProxy, s.ProxyIP, s.ProxyPort, s.ProxyUserName, s.ProxyPwd};
}

QtHttpTransport::QtHttpTransport(const ProxySettings& proxy, std::chrono::milliseconds timeout)
    : manager_(std::make_unique<QNetworkAccessManager>()), timeout_(timeout)
{
    // A proxy switched on without a host counts as off. NoProxy is set explicitly, since a manager
    // left alone would follow the application-wide proxy.
    if (proxy.use && !proxy.host.empty())
        manager_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(proxy.host),
                                         static_cast<quint16>(proxy.port), QString::fromStdString(proxy.user),
                                         QString::fromStdString(proxy.password)));
    else
        manager_->setProxy(QNetworkProxy::NoProxy);
}

QtHttpTransport::~QtHttpTransport() = default;

sync::HttpResponse QtHttpTransport::send(const sync::HttpRequest& request)
{
    sync::HttpResponse out;
    // Strict parsing rejects a malformed address instead of repairing it.
    const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) {
        out.error = "\"" + request.url + "\" is no http or https address";
        return out;
    }
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt counts this time without any bytes moving, so a slow but steady answer may take longer in
    // total.
    req.setTransferTimeout(static_cast<int>(timeout_.count()));
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));

    QNetworkReply* reply = manager_->sendCustomRequest(req, QByteArray::fromStdString(request.method),
                                                       QByteArray::fromStdString(request.body));
    QStringList sslProblems;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& errors) {
        // Not ignored: the reply fails with these, and the user is told why.
        for (const QSslError& e : errors)
            sslProblems << e.errorString();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished may not signal again, and the loop would then wait
    // forever.
    if (!reply->isFinished())
        loop.exec();

    // The status decides, not reply->error(): Qt calls a 404 an error too, yet the caller must get
    // its status and body.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!sslProblems.isEmpty()) {
        out.error = "the server's certificate is not accepted (" + sslProblems.join("; ").toStdString() +
                    "); the connection was refused";
    } else if (!status.isValid()) {
        // Qt reports its own transfer timeout as a cancelled operation; the default 60000 ms reads
        // "60 seconds".
        out.error = reply->error() == QNetworkReply::OperationCanceledError ||
                            reply->error() == QNetworkReply::TimeoutError
                        ? "no answer within " + std::to_string(timeout_.count() / 1000) + " seconds"
                        : reply->errorString().toStdString();
    } else {
        out.status = status.toInt();
        for (const auto& [name, value] : reply->rawHeaderPairs())
            out.headers.emplace_back(name.toStdString(), value.toStdString());
        out.body = reply->readAll().toStdString();
    }
    // Otherwise the manager, as parent, would keep every reply until its own end.
    delete reply;
    return out;
}

} // namespace tilvaro::platform
