#pragma once
// The tables of an account's data file.
#include "core/store/Database.h"

#include <string>

namespace tilvaro {

/// Creates the five tables (Cals, Schedules, todolist, notes, USERINFO) and
/// their indexes in an empty database.
void CreateSchema(db::Database& db);

/// True when the database holds the five tables.
bool HasSchema(db::Database& db);

/// A new key: a random GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
/// upper case, 38 characters.
std::string NewKey();

/// True for text of the key form.
bool IsKeyText(const std::string& s);

} // namespace tilvaro
