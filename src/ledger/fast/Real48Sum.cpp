/*
 * Packs sum and amount, adds them as Real48, unpacks the result.
 */
#include "ledger/fast/Real48Sum.h"

void Real48Sum::addSlowly(Term amount) {
    const Real48 a = amount.m_key == kZeroKey ? Real48() : pack(amount.m_significand, amount.m_key);
    *this = Real48Sum(value() + a);
}
