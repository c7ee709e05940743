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

QString startCalculator(const QStringList& searchPaths) {
    for (const QString& name : calculatorPrograms()) {
        const QString path = QStandardPaths::findExecutable(name, searchPaths);
        if (path.isEmpty())
            continue;
        // Started in the home directory, so that it holds no directory of ours open.
        if (QProcess::startDetached(path, {}, QDir::homePath()))
            return path;
    }
    return {};
}

} // namespace tarvel
