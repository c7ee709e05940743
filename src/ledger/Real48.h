#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <cstring>

static_assert(LDBL_MANT_DIG == 64, "amount arithmetic needs 80-bit extended precision");

// The 6-byte real of the journal's amounts: exponent byte (bias 129), 39-bit fraction, sign in bit 7 of byte 5.
// Arithmetic converts both operands exactly to long double and rounds the result once back.
class Real48 {
public:
    Real48() = default;
    static Real48 fromBytes(const std::uint8_t* bytes) {
        // Two loads joined in a register: six bytes copied into the word would go through memory, and
        // the wide read after the narrow writes stalls.
        std::uint32_t low;
        std::uint16_t high;
        std::memcpy(&low, bytes, 4);
        std::memcpy(&high, bytes + 4, 2);
        Real48 r;
        r.m_bits = low | std::uint64_t(high) << 32;
        return r;
    }
    // Throws tarvel::OverflowError when the magnitude is beyond the format (or not a number).
    static Real48 fromLongDouble(long double value);
    static Real48 fromDouble(double value);

    double toDouble() const;
    long double toLongDouble() const { return toDouble(); }
    std::array<std::uint8_t, 6> bytes() const;
    bool isZero() const { return (m_bits & 0xFF) == 0; }

    // The sum as the 80-bit unit gives it (exact, rounded to 64 bits to nearest even), rounded once to
    // Real48; computed in integers, which is several times faster than going through long double.
    friend Real48 operator+(Real48 a, Real48 b) { return add(a, b, false); }
    friend Real48 operator-(Real48 a, Real48 b) { return add(a, b, true); }
    Real48 operator-() const;
    Real48& operator+=(Real48 b) { return *this = *this + b; }
    Real48& operator-=(Real48 b) { return *this = *this - b; }
    // Compares values: every zero is equal, whatever its other bytes.
    friend bool operator==(Real48 a, Real48 b) { return a.toDouble() == b.toDouble(); }

private:
    static Real48 add(Real48 a, Real48 b, bool negateB);
    // Operands of opposite signs more than 23 binary places apart: the exact difference needs 128 bits
    // and a rounding to 64.
    static Real48 addFar(std::uint64_t ma, std::uint64_t mb, int ea, int d, bool negative, bool sameSign);
    static Real48 addSameSign(std::uint64_t ma, std::uint64_t mb, int ea, int d, bool negative);
    // The sum of two significands of one sign with their leading ones at bit 63, y's exponent d below x's,
    // rounded as the 80-bit unit and then to 40 bits; leading one at bit 63, the 24 bits below zero.
    // rise: how far the exponent went up (0 or 1). Without branches.
    static std::uint64_t sumSameSign(std::uint64_t x, std::uint64_t y, int d, int& rise);
    // From an exponent e (value = significand * 2^e with the leading one at bit 63) and 64 bits.
    static Real48 round64(bool negative, int e, std::uint64_t significand);
    [[noreturn]] static void throwOverflow();

    friend class Real48Sum;

    // The six bytes in the low 48 bits, byte 0 lowest: kept in a register-sized word so that passing
    // and returning amounts costs no partial stores and reloads.
    std::uint64_t m_bits = 0;
};

// Inline: a report adds two amounts per posting, over up to a million postings.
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
        throwOverflow();
    r.m_bits = std::uint64_t(biased) | (f << 8) | (std::uint64_t(negative) << 47);
    return r;
}

inline Real48 Real48::add(Real48 a, Real48 b, bool negateB) {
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
    if (sameSign)
        return addSameSign(ma, mb, ea, d, negative);
    if (d <= 23) {
        // Near magnitudes of opposite signs: both fit one 64-bit word with the result exact, so the 80-bit
        // unit's rounding has nothing to do.
        const std::uint64_t big = ma << 23;
        const std::uint64_t small = mb << (23 - d);
        const std::uint64_t sum = big + (sameSign ? small : std::uint64_t(0) - small);
        if (sum == 0)
            return Real48();
        const int lead = __builtin_clzll(sum);
        return round64(negative, 63 - lead + ea - 191, sum << lead);
    }
    return addFar(ma, mb, ea, d, negative, sameSign);
}

[[gnu::always_inline]] inline std::uint64_t Real48::sumSameSign(std::uint64_t x, std::uint64_t y, int d, int& rise) {
    // Rounding to 64 places to nearest even and then on the 40th place is adding half a unit of the 40th
    // place and half a unit of the 64th to the exact sum and cutting after the 40th: of all the bits
    // below the word only the first counts. From 42 places apart y changes nothing, so the gap is cut
    // to 63. Arithmetic in place of conditions keeps the compiler from branching on the carry.
    const int shift = d < 63 ? d : 63;
    const std::uint64_t below = ((y << 1) >> shift) & 1;
    std::uint64_t sum;
    const std::uint64_t carry = __builtin_add_overflow(x, y >> shift, &sum);
    const std::uint64_t last = (below ^ ((below ^ sum) & carry)) & 1;
    sum = (sum >> carry) | (carry << 63);
    const std::uint64_t wrap = __builtin_add_overflow(sum, (std::uint64_t(1) << 23) + last, &sum);
    rise = int(carry + wrap);
    return (sum & ~((std::uint64_t(1) << 24) - 1)) | (wrap << 63);
}

[[gnu::always_inline]] inline Real48 Real48::addSameSign(std::uint64_t ma, std::uint64_t mb, int ea, int d,
                                                         bool negative) {
    int rise;
    const std::uint64_t sig = sumSameSign(ma << 24, mb << 24, d, rise);
    return round64(negative, ea - 129 + rise, sig);
}
