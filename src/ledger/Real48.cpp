#include "Real48.h"

#include "Types.h"

#include <cstring>

std::array<std::uint8_t, 6> Real48::bytes() const {
    std::array<std::uint8_t, 6> b;
    std::memcpy(b.data(), &m_bits, 6);
    return b;
}

double Real48::toDouble() const {
    const unsigned e = unsigned(m_bits & 0xFF);
    if (e == 0)
        return 0.0;
    std::uint64_t f = m_bits >> 8;
    const std::uint64_t sign = (f >> 39) & 1;
    f &= (std::uint64_t(1) << 39) - 1;
    const std::uint64_t bits = (sign << 63) | (std::uint64_t(e + 894) << 52) | (f << 13);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void Real48::throwOverflow() {
    throw tarvel::OverflowError();
}

Real48 Real48::fromLongDouble(long double value) {
    // Read straight off the x87 extended format: 64-bit significand with its leading one explicit,
    // then sign and a 15-bit exponent biased by 16383.
    std::uint64_t sig;
    std::uint16_t signExp;
    std::memcpy(&sig, &value, 8);
    std::memcpy(&signExp, reinterpret_cast<const char*>(&value) + 8, 2);
    const int exp = signExp & 0x7FFF;
    if (exp == 0x7FFF)
        throw tarvel::OverflowError(); // infinity or not a number
    if (exp == 0 || !(sig >> 63))
        return Real48(); // zero, or far below the smallest amount
    return round64(signExp & 0x8000, exp - 16383, sig);
}

Real48 Real48::fromDouble(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    const int exp = int((bits >> 52) & 0x7FF);
    if (exp == 0x7FF)
        throw tarvel::OverflowError();
    if (exp == 0)
        return Real48(); // zero or subnormal: far below the smallest amount
    const std::uint64_t sig = (std::uint64_t(1) << 63) | ((bits & ((std::uint64_t(1) << 52) - 1)) << 11);
    return round64(bits >> 63, exp - 1023, sig);
}

Real48 Real48::operator-() const {
    Real48 r;
    if (!isZero())
        r.m_bits = m_bits ^ (std::uint64_t(1) << 47);
    return r;
}

Real48 Real48::addFar(std::uint64_t ma, std::uint64_t mb, int ea, int d, bool negative, bool sameSign) {
    using u128 = unsigned __int128;
    // The larger significand at bits 80..119; the smaller aligned below it. Beyond 80 bits apart the
    // smaller only marks that something nonzero lies far below every rounding point.
    const u128 big = u128(ma) << 80;
    const u128 small = d <= 80 ? u128(mb) << (80 - d) : u128(1);
    const u128 sum = sameSign ? big + small : big - small;
    const std::uint64_t top64 = std::uint64_t(sum >> 64);
    const int top = 127 - __builtin_clzll(top64); // d > 23 keeps the leading bit in the upper word
    // Round to the 64 bits of the extended format, to nearest, ties to even.
    int e = top + ea - 248;
    const int shift = top - 63;
    std::uint64_t sig = std::uint64_t(sum >> shift);
    const u128 rest = sum & ((u128(1) << shift) - 1);
    const u128 half = u128(1) << (shift - 1);
    if (rest > half || (rest == half && (sig & 1))) {
        if (++sig == 0) {
            sig = std::uint64_t(1) << 63;
            ++e;
        }
    }
    return round64(negative, e, sig);
}
