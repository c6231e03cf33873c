#pragma once
// A statement parameter as a plain typed value, for callers that hold their values in a form of
// their own and run one statement for many rows (the resolver binds a delta's values straight
// from its wire bytes): no QVariant is made per value. Texts and bytes are not copied; they
// must stay valid while the statement runs.
#include "platform/core/Currency.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include <span>

namespace norvane::db {

struct TypedParam {
    enum class Kind : quint8 { Null, Integer, Money, Real, Text16, Bytes };
    Kind kind = Kind::Null;
    qint64 integer = 0; // Integer; Money: its raw value (ten-thousandths)
    double real = 0;
    QByteArrayView bytes; // Text16: UTF-16 code units, little-endian; Bytes

    static TypedParam null() { return {}; }
    static TypedParam fromInteger(qint64 v) { return {Kind::Integer, v, 0, {}}; }
    static TypedParam fromMoney(Currency v) { return {Kind::Money, v.raw(), 0, {}}; }
    static TypedParam fromReal(double v) { return {Kind::Real, 0, v, {}}; }
    static TypedParam fromUtf16le(QByteArrayView units) { return {Kind::Text16, 0, 0, units}; }
    static TypedParam fromBytes(QByteArrayView b) { return {Kind::Bytes, 0, 0, b}; }

    // The same value as the QVariant parameter a caller of the QVariant interface would give.
    QVariant toVariant() const;
};

using TypedParams = std::span<const TypedParam>;

QVariantList toVariants(TypedParams params);

} // namespace norvane::db
