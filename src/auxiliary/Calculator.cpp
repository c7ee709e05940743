/*
 * Finds an installed desktop calculator by trying a fixed list of program names in turn and starts
 * it detached; when none starts, the caller gets an empty string and can show a text naming the
 * packages to install.
 */
#include "Calculator.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace tarvel {

QStringList calculatorPrograms() {
    return {QStringLiteral("gnome-calculator"),
            QStringLiteral("kcalc"),
            QStringLiteral("galculator"),
            QStringLiteral("qalculate-gtk"),
            QStringLiteral("qalculate-qt"),
            QStringLiteral("mate-calc"),
            QStringLiteral("xcalc")};
}

// In the order of calculatorPrograms(); the last name differs because xcalc comes in the x11-apps
// package.
QStringList calculatorPackages() {
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),        QStringLiteral("galculator"),
            QStringLiteral("qalculate-gtk"),    QStringLiteral("qalculate-qt"), QStringLiteral("mate-calc"),
            QStringLiteral("x11-apps")};
}

QString noCalculatorText() {
    return QStringLiteral("Программа-калькулятор не найдена.\r\nЕе устанавливает один из пакетов: ") +
           calculatorPackages().join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString startCalculator(const QStringList& searchPaths) {
    for (const QString& name : calculatorPrograms()) {
        const QString path = QStandardPaths::findExecutable(name, searchPaths);
        if (path.isEmpty())
            continue;
        // Started in the home directory, so that it holds no directory of ours open.
        if (QProcess::startDetached(path, {}, QDir::homePath()))
            return path;
    }
    // Also reached when a program was found but did not start: a failed start moves on to the next
    // name.
    return {};
}

} // namespace tarvel
