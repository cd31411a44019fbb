/*
 * Checks the HTTP transport over real loopback sockets, looking at both the bytes it puts on the
 * wire and the response it hands back. A canned server records the request and replies while
 * send() waits, all in one thread, so the recorded request can be read as soon as send() returns.
 * Failures are expected as status 0 with an error text, not as an exception.
 */
#include "platform/net/QtHttpTransport.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tilvaro::platform {
namespace {

// A one-answer-per-connection HTTP server on 127.0.0.1 in this thread: the
// transport's local event loop serves it while a request waits.
class CannedServer {
public:
    explicit CannedServer(std::string answer) : answer_(std::move(answer))
    {
        // Port 0 lets the system pick a free port; port() gives the real number once listen() has
        // run.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            // One request may arrive in several pieces, so the bytes pile up and completeness is
            // judged afresh at each signal.
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                received_ += s->readAll().toStdString();
                const size_t end = received_.find("\r\n\r\n");
                if (end == std::string::npos)
                    return;
                size_t length = 0;
                // Both spellings are 16 characters long, hence at + 16 for the first digit. With
                // neither present the length stays 0 and the request ends at its blank line.
                for (const char* name : {"Content-Length: ", "content-length: "})
                    if (const size_t at = received_.find(name); at != std::string::npos)
                        length = std::stoul(received_.substr(at + 16));
                // The 4 is the blank line's "\r\n\r\n". For the 11-byte "<propfind/>" the answer
                // waits until end + 15 bytes are in.
                if (received_.size() < end + 4 + length)
                    return;
                s->write(QByteArray::fromStdString(answer_));
                // Closes only after the pending answer has been written out.
                s->disconnectFromHost();
            });
            // Deleted later, because the socket is still emitting this signal.
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        });
    }
    int port() const { return server_.serverPort(); }
    const std::string& received() const { return received_; }

private:
    QTcpServer server_;
    std::string answer_;
    std::string received_;
};

TEST(QtHttpTransport, SendsAnyMethodWithItsHeadersAndBodyAndReadsTheAnswer)
{
    CannedServer server("HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nETag: \"e1\"\r\n"
                        "Content-Length: 5\r\nConnection: close\r\n\r\n<ok/>");
    QtHttpTransport t;
    const sync::HttpResponse r = t.send({"PROPFIND",
                                         "http://127.0.0.1:" + std::to_string(server.port()) + "/cal/",
                                         {{"Depth", "1"}, {"Content-Type", "application/xml"}},
                                         "<propfind/>"});
    EXPECT_EQ(r.status, 207) << r.error;
    EXPECT_EQ(r.body, "<ok/>");
    // Asked for in lower case although the server sent "ETag"; the quotes are part of the value.
    EXPECT_EQ(r.header("etag").value_or(""), "\"e1\"");
    const std::string& got = server.received();
    EXPECT_EQ(got.rfind("PROPFIND /cal/ HTTP/1.1\r\n", 0), 0u) << got;
    EXPECT_NE(got.find("Depth: 1\r\n"), std::string::npos) << got;
    // The body must be the very last 11 bytes, with nothing after it.
    EXPECT_EQ(got.substr(got.size() - 11), "<propfind/>");
}

TEST(QtHttpTransport, FollowsNoRedirectItself)
{
    // Names under .invalid never resolve, so following the redirect would lose the 301.
    CannedServer server("HTTP/1.1 301 Moved Permanently\r\nLocation: http://elsewhere.invalid/\r\n"
                        "Content-Length: 0\r\nConnection: close\r\n\r\n");
    QtHttpTransport t;
    const sync::HttpResponse r =
        t.send({"GET", "http://127.0.0.1:" + std::to_string(server.port()) + "/.well-known/caldav", {}, {}});
    EXPECT_EQ(r.status, 301);
    EXPECT_EQ(r.header("Location").value_or(""), "http://elsewhere.invalid/");
}

TEST(QtHttpTransport, NoServerIsNoStatusWithAReason)
{
    int port = 0;
    {
        // The probe finds a free port and gives it up at the end of the block, leaving a port
        // where nobody listens.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    QtHttpTransport t;
    const sync::HttpResponse r = t.send({"GET", "http://127.0.0.1:" + std::to_string(port) + "/", {}, {}});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(t.send({"GET", "ftp://127.0.0.1/", {}, {}}).error,
              "\"ftp://127.0.0.1/\" is no http or https address");
}

TEST(QtHttpTransport, GoesThroughTheProxyOfTheSettings)
{
    CannedServer proxy("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    ProxySettings p;
    p.use = true;
    p.host = "127.0.0.1";
    p.port = proxy.port();
    QtHttpTransport t(p);
    const sync::HttpResponse r = t.send({"GET", "http://calendar.invalid/anna/", {}, {}});
    EXPECT_EQ(r.status, 200) << r.error;
    // A proxy is sent the whole address in the request line, not just the path, and the client
    // need not resolve the host.
    EXPECT_EQ(proxy.received().rfind("GET http://calendar.invalid/anna/ HTTP/1.1\r\n", 0), 0u)
        << proxy.received();

    // Off, the same request goes to the named host (which does not exist).
    p.use = false;
    // Host and port are still filled in, so the flag alone decides.
    QtHttpTransport direct(p);
    EXPECT_EQ(direct.send({"GET", "http://calendar.invalid/anna/", {}, {}}).status, 0);
}

} // namespace
} // namespace tilvaro::platform

int main(int argc, char** argv)
{
    // Qt's sockets and event loops need an application object before the first test runs.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
