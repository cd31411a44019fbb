#pragma once
// The delay a reminder is snoozed by, read from the text of the reminder
// window's delay box: one of the listed delays or whatever the user typed.
#include <cstdint>
#include <optional>
#include <string>

namespace tilvaro {

/// The delay in seconds. The unit is the first of "MINUTE", "HOUR" and "DAY"
/// (looked for in that order, without regard to case) that the text holds;
/// the count is the text before that word, trimmed, read as a whole number,
/// and 1 when it is not one. Nothing when the text holds none of the words.
std::optional<int64_t> ParseSnoozeDelay(const std::string& text);

/// The message for a text without a unit.
extern const char* const kSnoozeUnitMessage;

} // namespace tilvaro
