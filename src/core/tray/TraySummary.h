#pragma once
// The summary of today that the tray icon shows while the mouse rests on it.
#include "core/store/Records.h"
#include "core/util/DateTime.h"

#include <string>
#include <vector>

namespace tilvaro {

/// The balloon's title.
inline constexpr const char* kTraySummaryTitle = "Tilvaro 2.3";

/// The summary's lines: now as "dddd, mmmm d, yyyy  HH:nn:ss", the todo
/// header, the subject of each of today's todo items, the appointment header,
/// then each of today's appointments as "[AllDay]" or its start as "[H:nn]",
/// directly followed by its subject. The lists are taken in the order given.
std::vector<std::string> TraySummaryLines(DateTime now, const std::vector<TTodoData>& todayTodos,
                                          const std::vector<TPlanData>& todayAppointments);

} // namespace tilvaro
