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

Real48 Real48::round64(bool negative, int e, std::uint64_t sig) {
    // The first 39 bits after the leading one, increased by one when the 40th is set.
    std::uint64_t f = (sig >> 24) & ((std::uint64_t(1) << 39) - 1);
    if ((sig >> 23) & 1) {
        ++f;
        if (f >> 39) {
            f = 0;
            ++e;
        }
    }
    const int biased = e + 129;
    Real48 r;
    if (biased <= 0)
        return r;
    if (biased > 255)
        throw tarvel::OverflowError();
    r.m_bits = std::uint64_t(biased) | (f << 8) | (std::uint64_t(negative) << 47);
    return r;
}

Real48 Real48::operator-() const {
    Real48 r;
    if (!isZero())
        r.m_bits = m_bits ^ (std::uint64_t(1) << 47);
    return r;
}

Real48 Real48::add(Real48 a, Real48 b, bool negateB) {
    using u128 = unsigned __int128;
    const auto parts = [](const Real48& x, int* e, std::uint64_t* m, bool* neg) {
        const std::uint64_t packed = x.m_bits;
        *e = int(packed & 0xFF);
        *neg = (packed >> 47) & 1;
        *m = (std::uint64_t(1) << 39) | ((packed >> 8) & ((std::uint64_t(1) << 39) - 1));
    };
    if (b.isZero())
        return a.isZero() ? Real48() : a;
    if (a.isZero())
        return negateB ? -b : b;
    int ea, eb;
    std::uint64_t ma, mb;
    bool na, nb;
    parts(a, &ea, &ma, &na);
    parts(b, &eb, &mb, &nb);
    nb ^= negateB;
    if (eb > ea || (eb == ea && mb > ma)) {
        std::swap(ea, eb);
        std::swap(ma, mb);
        std::swap(na, nb);
    }
    // The larger significand at bits 80..119; the smaller aligned below it. Beyond 80 bits apart the
    // smaller only marks that something nonzero lies far below every rounding point.
    const int d = ea - eb;
    const u128 big = u128(ma) << 80;
    const u128 small = d <= 80 ? u128(mb) << (80 - d) : u128(1);
    const u128 sum = na == nb ? big + small : big - small;
    if (sum == 0)
        return Real48();
    const std::uint64_t hi = std::uint64_t(sum >> 64);
    const int top = hi ? 127 - __builtin_clzll(hi) : 63 - __builtin_clzll(std::uint64_t(sum));
    // Round to the 64 bits of the extended format, to nearest, ties to even.
    std::uint64_t sig;
    int e = top + ea - 129 - 119;
    if (top <= 63) {
        sig = std::uint64_t(sum) << (63 - top);
    } else {
        const int shift = top - 63;
        sig = std::uint64_t(sum >> shift);
        const u128 rest = sum & ((u128(1) << shift) - 1);
        const u128 half = u128(1) << (shift - 1);
        if (rest > half || (rest == half && (sig & 1))) {
            if (++sig == 0) {
                sig = std::uint64_t(1) << 63;
                ++e;
            }
        }
    }
    return round64(na, e, sig);
}
