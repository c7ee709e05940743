#include "Real48.h"

#include "Types.h"

#include <cstring>

Real48 Real48::fromBytes(const std::uint8_t* bytes) {
    Real48 r;
    std::memcpy(&r.m_bits, bytes, 6);
    return r;
}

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

[[gnu::always_inline]] inline Real48 Real48::round64(bool negative, int e, std::uint64_t sig) {
    // The first 39 bits after the leading one, increased by one when the 40th is set; a carry out of
    // the 39 bits leaves them zero and raises the exponent. Without branches: the round bit is random.
    constexpr std::uint64_t mask39 = (std::uint64_t(1) << 39) - 1;
    std::uint64_t f = ((sig >> 24) & mask39) + ((sig >> 23) & 1);
    e += int(f >> 39);
    f &= mask39;
    const int biased = e + 129;
    Real48 r;
    if (biased <= 0)
        return r;
    if (biased > 255)
        throw tarvel::OverflowError();
    r.m_bits = std::uint64_t(biased) | (f << 8) | (std::uint64_t(negative) << 47);
    return r;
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

Real48 Real48::add(Real48 a, Real48 b, bool negateB) {
    using u128 = unsigned __int128;
    constexpr std::uint64_t mask39 = (std::uint64_t(1) << 39) - 1;
    const std::uint64_t pa = a.m_bits;
    const std::uint64_t pb = b.m_bits ^ (std::uint64_t(negateB) << 47);
    if ((pb & 0xFF) == 0)
        return (pa & 0xFF) == 0 ? Real48() : a;
    if ((pa & 0xFF) == 0) {
        Real48 r;
        r.m_bits = pb;
        return r;
    }
    // The operand of larger magnitude first, chosen without a branch: exponent, then fraction.
    const std::uint64_t ka = ((pa & 0xFF) << 39) | ((pa >> 8) & mask39);
    const std::uint64_t kb = ((pb & 0xFF) << 39) | ((pb >> 8) & mask39);
    const bool swap = kb > ka;
    const std::uint64_t hi = swap ? pb : pa;
    const std::uint64_t lo = swap ? pa : pb;
    const int ea = int(hi & 0xFF);
    const int d = ea - int(lo & 0xFF);
    const bool negative = (hi >> 47) & 1;
    const bool sameSign = ((hi ^ lo) >> 47 & 1) == 0;
    const std::uint64_t ma = (std::uint64_t(1) << 39) | ((hi >> 8) & mask39);
    const std::uint64_t mb = (std::uint64_t(1) << 39) | ((lo >> 8) & mask39);
    if (d <= 23) {
        // Near magnitudes, the usual case: both fit one 64-bit word with the sum exact, so the 80-bit
        // unit's rounding has nothing to do.
        const std::uint64_t big = ma << 23;
        const std::uint64_t small = mb << (23 - d);
        const std::uint64_t sum = big + (sameSign ? small : std::uint64_t(0) - small);
        if (sum == 0)
            return Real48();
        const int lead = __builtin_clzll(sum);
        return round64(negative, 63 - lead + ea - 191, sum << lead);
    }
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
