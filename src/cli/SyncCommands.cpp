// tilvaro-cli sync: one two-way sync with the account's CalDAV server, or its
// setup (--setup URL USER).
#include "cli/Commands.h"
#include "core/settings/IniFile.h"
#include "core/store/Accounts.h"
#include "core/store/Calendars.h"
#include "core/sync/Sync.h"
#include "platform/LinuxSecretProtection.h"

#ifdef TILVARO_HAVE_NETWORK
#include "platform/net/QtHttpTransport.h"

#include <QCoreApplication>
#endif

#include <memory>
#include <ostream>

namespace tilvaro::cli {

namespace {

// Syncs an account's data file with its CalDAV server, after optionally storing the server's
// address and login (--setup) and putting a local calendar on the server (--publish). The order
// matters: only the setup is handed the address, while publishing and syncing get just the
// database and the transport. All three share these two objects, and the first step that fails
// ends the command without undoing the earlier ones. A build without network support checks the
// arguments and then refuses.
const char* const kUsage =
    "Usage: tilvaro-cli sync [--account NAME] [--setup URL USER [--allow-unencrypted]]\n"
    "                        [--publish CALENDAR]\n";

} // namespace

int SyncCommand(Context& ctx, const Args& args)
{
    std::string account, url, user, publish;
    bool setup = false, allowUnencrypted = false, usage = false;
    // --setup takes two values, hence i + 2: in "--setup URL USER" the option is at 0 and the size
    // is 3, so 2 < 3 holds and both are consumed.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--account" && i + 1 < args.size() && account.empty())
            account = args[++i];
        else if (args[i] == "--setup" && i + 2 < args.size() && !setup) {
            setup = true;
            url = args[++i];
            user = args[++i];
        } else if (args[i] == "--allow-unencrypted")
            allowUnencrypted = true;
        else if (args[i] == "--publish" && i + 1 < args.size() && publish.empty())
            publish = args[++i];
        else
            usage = true;
    }
    // Tested after the loop so that --allow-unencrypted may stand before --setup. Alone it is an
    // error, because it is only used as part of the settings a setup stores.
    if (usage || (allowUnencrypted && !setup)) {
        ctx.err << kUsage;
        return 2;
    }
#ifndef TILVARO_HAVE_NETWORK
    (void)publish;
    ctx.err << "tilvaro-cli: this build has no network support (Qt Network); it cannot sync\n";
    return 1;
#else
    // Checked before the login, so a mistyped address is reported without asking for a password.
    if (setup && !sync::ParseUrl(url)) {
        ctx.err << "tilvaro-cli: \"" << url << "\" is no http or https address\n";
        return 2;
    }
    const auto file = OpenAccountFile(ctx, account);
    if (!file)
        return 1;
    // The lock comes before the server password is asked for, so nobody types one only to learn
    // that the account is in use.
    if (!LockForWriting(ctx, *file, "synced"))
        return 1;
    std::string serverPassword;
    if (setup) {
        serverPassword = ReadPassword(ctx, "Server password: ");
        if (serverPassword.empty()) {
            ctx.err << "tilvaro-cli: no server password (the second line of standard input); nothing was "
                       "stored\n";
            return 1;
        }
    }

    // The settings are needed here for the proxy the transport uses.
    const IniFile ini(ConfigPath(ctx.programFolder));
    platform::LinuxSecretProtection secrets;
    const Settings settings = ReadSettings(ini, ctx.programFolder, secrets);
    // Qt Network wants an application object for its event loop.
    static int argc = 1;
    // A writable array rather than a literal, since argv holds char*. All three are static because
    // QCoreApplication keeps referring to argc and argv for as long as it lives.
    static char name[] = "tilvaro-cli";
    static char* argv[] = {name, nullptr};
    // Declared before the transport, so it is destroyed after it. Qt allows one application object
    // per process, so an existing one is used as it is.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    platform::QtHttpTransport transport(platform::ProxyOf(settings));
    db::Database& db = file->database();

    if (setup) {
        sync::AccountSettings a;
        a.url = url;
        a.user = user;
        a.password = serverPassword;
        a.allowUnencrypted = allowUnencrypted;
        try {
            const sync::SyncSummary s = sync::SetUpAccount(db, transport, a);
            ctx.out << "The account syncs with " << url << " as " << user << "\n";
            for (const std::string& r : s.remarks)
                ctx.out << "  " << r << "\n";
        } catch (const sync::SyncError& e) {
            ctx.err << "tilvaro-cli: " << e.what() << "; nothing was stored\n";
            return 1;
        }
    }
    if (!publish.empty()) {
        std::string key;
        for (const CalendarEntry& c : ListCalendars(db))
            if (c.name == TrimBlanks(publish))
                key = c.key;
        // An empty key means that no calendar had this name.
        if (key.empty()) {
            ctx.err << "tilvaro-cli: the account has no calendar \"" << publish << "\"\n";
            return 1;
        }
        try {
            sync::PublishCalendar(db, transport, key);
            ctx.out << "The calendar \"" << publish << "\" is on the server now\n";
        } catch (const sync::SyncError& e) {
            // Unlike the setup's message this one does not say that nothing was stored: a setup in
            // the same run has already succeeded.
            ctx.err << "tilvaro-cli: " << e.what() << "\n";
            return 1;
        }
    }
    sync::SyncOptions options;
    options.today = ctx.clock().date();
    const sync::SyncSummary s = sync::SyncNow(db, transport, options, ctx.clock());
    (s.ok() ? ctx.out : ctx.err) << sync::SummaryText(s);
    // The summary's own verdict picks both the stream above and the status, so a failed sync
    // leaves standard output without a summary.
    return s.ok() ? 0 : 1;
#endif
}

} // namespace tilvaro::cli
