#pragma once
// What a change of the account's items was, as it is announced to the views.
#include <string>

namespace tilvaro::ui {

enum class ItemKind { Appointment, TodoItem, Note };

struct ItemChange {
    enum class What {
        Added,
        Changed,
        Removed,
        /// Any number of items, or what a list shows (a filter): read again.
        Many,
    };
    ItemKind kind = ItemKind::Appointment;
    What what = What::Many;
    /// The item's key; empty for Many.
    std::string key;
    /// The view that made the change and shows it already; it need not
    /// read again. Null when nobody does.
    const void* origin = nullptr;
};

} // namespace tilvaro::ui
