#pragma once
// Appending item records as new rows, and filling records from rows.
#include "core/store/Database.h"
#include "core/store/Records.h"
#include "core/util/Messages.h"

namespace tilvaro {

/// Appends the appointment as a new Schedules row: a single appointment that
/// starts and ends at Start, with no series, no "before" style, and the sound
/// only when the reminder is on. A failure is reported through the sink
/// ("添加日程提醒" + the subject in double quotation marks + "失败.") and
/// leaves no row; returns whether the row was stored.
bool AppendPlan(db::Database& db, const TPlanData& plan, MessageSink& sink);

/// Appends the todo item as a new todolist row with normal priority (2)
/// whatever the record says, and no reminder. Failure message "添加待办事项"
/// + the subject in double quotation marks + "失败.".
bool AppendTodo(db::Database& db, const TTodoData& todo, MessageSink& sink);

/// Appends the note as a new notes row, its text stored in line form through
/// CompressNoteText. Failure message "添加便签" + the title in double
/// quotation marks + "失败.".
bool AppendNote(db::Database& db, const TNoteData& note, MessageSink& sink);

/// A record from a row that holds the table's columns (select * or the
/// columns named in Records.h). Throws db::DbError for a missing column or a
/// value of the wrong kind.
TPlanData PlanFromRow(const db::Row& row);
/// As PlanFromRow; Alarm is false whenever Complete is true.
TTodoData TodoFromRow(const db::Row& row);
/// As PlanFromRow; Note is the decompressed text as NoteTextOfValue gives it
/// (lines joined by LF). A NULL note column is an empty note. A damaged note
/// value throws NoteCodecError, which the reader reports.
TNoteData NoteFromRow(const db::Row& row);

} // namespace tilvaro
