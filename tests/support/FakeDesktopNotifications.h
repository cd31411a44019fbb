#pragma once
// DesktopNotifications that records what is posted and withdrawn; a test
// picks a notification's action with pick().
#include "platform/DesktopNotifications.h"

#include <map>
#include <string>
#include <vector>

namespace tilvaro::test {

class FakeDesktopNotifications final : public DesktopNotifications {
public:
    struct Posted {
        Id id;
        std::string summary, body, actionLabel;
    };

    Id notify(const std::string& summary, const std::string& body, const std::string& actionLabel,
              std::function<void()> onAction) override
    {
        const Id id = nextId_++;
        posted.push_back({id, summary, body, actionLabel});
        actions_[id] = std::move(onAction);
        return id;
    }
    void close(Id id) override
    {
        if (actions_.erase(id))
            closed.push_back(id);
    }
    /// The user picks the action of a notification still shown.
    bool pick(Id id)
    {
        const auto it = actions_.find(id);
        if (it == actions_.end())
            return false;
        const auto action = it->second;
        action();
        return true;
    }

    std::vector<Posted> posted;
    std::vector<Id> closed;

private:
    Id nextId_ = 1;
    std::map<Id, std::function<void()>> actions_;
};

} // namespace tilvaro::test
