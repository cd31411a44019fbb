/*
 * Tests the parts of the sync code that need no network: how URLs are resolved and compared, when
 * a password may be sent, and how a WebDAV multistatus reply is read. Apart from one temporary
 * file, the input is literal text.
 */
#include "core/sync/DavXml.h"
#include "core/sync/Http.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace tilvaro::sync {
namespace {

TEST(SyncUrl, ResolvesHrefsToOneSpellingPerPlace)
{
    // The port is written out even where the base has none (443 for https), and scheme and host
    // become lower case, so equal places are equal strings. A ref without a leading slash replaces
    // what follows the base's last slash: /cal/x.ics with y.ics gives /cal/y.ics.
    const struct {
        const char* base;
        const char* ref;
        const char* want;
    } cases[] = {
        {"https://dav.example.org/cal/home/", "/cal/home/work/",
         "https://dav.example.org:443/cal/home/work/"},
        {"https://dav.example.org/cal/home/", "work/", "https://dav.example.org:443/cal/home/work/"},
        {"https://dav.example.org/cal/x.ics", "y.ics", "https://dav.example.org:443/cal/y.ics"},
        {"http://127.0.0.1:5232/", "HTTP://127.0.0.1:5232/anna/", "http://127.0.0.1:5232/anna/"},
        {"http://[::1]:8000/a/", "/b/", "http://[::1]:8000/b/"},
        {"https://Dav.Example.org", "/x/", "https://dav.example.org:443/x/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveUrl(c.base, c.ref), c.want) << c.base << " + " << c.ref;
    // Refused for an unsupported scheme, a port above 65535 and a missing scheme.
    EXPECT_FALSE(ParseUrl("ftp://example.org/"));
    EXPECT_FALSE(ParseUrl("https://example.org:99999/"));
    EXPECT_FALSE(ParseUrl("example.org/cal"));
}

TEST(SyncUrl, APasswordGoesInTheClearOnlyToThisMachineUnlessAllowed)
{
    // 127.evil.example starts like a loopback address but is an ordinary host name, so comparing
    // the first characters is not enough. Text that is no URL is refused even when clear text is
    // allowed.
    const struct {
        const char* url;
        bool allowed;
        bool may;
    } cases[] = {
        {"https://dav.example.org/", false, true},
        {"http://dav.example.org/", false, false},
        {"http://dav.example.org/", true, true},
        {"http://127.0.0.1:5232/", false, true},
        {"http://127.8.9.10/", false, true},
        {"http://localhost/", false, true},
        {"http://[::1]:80/", false, true},
        {"http://127.evil.example/", false, false},
        {"http://user@dav.example.org/", false, false},
        {"not a url", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaySendPassword(c.url, c.allowed), c.may) << c.url << " allowed=" << c.allowed;
    // The part after "Basic " is the Base64 form of user, colon and password.
    EXPECT_EQ(BasicAuthorization("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

TEST(SyncXml, ReadsAMultistatusWhateverItsPrefixes)
{
    // DAV: is the default namespace here and CalDAV has the prefix C, so properties have to be
    // found by namespace and local name, not by prefix.
    const char* body = R"(<?xml version="1.0"?>
<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">
 <response><href>/cal/a.ics</href>
  <propstat><prop><getetag>"1&amp;2"</getetag><C:calendar-data><![CDATA[BEGIN:VCALENDAR
END:VCALENDAR
]]></C:calendar-data></prop><status>HTTP/1.1 200 OK</status></propstat>
  <propstat><prop><displayname/></prop><status>HTTP/1.1 404 Not Found</status></propstat>
 </response>
 <response><href>/cal/gone.ics</href><status>HTTP/1.1 404 Not Found</status></response>
 <sync-token>http://example.org/sync/7</sync-token>
</multistatus>)";
    const auto ms = ParseMultistatus(body);
    ASSERT_TRUE(ms);
    ASSERT_EQ(ms->responses.size(), 2u);
    EXPECT_EQ(ms->syncToken, "http://example.org/sync/7");
    const DavResponse& r = ms->responses[0];
    EXPECT_EQ(r.href, "/cal/a.ics");
    ASSERT_TRUE(r.prop(kDav, "getetag"));
    // The entity is decoded, while the quotes stay because they belong to the ETag.
    EXPECT_EQ(r.prop(kDav, "getetag")->text, "\"1&2\"");
    ASSERT_TRUE(r.prop(kCalDav, "calendar-data"));
    EXPECT_EQ(r.prop(kCalDav, "calendar-data")->text, "BEGIN:VCALENDAR\nEND:VCALENDAR\n");
    EXPECT_FALSE(r.prop(kDav, "displayname")); // only in the 404 propstat
    // This response has its status directly below it, without a propstat.
    EXPECT_EQ(ms->responses[1].status, 404);
}

TEST(SyncXml, RefusesWhatIsNoMultistatusAndExpandsNoExternalEntity)
{
    EXPECT_FALSE(ParseMultistatus(""));
    EXPECT_FALSE(ParseMultistatus("<html><body>Bad gateway</body></html>"));
    // Well-formed up to where it breaks off, as when a reply is cut short.
    EXPECT_FALSE(ParseMultistatus("<d:multistatus xmlns:d=\"DAV:\"><d:response>"));
    // The file has to exist with a known word in it: if the entity pointed nowhere, its absence
    // from the href would prove nothing.
    const std::string secret = ::testing::TempDir() + "sync_secret.txt";
    std::ofstream(secret) << "TOPSECRET";
    const std::string body = "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x SYSTEM \"file://" + secret +
                             "\">]><d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/a&x;</d:href>"
                             "</d:response></d:multistatus>";
    const auto ms = ParseMultistatus(body);
    // Two outcomes are fine: the document is refused, or it is read with the file's text left out.
    if (ms) {
        for (const DavResponse& r : ms->responses)
            EXPECT_EQ(r.href.find("TOPSECRET"), std::string::npos);
    }
    std::remove(secret.c_str());
}

} // namespace
} // namespace tilvaro::sync
