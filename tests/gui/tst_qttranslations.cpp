// Qt's own texts in the program's windows are Russian once Qt's translations are installed.
#include "widgets/MessageBoxDialogs.h"
#include "widgets/QtTranslations.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TestQtTranslations : public QObject {
    Q_OBJECT

    static QStringList texts(const QList<QAbstractButton*>& buttons) {
        QStringList out;
        for (const QAbstractButton* b : buttons)
            out << b->text();
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(installQtTranslations(*qApp)); }

    void questionBoxButtons() {
        MessageBoxDialogs dialogs;
        QStringList seen;
        bool clicked = false;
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
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList seen;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator())
                seen << a->text().section(u'\t', 0, 0);
        QCOMPARE(seen,
                 (QStringList{QStringLiteral("&Отменить действие"), QStringLiteral("&Повторить действие"),
                              QStringLiteral("&Вырезать"), QStringLiteral("&Копировать"), QStringLiteral("В&ставить"),
                              QStringLiteral("Удалить"), QStringLiteral("Выделить всё")}));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
