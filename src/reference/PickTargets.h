#pragma once

#include <QString>

#include <functional>
#include <map>

// Where a pick from a reference window goes. The edits waiting for a number belong to other windows;
// each of them registers its own PickTarget value with a function that writes the number into it.
class PickTargets {
public:
    using Fill = std::function<void(const QString& number)>;

    // 0 is browsing, 3 and 4 are the add and change modes of the reference dialogs: never targets.
    static bool isTargetValue(int pickTarget) { return pickTarget != 0 && pickTarget != 3 && pickTarget != 4; }

    // Registering a value again replaces its function.
    void add(int pickTarget, Fill fill) {
        if (isTargetValue(pickTarget) && fill)
            m_targets[pickTarget] = std::move(fill);
    }
    void remove(int pickTarget) { m_targets.erase(pickTarget); }
    bool has(int pickTarget) const { return m_targets.count(pickTarget) != 0; }

    // Writes the number into the target of the value; false when nothing waits under it.
    bool fill(int pickTarget, const QString& number) const {
        const auto it = m_targets.find(pickTarget);
        if (it == m_targets.end())
            return false;
        it->second(number);
        return true;
    }

private:
    std::map<int, Fill> m_targets;
};
