/*
 * Adds a term to a sum packed in one word; terms of the same sign add by significand, while zero
 * operands and opposite signs go through the general Real48 addition.
 */
#include "Real48Sum.h"

void Real48Sum::addSlowly(Term amount) {
    const std::uint64_t w = m_word;
    const int key = amount.m_key;
    if (w == 0 || key == kZeroKey || ((int(w) ^ key) & kSign) != 0) {
        Real48 a;
        if (key != kZeroKey)
            a.m_bits = std::uint64_t(key & 0xFF) | ((amount.m_significand << 1) >> 25 << 8) |
                       (std::uint64_t(key & kSign) << 38);
        *this = Real48Sum(value() + a);
        return;
    }
    const int e = key & 0xFF;
    const int own = int(w & 0xFF);
    const std::uint64_t y = amount.m_significand;
    const std::uint64_t x = w & ~kLow24;
    // The larger exponent goes first, keeping the distance non-negative: 130 against 127 gives 3.
    const bool swap = e > own;
    int rise;
    const std::uint64_t sig = Real48::sumSameSign(swap ? y : x, swap ? x : y, swap ? e - own : own - e, rise);
    const int exponent = (swap ? e : own) + rise;
    if (exponent > 255)
        Real48::throwOverflow();
    m_word = sig | (w & kSign) | std::uint64_t(exponent);
}
