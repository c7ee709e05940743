// Layout widths scaled to the font in use: a column holds as many characters as it was drawn for.
#include "widgets/ColumnWidths.h"

#include <QFontMetricsF>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

class TestColumnWidths : public QObject {
    Q_OBJECT

    static QFont mono(int pixels) {
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(pixels);
        return f;
    }

private slots:
    // In a font whose every character has one advance, a layout width of w holds w / 5 characters,
    // at any size of the font.
    void monospaceColumnHoldsItsCharacters_data() {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("layoutWidth");
        for (int pixels : {8, 11, 20})
            for (int width : {60, 65, 100}) {
                const QByteArray name = QByteArray::number(pixels) + "px, " + QByteArray::number(width);
                QTest::newRow(name.constData()) << pixels << width;
            }
    }
    void monospaceColumnHoldsItsCharacters() {
        QFETCH(int, pixels);
        QFETCH(int, layoutWidth);
        const QFont font = mono(pixels);
        const double advance = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Ж"));
        QCOMPARE(QFontMetricsF(font).horizontalAdvance(QStringLiteral("0")), advance);
        const int width = tarvel::scaledWidth(layoutWidth, font);
        QVERIFY2(std::abs(width / advance - layoutWidth / tarvel::kLayoutCharWidth) < 0.5 / advance + 1e-9,
                 qPrintable(QString::number(width)));
    }

    void zeroStaysZeroAndHidesTheColumn() {
        QStandardItemModel model(1, 3);
        model.setItem(0, 1, new QStandardItem(QStringLiteral("{ID}")));
        QTableView view;
        view.setModel(&model);
        view.setFont(mono(20));
        QCOMPARE(tarvel::scaledWidth(0, view.font()), 0);
        QCOMPARE(tarvel::scaledWidth(1, 0.01), 1);

        tarvel::setLayoutColumnWidths(&view, {60, 0, 100});
        QVERIFY(view.isColumnHidden(1));
        QCOMPARE(model.item(0, 1)->text(), QStringLiteral("{ID}"));
        QCOMPARE(view.columnWidth(0), tarvel::scaledWidth(60, view.font()));
        QVERIFY(view.columnWidth(0) > 60);
        QCOMPARE(view.columnWidth(2), tarvel::scaledWidth(100, view.font()));

        // A hidden column shown again by a later layout.
        tarvel::setLayoutColumnWidth(&view, 1, 80);
        QVERIFY(!view.isColumnHidden(1));
        QCOMPARE(view.columnWidth(1), tarvel::scaledWidth(80, view.font()));
    }
};

QTEST_MAIN(TestColumnWidths)
#include "tst_columnwidths.moc"
