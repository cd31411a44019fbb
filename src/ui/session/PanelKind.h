#pragma once
// The main window's three function panels. The numbers are what
// currentShowingFuncPanel stores in config.ini.
#include <optional>

namespace tilvaro::ui {

enum class PanelKind { Month = 1, TodoItems = 2, Notes = 3 };

/// The panel a stored number names; nothing for a number that names none.
constexpr std::optional<PanelKind> PanelKindOf(int stored)
{
    if (stored < 1 || stored > 3)
        return std::nullopt;
    return static_cast<PanelKind>(stored);
}

constexpr int StoredNumber(PanelKind kind)
{
    return static_cast<int>(kind);
}

} // namespace tilvaro::ui
