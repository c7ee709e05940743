/*
 * Logs messages in entries instead of showing them, and takes the answers to questions from the
 * front of a queue.
 */
#include "ScriptedDialogs.h"

void ScriptedDialogs::information(const QString& text) {
    entries.append({Information, text});
}

bool ScriptedDialogs::question(const QString& text) {
    entries.append({Question, text});
    // Runs after logging but before an answer is taken, so the hook can still change the queue.
    if (onQuestion)
        onQuestion(text);
    return answers.isEmpty() ? true : answers.takeFirst();
}

void ScriptedDialogs::error(const QString& text) {
    entries.append({Error, text});
}

void ScriptedDialogs::information(const QString& caption, const QString& text) {
    entries.append({Information, text, caption});
}

void ScriptedDialogs::error(const QString& caption, const QString& text) {
    entries.append({Error, text, caption});
}

QStringList ScriptedDialogs::texts() const {
    QStringList t;
    for (const Entry& e : entries)
        t << e.text;
    return t;
}
