#pragma once

#include "ledger/UserDialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records every message with its kind and answers questions from a script (OK when the script is empty).
class ScriptedDialogs : public UserDialogs {
public:
    enum Kind { Information, Question, Error };
    struct Entry {
        Kind kind;
        QString text;
        QString caption; // empty for the program's title
    };

    void information(const QString& text) override;
    bool question(const QString& text) override;
    void error(const QString& text) override;
    void information(const QString& caption, const QString& text) override;
    void error(const QString& caption, const QString& text) override;

    QList<Entry> entries;
    QList<bool> answers;
    // Runs before each question is answered (a test may release a lock there).
    std::function<void(const QString&)> onQuestion;

    QStringList texts() const;
    void clear() { entries.clear(); }
};
