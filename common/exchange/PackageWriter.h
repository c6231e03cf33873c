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
//   QString xml = w.xml();
#include "platform/core/Currency.h"

#include <QAnyStringView>
#include <QString>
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

    // The value as it stands, escaped as XML needs.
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

private:
    QString m_xml;
    QXmlStreamWriter m_writer;
};

} // namespace norvane::exchange
