#include "cli/Commands.h"

#include <ostream>

namespace tilvaro::cli {

int ConfigCommand(Context& ctx, const Args&)
{
    ctx.err << "tilvaro-cli: config is not available yet\n";
    return 2;
}

}  // namespace tilvaro::cli
