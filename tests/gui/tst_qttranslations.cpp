// Qt's own texts in the program's windows are Russian once Qt's translations are installed.
#include "widgets/MessageBoxDialogs.h"
#include "widgets/QtTranslations.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

// The message box tests share one pattern: the call under test blocks until its box is answered,
// so a timer set beforehand looks at the box and clicks from inside that wait, and the checks
// follow once the call has returned.
class TestQtTranslations : public QObject {
    Q_OBJECT

    static QStringList texts(const QList<QAbstractButton*>& buttons) {
        // Button order in a box differs between platforms, so callers sort the result before
        // comparing.
        QStringList out;
        for (const QAbstractButton* b : buttons)
            out << b->text();
        return out;
    }

private slots:
    // Installed once for the whole application, before any widget is made. If it fails, none of
    // the tests run.
    void initTestCase() { QVERIFY(installQtTranslations(*qApp)); }

    void questionBoxButtons() {
        MessageBoxDialogs dialogs;
        QStringList seen;
        bool clicked = false;
        // With no box up, the lambda leaves seen empty and clicked false, and the checks below
        // report it.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = texts(box->buttons());
            if (QAbstractButton* cancel = box->button(QMessageBox::Cancel)) {
                cancel->click();
                clicked = true;
            }
        });
        // Cancel has to come back as false.
        QVERIFY(!dialogs.question(QStringLiteral("Удалить проводку?")));
        QVERIFY(clicked);
        seen.sort();
        QCOMPARE(seen, (QStringList{QStringLiteral("OK"), QStringLiteral("Отмена")}));
    }

    void yesNoBoxButtons_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Да") << QStringLiteral("Да") << true;
        QTest::newRow("Нет") << QStringLiteral("Нет") << false;
    }
    // The button is chosen by its visible text, not by its role, so the test also ties each
    // translated word to its result: Да gives true, Нет gives false.
    void yesNoBoxButtons() {
        QFETCH(QString, answer);
        QFETCH(bool, yes);
        MessageBoxDialogs dialogs;
        QStringList seen;
        QString text;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = texts(box->buttons());
            text = box->text();
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == answer)
                    b->click();
            }
        });
        QCOMPARE(dialogs.askYesNo(QStringLiteral("Создать учебную базу?")), yes);
        QCOMPARE(text, QStringLiteral("Создать учебную базу?"));
        seen.sort();
        QCOMPARE(seen, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    }

    void editContextMenu() {
        QLineEdit edit(QStringLiteral("51"));
        // The menu belongs to the caller, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList seen;
        // An entry may carry its shortcut after a tab. Only the part before it is kept, since
        // shortcuts are not translated; the & marks stay and are compared too.
        for (const QAction* a : menu->actions())
            if (!a->isSeparator())
                seen << a->text().section(u'\t', 0, 0);
        QCOMPARE(seen,
                 (QStringList{QStringLiteral("&Отменить действие"), QStringLiteral("&Повторить действие"),
                              QStringLiteral("&Вырезать"), QStringLiteral("&Копировать"), QStringLiteral("В&ставить"),
                              QStringLiteral("Удалить"), QStringLiteral("Выделить всё")}));
    }

    // The file dialog's texts, its type column too, are Russian: nothing in it reads as English.
    void fileDialogTexts() {
        QTemporaryDir dir;
        // The only entry in the directory, so the model is complete at one row and that row has a
        // folder type to show.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Archive")));
        QFileDialog dialog(nullptr, QStringLiteral("Открыть базу"), dir.path());
        // Only Qt's own dialog consists of widgets that can be searched; a native one would show
        // the system's texts.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters({QStringLiteral("База (*.zelt)")});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList texts;
        for (const QLabel* l : dialog.findChildren<QLabel*>())
            texts << l->text();
        for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            texts << b->text() << b->toolTip();
        for (const QAction* a : dialog.findChildren<QAction*>())
            texts << a->text();
        // The object name Qt's dialog gives its detail view, whose header and type column hold
        // further texts.
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QAbstractItemModel* model = view->model();
        for (int c = 0; c < model->columnCount(); ++c)
            texts << model->headerData(c, Qt::Horizontal).toString();
        // The folder's type, once the model has read the directory.
        QTRY_VERIFY(model->rowCount(view->rootIndex()) == 1 &&
                    !model->index(0, 2, view->rootIndex()).data().toString().isEmpty());
        const QString folderType = model->index(0, 2, view->rootIndex()).data().toString();
        QCOMPARE(folderType, QStringLiteral("Папка"));
        // Matches a text with at least three Latin letters in a row and no Cyrillic letter at all.
        // "Open" is caught; "OK" is too short, and "База (*.zelt)" passes because of its Russian
        // word.
        static const QRegularExpression english(QStringLiteral("^[^А-Яа-яЁё]*[A-Za-z]{3,}[^А-Яа-яЁё]*$"));
        for (const QString& t : texts)
            QVERIFY2(t.isEmpty() || !english.match(t).hasMatch(), qPrintable(t));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
