#include "core/store/ItemStore.h"

#include "core/store/NoteCodec.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace tilvaro {

namespace {

using ColumnValues = std::vector<std::pair<const char*, db::Param>>;

// One insert with bound values. The row and its save go together: when the
// statement fails nothing was added, and when the save after it fails the row
// is taken out again, so an item reported as not stored never reaches the
// file with a later save. (Inside a caller's batch the save is the caller's,
// and only a failing statement can surface here.)
void insertRow(db::Database& db, const char* table, ColumnValues columns)
{
    // The three lists grow in step, so the nth mark binds the nth name: Key and sub give
    // ("Key","sub") values (?,?). Names are quoted but not escaped, so they must be plain
    // literals.
    std::string names, marks;
    db::Params params;
    for (auto& [name, value] : columns) {
        if (!names.empty()) {
            names += ',';
            marks += ',';
        }
        names += '"';
        names += name;
        names += '"';
        marks += '?';
        params.push_back(std::move(value));
    }
    const std::string sql =
        std::string("insert into \"") + table + "\" (" + names + ") values (" + marks + ")";

    // Stays -1 until the insert has succeeded, which tells the handler whether there may be a row
    // to take out.
    int64_t rowid = -1;
    try {
        db::Database::Batch batch(db);
        db.exec(sql, params);
        // Read before the commit, because the handler needs the id when the save inside commit
        // throws.
        rowid = db.query("select last_insert_rowid() as id").row(0)["id"].asInt();
        batch.commit();
    } catch (...) {
        // The batch has already been destroyed here, so the delete runs as a change of its own and
        // calls the change hook again.
        if (rowid >= 0) {
            try {
                db.exec(std::string("delete from \"") + table + "\" where rowid=?", {db::Param(rowid)});
            } catch (...) {
                // The row is gone from memory even if this save failed too; the
                // file still holds the state before the append.
            }
        }
        // Rethrows the first error, not one swallowed from the delete.
        throw;
    }
}

// Returns false so that a caller can report and return in one statement.
bool report(MessageSink& sink, const char* what, const std::string& subject)
{
    sink.showMessage(std::string(what) + "\"" + subject + "\"" + "失败.", MessageKind::Information);
    return false;
}

} // namespace

bool AppendPlan(db::Database& db, const TPlanData& plan, MessageSink& sink)
{
    try {
        ColumnValues cols = {
            {"CalKey", plan.CalKey},     {"Key", plan.Key},
            {"Notes", plan.Notes},       {"subject", plan.Subject},
            {"starttime", plan.Start},   {"endtime", plan.End.value_or(plan.Start)},
            {"BeforeStyle", 0},          {"recurrenceType", 0},
            {"recurrenceRang", nullptr}, {"AllDayEvent", plan.AllDay},
            {"alarm", plan.Alarm},
        };
        // Without a reminder the column is left out of the insert and stays NULL.
        if (plan.Alarm)
            cols.emplace_back("AlarmText", plan.AlarmText);
        insertRow(db, "Schedules", std::move(cols));
        return true;
    } catch (const std::exception&) {
        return report(sink, "添加日程提醒", plan.Subject);
    }
}

bool AppendTodo(db::Database& db, const TTodoData& todo, MessageSink& sink)
{
    try {
        // The reminder columns are not listed: Alarm and SoundAlarm take the schema's default 0,
        // AlarmDate and SoundPath stay NULL.
        insertRow(db, "todolist",
                  {
                      {"Key", todo.Key},
                      {"CalKey", todo.CalKey},
                      {"Subject", todo.Subject},
                      {"Notes", todo.Notes},
                      {"CreationDate", todo.CreationDate},
                      {"CompletionDate", todo.CompletionDate},
                      {"Complete", todo.Complete},
                      {"Completion", todo.Completion},
                      {"Priority", 2},
                  });
        return true;
    } catch (const std::exception&) {
        return report(sink, "添加待办事项", todo.Subject);
    }
}

bool AppendNote(db::Database& db, const TNoteData& note, MessageSink& sink)
{
    try {
        // The text is encoded inside the try, so a note over the codec's limit is reported like a
        // failed insert. "a\nb" is stored with length 6, as two lines each ending in CR LF.
        insertRow(db, "notes",
                  {
                      {"CalKey", note.CalKey},
                      {"key", note.Key},
                      {"sub", note.Sub},
                      {"date", note.Date},
                      {"note", CompressNoteText(NoteLineForm(note.Note))},
                  });
        return true;
    } catch (const std::exception&) {
        return report(sink, "添加便签", note.Sub);
    }
}

TPlanData PlanFromRow(const db::Row& row)
{
    // End, AlarmLead, AlarmDoneAt and the snooze fields are not filled here and keep their
    // defaults.
    TPlanData p;
    p.Key = row["Key"].asText();
    p.CalKey = row["CalKey"].asText();
    p.Start = row["starttime"].asDateTime();
    p.Subject = row["subject"].asText();
    p.Notes = row["Notes"].asText();
    p.AllDay = row["AllDayEvent"].asBool();
    p.Alarm = row["alarm"].asBool();
    p.AlarmText = row["AlarmText"].asText();
    p.RecurrenceType = static_cast<int>(row["recurrenceType"].asInt());
    p.RecurrenceEnd = row["recurrenceRang"].asText();
    return p;
}

TTodoData TodoFromRow(const db::Row& row)
{
    TTodoData t;
    t.Key = row["Key"].asText();
    t.CalKey = row["CalKey"].asText();
    t.Subject = row["Subject"].asText();
    t.CompletionDate = row["CompletionDate"].asDateTime();
    t.CreationDate = row["CreationDate"].asDateTime();
    t.Complete = row["Complete"].asBool();
    t.Completion = static_cast<int>(row["Completion"].asInt());
    // NULL reads as 2, the priority AppendTodo writes.
    t.Priority = static_cast<int>(row["Priority"].asInt(2));
    // Needs Complete, so it must follow that assignment.
    t.Alarm = row["Alarm"].asBool() && !t.Complete;
    t.AlarmDate = row["AlarmDate"].asDateTime();
    t.SoundAlarm = row["SoundAlarm"].asBool();
    t.SoundPath = row["SoundPath"].asText();
    t.Notes = row["Notes"].asText();
    return t;
}

TNoteData NoteFromRow(const db::Row& row)
{
    TNoteData n;
    n.Key = row["key"].asText();
    n.CalKey = row["CalKey"].asText();
    n.Sub = row["sub"].asText();
    n.Date = row["date"].asDateTime();
    const db::FieldRef value = row["note"];
    // NULL must skip the codec, which refuses values shorter than 4 bytes.
    if (!value.isNull())
        n.Note = NoteTextOfValue(value.asBytes());
    return n;
}

} // namespace tilvaro
