#pragma once
// The writing every package kind shares: a document without declaration, elements opened and
// closed in order, every value an attribute in the form the readers check. Integers are plain,
// money and quantities in their shortest form with ".", dates yyyymmdd, flags "-1" or "0".
//
//   PackageWriter w;
//   w.start(u"Stores");
//   w.start(u"R");
//   w.integer("Store_Id", 1);
//   w.end();
//   w.end();
//   QString error;
//   QString xml = w.result(error);   // empty with error when a value cannot be written
//
// XML 1.0 cannot hold every character: control characters other than tab, line feed and
// carriage return, lone surrogates, U+FFFE and U+FFFF. Qt's writer drops them silently, so the
// document would carry a changed value; such a value is refused instead, naming the element,
// the attribute and the character.
#include "platform/core/Currency.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <optional>

namespace norvane::exchange {

class PackageWriter
{
public:
    PackageWriter();
    PackageWriter(const PackageWriter &) = delete;
    PackageWriter &operator=(const PackageWriter &) = delete;

    void start(QAnyStringView element);
    void end();

    // The value as it stands, escaped as XML needs; a value XML cannot hold is refused.
    void text(QAnyStringView name, const QString &value);
    void integer(const char *name, qint64 value);
    // No value is written as `nullText` ("Null" or the empty text).
    void nullableInteger(const char *name, std::optional<qint32> value, QStringView nullText);
    void money(const char *name, Currency value);
    // No value is written as the empty text.
    void nullableMoney(const char *name, std::optional<Currency> value);
    void flag(const char *name, bool value);

    // The document written so far; complete once every element is ended.
    const QString &xml() const { return m_xml; }
    // The first refusal, or empty.
    const QString &error() const { return m_error; }
    // The document, or the empty text with `error` set when a value was refused.
    QString result(QString &error) const;

private:
    QString m_xml;
    QXmlStreamWriter m_writer;
    QStringList m_elements; // open elements, innermost last
    QString m_error;
};

} // namespace norvane::exchange
