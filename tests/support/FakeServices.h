#pragma once
// Stand-ins for the operating-system services: they only count and record.
#include "platform/Services.h"

#include <functional>
#include <vector>

namespace tilvaro::platform {

class FakeAutoStart final : public AutoStart {
public:
    bool setAutoStart(bool on) override
    {
        calls.push_back(on);
        state = on;
        return succeed;
    }
    bool isAutoStart() const override { return state; }
    std::vector<bool> calls;
    bool state = false;
    bool succeed = true;
};

class FakeInstallPath final : public InstallPath {
public:
    bool writeInstallPath() override
    {
        ++writes;
        return true;
    }
    int writes = 0;
};

class FakeProcessLauncher final : public ProcessLauncher {
public:
    bool startNewInstance() override
    {
        ++starts;
        if (onStart)
            onStart();
        return succeed;
    }
    int starts = 0;
    bool succeed = true;
    // Lets a test look at the settings file at the moment the new copy would
    // read it.
    std::function<void()> onStart;
};

class FakeWorkingSet final : public WorkingSet {
public:
    void trim() override { ++trims; }
    void trimMapped() override { ++mappedTrims; }
    int trims = 0;
    int mappedTrims = 0;
};

} // namespace tilvaro::platform
