/*
 * Message boxes behind the UserDialogs interface, placed over a fixed parent or, without one, over
 * whichever window is active when a message is shown.
 */
#pragma once

#include "ledger/UserDialogs.h"

class QWidget;

// The program's message boxes, all with the application's title.
class MessageBoxDialogs : public UserDialogs {
public:
    explicit MessageBoxDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void information(const QString& text) override;
    bool question(const QString& text) override;
    bool askYesNo(const QString& text) override;
    void error(const QString& text) override;
    void information(const QString& caption, const QString& text) override;
    void error(const QString& caption, const QString& text) override;

private:
    QWidget* owner() const;
    // Not owned; a parent given here must outlive this object.
    QWidget* m_parent;
};
