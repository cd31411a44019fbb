#include "cli/Commands.h"

#include <ostream>

namespace tilvaro::cli {

int AccountCommand(Context& ctx, const Args&)
{
    ctx.err << "tilvaro-cli: account is not available yet\n";
    return 2;
}

}  // namespace tilvaro::cli
