#pragma once
// The tables of an account's data file.
#include "core/store/Database.h"

#include <string>

namespace tilvaro {

/// Creates the five tables (Cals, Schedules, todolist, notes, USERINFO) and
/// their indexes in an empty database.
void CreateSchema(db::Database& db);

/// Adds the Schedules columns that files written before them lack (end
/// after a count, lead time, weekday sets, exceptions, dismissed and snoozed
/// occurrences), empty, so the file reads as before, and the indexes of the
/// series and lunar-dated rows. True when it added any.
/// Throws db::DbError when the file cannot be changed.
bool UpgradeSchema(db::Database& db);

/// True when the database holds the five tables.
bool HasSchema(db::Database& db);

/// A new key: a random GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
/// upper case, 38 characters.
std::string NewKey();

/// True for text of the key form.
bool IsKeyText(const std::string& s);

} // namespace tilvaro
