#pragma once
// The coming days' appointments as one scrolling list: a line per day that
// has any, and under it each occurrence with its time (or "All day"), its
// calendar, its subject and its reminder. A double click on an occurrence
// asks for it to be opened.
#include "core/store/Records.h"
#include "core/util/DateTime.h"

#include <QTreeWidget>

#include <map>
#include <string>
#include <vector>

namespace tilvaro::ui {

class AgendaView : public QTreeWidget {
    Q_OBJECT
public:
    /// How many days from the selected one the list covers.
    static constexpr int kDays = 14;

    explicit AgendaView(QWidget* parent = nullptr);

    /// The occurrences from `first` on (any order), with the calendars'
    /// names by key.
    void setItems(Date first, std::vector<TPlanData> occurrences,
                  const std::map<std::string, std::string>& names);

signals:
    void openRequested(const std::string& key);
};

/// The text of an occurrence's reminder in the list: "", "at the start",
/// "15 min before", "2 h before", "1 day before", or for an all-day one
/// "the day before at 18:00" / "at 09:00".
QString ReminderDescription(const TPlanData& p);

} // namespace tilvaro::ui
