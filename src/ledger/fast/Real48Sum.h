#pragma once

#include "ledger/Real48.h"
#include "ledger/fast/PlainPath.h"

// A running sum of amounts: after every addition the same value as adding with Real48's +, but kept
// unpacked in between, so that a report's long chains of additions into one account skip packing and
// unpacking, and the common addition (an amount of the sum's sign, smaller than it) takes a few
// instructions without branches on its values. The others go through Real48's +.
class Real48Sum {
public:
    // An amount unpacked once for adding into several sums.
    class Term {
    public:
        explicit Term(Real48 amount) : Term(amount.m_bits) {}
        // The amount whose six bytes are the low 48 bits of `word`, whatever its two top bytes: read with
        // what lies after it in one load.
        static Term ofLowBytes(std::uint64_t word) { return Term(word); }

    private:
        explicit Term(std::uint64_t word);
        friend class Real48Sum;
        std::uint64_t m_significand; // leading one at bit 63
        int m_key;                   // exponent byte | sign in bit 9; a zero amount 1024
    };

    Real48Sum() = default;
    explicit Real48Sum(Real48 value);

    // Throw tarvel::OverflowError where Real48's + would.
    void add(Term amount);
    void add(Real48 amount) { add(Term(amount)); }
    Real48 value() const;

private:
    void addSlowly(Term amount);
    static Real48 pack(std::uint64_t significand, int key);

    static constexpr std::uint64_t kLow24 = (std::uint64_t(1) << 24) - 1;
    static constexpr int kSign = 0x200;
    static constexpr int kZeroKey = 0x400;
    // The significand with its leading one at bit 63 and its last place at bit 24; below it the sign in
    // bit 9 and the exponent byte. 0: the sum is zero.
    std::uint64_t m_word = 0;
};

inline Real48Sum::Term::Term(std::uint64_t word) {
    // The 39 bits of the fraction (bytes 1 to 5 but the sign) go to bits 62 to 24, under the leading one.
    m_significand = ((word << 16) | (std::uint64_t(1) << 63)) & ~kLow24;
    m_key = (word & 0xFF) == 0 ? kZeroKey : int(word & 0xFF) | int(word >> 38 & kSign);
}

inline Real48Sum::Real48Sum(Real48 value) {
    const Term t(value);
    if (t.m_key != kZeroKey)
        m_word = t.m_significand | std::uint64_t(t.m_key);
}

inline Real48 Real48Sum::pack(std::uint64_t significand, int key) {
    Real48 r;
    r.m_bits = std::uint64_t(key & 0xFF) | ((significand << 1) >> 25 << 8) | (std::uint64_t(key & kSign) << 38);
    return r;
}

inline Real48 Real48Sum::value() const {
    return m_word == 0 ? Real48() : pack(m_word, int(m_word & 0x3FF));
}

[[gnu::always_inline]] inline void Real48Sum::add(Term amount) {
    if constexpr (tarvel::kPlainPath) {
        addSlowly(amount);
        return;
    }
    const std::uint64_t w = m_word;
    // Mostly the amount is of the sum's sign and smaller, and the sum stays below its next power of two:
    // then only the significand changes, by the amount shifted into place and rounded as in
    // Real48::sumSameSign. A difference of the keys from 2 to 63 means one sign, both not zero (a zero
    // sum has key 0) and the amount's exponent two to 63 below; an amount further below changes nothing
    // and is rare enough to take the long way. The word's bits 10 to 23 are zero.
    const int gap = int(w & 0xFFFF) - amount.m_key;
    if (unsigned(gap - 2) < 62u) [[likely]] {
        // Shifted one place short, so that its last bit, the one below the word, joins the rounding; two
        // places apart at least, nothing overflows.
        const std::uint64_t shifted = amount.m_significand >> (gap - 1);
        const std::uint64_t step = ((shifted + (std::uint64_t(1) << 24) + 1) >> 1) & ~kLow24;
        std::uint64_t sum;
        if (!__builtin_add_overflow(w, step, &sum)) [[likely]] {
            m_word = sum;
            return;
        }
    }
    addSlowly(amount);
}
