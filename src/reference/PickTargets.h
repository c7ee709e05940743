#pragma once

#include "ledger/Session.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>

// Where a pick from a reference window goes. The edits waiting for a number belong to other windows;
// each of them registers its own PickTarget value with a function that writes the number into it.
class PickTargets {
public:
    using Fill = std::function<void(const QString& number)>;

    // The values that send a pick of this window somewhere; every other value fills nothing.
    explicit PickTargets(QList<tarvel::PickTarget> values) : m_values(std::move(values)) {}

    bool serves(tarvel::PickTarget pickTarget) const { return m_values.contains(pickTarget); }

    // Registering a value again replaces its function; false for a value this window does not serve.
    bool add(tarvel::PickTarget pickTarget, Fill fill) {
        if (!serves(pickTarget) || !fill)
            return false;
        m_targets[pickTarget] = std::move(fill);
        return true;
    }
    bool has(tarvel::PickTarget pickTarget) const { return m_targets.count(pickTarget) != 0; }

    // Writes the number into the target of the value; false when nothing waits under it.
    bool fill(tarvel::PickTarget pickTarget, const QString& number) const {
        const auto it = m_targets.find(pickTarget);
        if (it == m_targets.end())
            return false;
        it->second(number);
        return true;
    }

private:
    QList<tarvel::PickTarget> m_values;
    std::map<tarvel::PickTarget, Fill> m_targets;
};
