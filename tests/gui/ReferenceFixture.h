#pragma once

#include "ledger/Session.h"
#include "ledger/TextCodec.h"
#include "reference/ReferenceEntryDialog.h"

#include "ScriptedDialogs.h"
#include "TestUtil.h"
#include "TypeText.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <type_traits>

// What the tests of the reference windows share: one window over a temporary data directory with its
// list, search field and add/change dialog found by name.
namespace reftest {

using ::typeText;
using testutil::listBytes;

// Window is the window's own class, or ReferenceListWindow for the tests that run over both books; the
// latter make their window with a Make of the book.
template <class Window> struct Fixture {
    using Make = std::unique_ptr<Window> (*)(Session&, UserDialogs&);

    QTemporaryDir dir;
    Session session;
    ScriptedDialogs dialogs;
    std::unique_ptr<Window> w;
    QString (Session::*path)() const;
    QString listName;

    // The file is written only when there are lines, so that an empty list means a missing file.
    Fixture(const QStringList& lines, QString (Session::*filePath)() const, const char* list, Make make = nullptr)
        : path(filePath), listName(QLatin1String(list)) {
        session.DataDir = dir.path() + QLatin1Char('/');
        if (!lines.isEmpty())
            testutil::writeFile((session.*path)(), listBytes(lines));
        if (make)
            w = make(session, dialogs);
        else if constexpr (std::is_constructible_v<Window, Session&, UserDialogs&>)
            w = std::make_unique<Window>(session, dialogs);
    }

    QListWidget* lb() const { return w->template findChild<QListWidget*>(listName); }
    QLineEdit* edSearch() const { return w->template findChild<QLineEdit*>(QStringLiteral("edSearch")); }
    // The window's own accessor where the class has one; over both books, the dialog is the window's child.
    auto* dlg() const {
        if constexpr (requires { w->correctDialog(); })
            return w->correctDialog();
        else
            return w->template findChild<ReferenceEntryDialog*>();
    }
    QLineEdit* edPCount() const { return dlg()->template findChild<QLineEdit*>(QStringLiteral("edPCount")); }
    QLineEdit* edPComment() const { return dlg()->template findChild<QLineEdit*>(QStringLiteral("edPComment")); }
    QAction* action(const char* name) const { return w->template findChild<QAction*>(QLatin1String(name)); }
    void ok() const {
        QTest::mouseClick(dlg()->template findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    }

    QStringList shown() const {
        QStringList l;
        for (int i = 0; i < lb()->count(); ++i)
            l << lb()->item(i)->text();
        return l;
    }
    int selected() const {
        const auto items = lb()->selectedItems();
        return items.isEmpty() ? -1 : lb()->row(items.first());
    }
    QByteArray file() const { return testutil::readFile((session.*path)()); }
    bool show() const {
        w->showList();
        return QTest::qWaitForWindowExposed(w.get());
    }
    void doubleClick(int row) const {
        const QRect r = lb()->visualItemRect(lb()->item(row));
        // A real double-click starts with a click; the double-click event itself is the second press.
        QTest::mouseClick(lb()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(lb()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Types into the dialog as a user would: the key filters apply.
    void type(const QString& number, const QString& description) const {
        edPCount()->clear();
        typeText(edPCount(), number);
        edPComment()->clear();
        typeText(edPComment(), description);
    }
};

// The two menus: names, captions and order, with the separator before the print item.
inline QStringList menuLayout(const QList<QAction*>& actions) {
    QStringList l;
    for (const QAction* a : actions)
        l << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char(' ') + a->text());
    return l;
}

} // namespace reftest
