#pragma once

#include <array>
#include <cfloat>
#include <cstdint>

static_assert(LDBL_MANT_DIG == 64, "amount arithmetic needs 80-bit extended precision");

// The 6-byte real of the journal's amounts: exponent byte (bias 129), 39-bit fraction, sign in bit 7 of byte 5.
// Arithmetic converts both operands exactly to long double and rounds the result once back.
class Real48 {
public:
    Real48() = default;
    static Real48 fromBytes(const std::uint8_t* bytes);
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
    // From an exponent e (value = significand * 2^e with the leading one at bit 63) and 64 bits.
    static Real48 round64(bool negative, int e, std::uint64_t significand);

    // The six bytes in the low 48 bits, byte 0 lowest: kept in a register-sized word so that passing
    // and returning amounts costs no partial stores and reloads.
    std::uint64_t m_bits = 0;
};
