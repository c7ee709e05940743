#pragma once

#include <QString>

// Every message the program shows goes through this: the windows pass one backed by message boxes,
// tests pass a scripted one that records the texts and gives the answers.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // A refusal or validation error: information box, one OK button.
    virtual void information(const QString& text) = 0;
    // A question or retry prompt: warning box with OK and Cancel; true when OK was chosen.
    virtual bool question(const QString& text) = 0;
    // A question answered "Да" or "Нет"; true for "Да". A dialog without those buttons asks it as a question.
    virtual bool askYesNo(const QString& text) { return question(text); }
    // A failure of the system (a file that cannot be written, a conversion error): error box.
    virtual void error(const QString& text) = 0;
    // The same boxes under a caption of their own in place of the program's title.
    virtual void information(const QString& caption, const QString& text) {
        Q_UNUSED(caption);
        information(text);
    }
    virtual void error(const QString& caption, const QString& text) {
        Q_UNUSED(caption);
        error(text);
    }
};
