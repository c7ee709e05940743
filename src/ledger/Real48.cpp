#include "Real48.h"

#include "Types.h"

#include <cmath>
#include <cstring>

Real48 Real48::fromBytes(const std::uint8_t* bytes) {
    Real48 r;
    std::memcpy(r.m_bytes.data(), bytes, 6);
    return r;
}

double Real48::toDouble() const {
    const unsigned e = m_bytes[0];
    if (e == 0)
        return 0.0;
    std::uint64_t f = 0;
    for (int i = 5; i >= 1; --i)
        f = (f << 8) | m_bytes[i];
    const std::uint64_t sign = (f >> 39) & 1;
    f &= (std::uint64_t(1) << 39) - 1;
    const std::uint64_t bits = (sign << 63) | (std::uint64_t(e + 894) << 52) | (f << 13);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

Real48 Real48::fromLongDouble(long double value) {
    Real48 r;
    if (value == 0.0L)
        return r;
    if (!std::isfinite(value))
        throw tarvel::OverflowError();
    const bool negative = std::signbit(value);
    int k = 0;
    const long double m = std::frexp(std::fabs(value), &k); // |value| = m * 2^k, 0.5 <= m < 1
    // The 64 significant bits, leading one at bit 63; exact for an 80-bit operand.
    const auto sig = static_cast<std::uint64_t>(std::ldexp(m, 64));
    int e = k - 1;
    std::uint64_t f = (sig >> 24) & ((std::uint64_t(1) << 39) - 1);
    if ((sig >> 23) & 1) {
        ++f;
        if (f >> 39) {
            f = 0;
            ++e;
        }
    }
    const int biased = e + 129;
    if (biased <= 0)
        return r;
    if (biased > 255)
        throw tarvel::OverflowError();
    r.m_bytes[0] = std::uint8_t(biased);
    for (int i = 1; i <= 5; ++i) {
        r.m_bytes[i] = std::uint8_t(f & 0xFF);
        f >>= 8;
    }
    if (negative)
        r.m_bytes[5] |= 0x80;
    return r;
}
