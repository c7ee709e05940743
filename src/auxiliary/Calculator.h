#pragma once

#include <QStringList>

namespace tarvel {

// The desktop calculators looked for, in this order.
QStringList calculatorPrograms();

// The Debian packages of those calculators.
QStringList calculatorPackages();
// What "Калькулятор" says where none is installed.
QString noCalculatorText();

// Starts the first calculator found in the search paths (the PATH when none are given), without
// waiting for it; nothing happens when there is none. The program started, or empty.
QString startCalculator(const QStringList& searchPaths = {});

} // namespace tarvel
