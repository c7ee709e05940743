#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace clirun {

struct Run {
    int code;
    QString out;
    QString err;
    QByteArray outBytes; // stdout as written, a byte-order mark included
};

// Runs tarvel-cli to its end; a crash or a hang reads as exit code -1, never as a clean exit.
inline Run cli(const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.start(QStringLiteral(TARVEL_CLI), args);
    const bool finished = p.waitForFinished(timeoutMs);
    if (!finished) {
        p.kill();
        p.waitForFinished();
    }
    const int code = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QByteArray out = p.readAllStandardOutput();
    return {code, QString::fromUtf8(out), QString::fromUtf8(p.readAllStandardError()), out};
}

} // namespace clirun
