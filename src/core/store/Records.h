#pragma once
// The three records that carry an appointment occurrence, a todo item or a note
// between the data file and the parts of the program that keep items in memory.
#include "core/util/DateTime.h"

#include <optional>
#include <string>

namespace tilvaro {

/// One appointment (or one occurrence of it).
struct TPlanData {
    std::string Key;
    std::string CalKey;
    DateTime Start;
    std::string Subject;
    std::string Notes;
    bool AllDay = false;
    bool Alarm = false;
    std::string AlarmText;
    int RecurrenceType = 0;
    /// The series end as the field's text; empty when the series has no end.
    std::string RecurrenceEnd;
    /// The end of this occurrence; none when the appointment has no end.
    std::optional<DateTime> End;
    /// Minutes before Start the reminder falls due (an all-day appointment's
    /// Start is 00:00 of its day; negative: later that day).
    int AlarmLead = 0;
    /// A series: the latest occurrence whose reminder was dismissed.
    std::optional<DateTime> AlarmDoneAt;
    /// A stored snooze: when the reminder comes back, and for which occurrence.
    std::optional<DateTime> SnoozeAt;
    std::optional<DateTime> SnoozeOf;
};

/// One todo item.
struct TTodoData {
    std::string Key;
    std::string CalKey;
    std::string Subject;
    DateTime CompletionDate;
    DateTime CreationDate;
    bool Complete = false;
    int Completion = 0;
    int Priority = 2;
    /// False whenever Complete is true (readers force it).
    bool Alarm = false;
    DateTime AlarmDate;
    bool SoundAlarm = false;
    std::string SoundPath;
    std::string Notes;
};

/// One note. Key "-1" in the notes panel's current note means none selected.
struct TNoteData {
    std::string Key;
    std::string CalKey;
    std::string Sub;
    DateTime Date;
    /// The note's plain text, decompressed.
    std::string Note;
};

} // namespace tilvaro
