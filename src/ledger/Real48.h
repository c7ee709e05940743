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
    static Real48 fromDouble(double value) { return fromLongDouble(value); }

    double toDouble() const;
    long double toLongDouble() const { return toDouble(); }
    const std::array<std::uint8_t, 6>& bytes() const { return m_bytes; }
    bool isZero() const { return m_bytes[0] == 0; }

    friend Real48 operator+(Real48 a, Real48 b) { return fromLongDouble(a.toLongDouble() + b.toLongDouble()); }
    friend Real48 operator-(Real48 a, Real48 b) { return fromLongDouble(a.toLongDouble() - b.toLongDouble()); }
    Real48 operator-() const { return fromLongDouble(-toLongDouble()); }
    Real48& operator+=(Real48 b) { return *this = *this + b; }
    Real48& operator-=(Real48 b) { return *this = *this - b; }
    // Compares values: every zero is equal, whatever its other bytes.
    friend bool operator==(Real48 a, Real48 b) { return a.toDouble() == b.toDouble(); }

private:
    std::array<std::uint8_t, 6> m_bytes{};
};
