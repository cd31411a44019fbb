#include "cli/Commands.h"

#include <ostream>

namespace tilvaro::cli {

int LunarCommand(Context& ctx, const Args&)
{
    ctx.err << "tilvaro-cli: lunar is not available yet\n";
    return 2;
}

int AgendaCommand(Context& ctx, const Args&)
{
    ctx.err << "tilvaro-cli: agenda is not available yet\n";
    return 2;
}

int TodayCommand(Context& ctx, const Args&)
{
    ctx.err << "tilvaro-cli: today is not available yet\n";
    return 2;
}

}  // namespace tilvaro::cli
