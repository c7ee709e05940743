#pragma once

#include "ledger/UserDialogs.h"

// Nobody to ask in a benchmark: messages are dropped and a busy journal is given up at once.
class NoDialogs : public UserDialogs {
public:
    void information(const QString&) override {}
    bool question(const QString&) override { return false; }
    void error(const QString&) override {}
};
