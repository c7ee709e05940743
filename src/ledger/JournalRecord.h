#pragma once

#include "Real48.h"
#include "TextCodec.h"
#include "Types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the journal file is little-endian");

// A short string of capacity N: one length byte, then N character bytes (Windows-1251).
template <int N> struct ShortString {
    std::uint8_t length;
    char chars[N];

    static constexpr int capacity = N;
    // The stored bytes; a length byte over the capacity reads as the capacity.
    QByteArrayView bytes() const { return QByteArrayView(chars, length > N ? N : length); }
    QString text() const;
    // Cuts the text to the capacity.
    void setText(const QString& text);
    void setBytes(QByteArrayView bytes) {
        const auto n = bytes.size() > N ? N : bytes.size();
        std::memset(chars, 0, N);
        std::memcpy(chars, bytes.data(), size_t(n));
        length = std::uint8_t(n);
    }
    bool overCapacity() const { return length > N; }
};

// One posting as it stands in the journal file: 152 bytes, no padding of the compiler's own.
struct TJournalRecord {
    double Data;
    ShortString<20> NumDoc;
    std::uint8_t fill1;
    std::uint16_t Debet;
    std::uint16_t AnalitDebet;
    std::uint16_t Credit;
    std::uint16_t AnalitCredit;
    std::uint8_t SumBytes[6];
    ShortString<50> Comment;
    ShortString<38> ID;
    std::uint8_t IfDel;
    ShortString<15> User;
    std::uint8_t fill2;

    Real48 sum() const { return Real48::fromBytes(SumBytes); }
    void setSum(Real48 value) { std::memcpy(SumBytes, value.bytes().data(), 6); }
    bool deleted() const { return IfDel != 0; }
    // The carry-forward records of period closing: User is the one character "±" (0xB1).
    bool isCarryForward() const { return User.length == 1 && std::uint8_t(User.chars[0]) == 0xB1; }

    static TJournalRecord zero() {
        TJournalRecord r;
        std::memset(&r, 0, sizeof r);
        return r;
    }
};

static_assert(sizeof(TJournalRecord) == 152);
static_assert(alignof(TJournalRecord) == 8);
static_assert(offsetof(TJournalRecord, Data) == 0);
static_assert(offsetof(TJournalRecord, NumDoc) == 8);
static_assert(offsetof(TJournalRecord, fill1) == 29);
static_assert(offsetof(TJournalRecord, Debet) == 30);
static_assert(offsetof(TJournalRecord, AnalitDebet) == 32);
static_assert(offsetof(TJournalRecord, Credit) == 34);
static_assert(offsetof(TJournalRecord, AnalitCredit) == 36);
static_assert(offsetof(TJournalRecord, SumBytes) == 38);
static_assert(offsetof(TJournalRecord, Comment) == 44);
static_assert(offsetof(TJournalRecord, ID) == 95);
static_assert(offsetof(TJournalRecord, IfDel) == 134);
static_assert(offsetof(TJournalRecord, User) == 135);
static_assert(offsetof(TJournalRecord, fill2) == 151);
static_assert(std::is_standard_layout_v<TJournalRecord> && std::is_trivially_copyable_v<TJournalRecord>);

constexpr int kRecordSize = int(sizeof(TJournalRecord));

template <int N> QString ShortString<N>::text() const {
    return tarvel::cp1251::decode(bytes());
}

template <int N> void ShortString<N>::setText(const QString& text) {
    setBytes(tarvel::cp1251::encode(text.left(N)));
}
