#pragma once
// The steps of a purchasing posting that the stock routines do not cover, each throwing
// PostingRefused with the server's text when it is refused (a whole posting runs in
// dataaccess::inTransaction, whose error is shown only after the rollback).
#include "platform/core/Currency.h"

#include <QString>

#include <stdexcept>

namespace norvane::purchasing {

class PostingRefused : public std::runtime_error
{
public:
    explicit PostingRefused(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text)
    {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// One statement (or script) through the server's execution service.
void execOrThrow(const QString &sql);
// The credit (and debit) of a vendor in the month of the date, as a new posting.
void creditVendorOrThrow(int vendorId, int date, Currency debits, Currency credits);

} // namespace norvane::purchasing
