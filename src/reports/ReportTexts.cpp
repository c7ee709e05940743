#include "ReportTexts.h"

#include "ledger/Money.h"

#include <QDate>
#include <QLocale>

#include <bit>
#include <cstdint>
#include <optional>

namespace tarvel::report {

namespace {

// The default locale's signs, asked of it again only when the default changes.
struct Signs {
    QLocale locale;
    QString minus, group, point;
    explicit Signs(const QLocale& l)
        : locale(l), minus(l.negativeSign()), group(l.groupSeparator()), point(l.decimalPoint()) {}
};

const Signs& defaultSigns() {
    thread_local std::optional<Signs> signs;
    const QLocale current;
    if (!signs || !(signs->locale == current))
        signs.emplace(current);
    return *signs;
}

// FormatMoney's kopecks of a journal amount a, 0.001 <= a < 1e15. It rounds to 15 significant digits
// and those half up at the kopecks; but an amount of 40 binary digits lies on a half kopeck or farther
// from it than the 15th digit reaches (from 2^39 on it is whole), so the first rounding never moves the
// second, and the kopecks are the exact amount's rounded half up.
std::uint64_t kopecksOf(double a) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
    const int biased = int(bits >> 52);
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    // a * 100 = mantissa * 25 / 2^shift, 1 <= shift <= 60 in this range
    const int shift = 1073 - biased;
    const std::uint64_t scaled = mantissa * 25;
    const std::uint64_t rest = scaled & ((std::uint64_t(1) << shift) - 1);
    return (scaled >> shift) + (rest >= std::uint64_t(1) << (shift - 1));
}

QString moneyText(std::uint64_t kopecks, bool negative, const QString& minusSign, const QString& group,
                  const QString& point) {
    const struct { const QString &minus, &group, &point; } signs{minusSign, group, point};
    char16_t digits[24];
    int n = 0;
    for (std::uint64_t whole = kopecks / 100; n == 0 || whole != 0; whole /= 10)
        digits[n++] = char16_t(u'0' + whole % 10);
    const bool minus = negative && kopecks != 0;
    const qsizetype size =
        (minus ? signs.minus.size() : 0) + n + (n - 1) / 3 * signs.group.size() + signs.point.size() + 2;
    QString out(size, Qt::Uninitialized);
    QChar* p = out.data();
    const auto put = [&p](const QString& s) {
        for (const QChar c : s)
            *p++ = c;
    };
    if (minus)
        put(signs.minus);
    for (int i = n - 1; i >= 0; --i) {
        *p++ = QChar(digits[i]);
        if (i > 0 && i % 3 == 0)
            put(signs.group);
    }
    put(signs.point);
    const int fraction = int(kopecks % 100);
    *p++ = QChar(u'0' + fraction / 10);
    *p++ = QChar(u'0' + fraction % 10);
    return out;
}

} // namespace

QString money(Real48 value) {
    const double v = value.toDouble();
    const double a = v < 0 ? -v : v;
    if (a >= 1e15)
        return FormatMoney(value.toLongDouble());
    const Signs& signs = defaultSigns();
    return moneyText(a < 0.001 ? 0 : kopecksOf(a), v < 0, signs.minus, signs.group, signs.point);
}

MoneyText::MoneyText() {
    const QLocale current;
    m_minus = current.negativeSign();
    m_group = current.groupSeparator();
    m_point = current.decimalPoint();
}

QString MoneyText::operator()(Real48 value) const {
    const double v = value.toDouble();
    const double a = v < 0 ? -v : v;
    if (a >= 1e15)
        return FormatMoney(value.toLongDouble());
    return moneyText(a < 0.001 ? 0 : kopecksOf(a), v < 0, m_minus, m_group, m_point);
}

QString dateText(TDateTime value) {
    const QDate date = dateOf(value);
    if (!date.isValid())
        return QString();
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    year %= 100;
    const char16_t text[8] = {char16_t(u'0' + day / 10),   char16_t(u'0' + day % 10),   u'.',
                              char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'.',
                              char16_t(u'0' + year / 10),  char16_t(u'0' + year % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 8);
}

} // namespace tarvel::report
