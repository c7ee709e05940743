#pragma once

// A display of the test's own: Xvfb on a free display number and the openbox window manager on it,
// both ended with the test. Started before the application object, which then connects to it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

class XSession {
public:
    ~XSession() {
        for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
            ::kill(*it, SIGTERM);
            ::waitpid(*it, nullptr, 0);
        }
    }

    // The display name (":N") once both run; empty with `error` set otherwise.
    QByteArray start(const QString& workDir) {
        int fds[2];
        if (::pipe(fds) != 0)
            return fail("pipe");
        const QByteArray fd = QByteArray::number(fds[1]);
        const pid_t server = spawn(
            {"Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, fds[0]);
        ::close(fds[1]);
        if (server < 0)
            return fail("Xvfb could not be started (install xvfb)");
        QByteArray number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number.append(c);
        ::close(fds[0]);
        if (number.isEmpty())
            return fail("Xvfb gave no display number");
        m_display = ':' + number;

        const QString ready = QDir(workDir).filePath(QStringLiteral("openbox-ready"));
        QFile::remove(ready);
        const QByteArray startup = "touch " + QFile::encodeName(ready);
        if (spawn({"openbox", "--sm-disable", "--startup", startup.constData()}, m_display, -1) < 0)
            return fail("openbox could not be started (install openbox)");
        for (int i = 0; i < 200 && !QFile::exists(ready); ++i)
            QThread::msleep(50);
        if (!QFile::exists(ready))
            return fail("openbox did not come up");
        return m_display;
    }

    QString error;

private:
    QByteArray fail(const char* text) {
        error = QString::fromUtf8(text);
        return {};
    }

    // The program with its arguments, on the display when one is given; -1 when it cannot run.
    pid_t spawn(std::vector<const char*> args, const QByteArray& display, int closeInChild) {
        args.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (closeInChild >= 0)
                ::close(closeInChild);
            if (!display.isEmpty())
                ::setenv("DISPLAY", display.constData(), 1);
            ::execvp(args[0], const_cast<char* const*>(args.data()));
            ::_exit(127);
        }
        if (pid < 0)
            return -1;
        // A program that is not there ends at once.
        QThread::msleep(100);
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return -1;
        m_children.push_back(pid);
        return pid;
    }

    QByteArray m_display;
    std::vector<pid_t> m_children;
};
