#pragma once
// The checked reading every package kind shares. A document is walked once, element by element,
// as a stream: a package file's entry is unpacked piece by piece, and no value, name or text
// longer than a package can hold reaches the XML reader, so the memory a document costs stays
// small whatever it holds. DTDs, entity references, text content and elements the kind does not
// know are refused, and every attribute value is checked against its form before the kind keeps
// it. Nothing is returned from a document that fails anywhere.
//
//   QString error;
//   bool ok = ReadPackageDocument(xml, u"Stores", [&](int depth, const QString &name,
//                                                    PackageAttributes &a) {
//       if (depth == 1 && name == u"R") { rows << readStore(a); return PackageElement::Take; }
//       return PackageElement::Refuse;
//   }, error);
#include "common/exchange/PackageText.h"
#include "platform/core/Currency.h"

#include <QString>
#include <QXmlStreamAttributes>

#include <functional>
#include <optional>

namespace norvane::exchange {

// The element of a row in every kind.
inline constexpr QStringView PackageRowName = u"R";

// The longest item code a package may carry.
inline constexpr int MaxItemCodeLength = 254;

// The most bytes an attribute value may take as written, escapes included: the longest field a
// package carries is a change-log statement of a few thousand characters. A text between
// elements, a comment or a processing instruction is held to the same; a name to
// MaxPackageNameBytes.
inline constexpr qint64 MaxPackageValueBytes = 64 * 1024;
inline constexpr qint64 MaxPackageNameBytes = 1024;

// The attributes of one element, found by name in any order; a missing one reads as empty.
// Each reading checks the value's form; the first bad value is kept as the error, naming the
// element, the attribute and the value, and later readings leave it as it is.
class PackageAttributes
{
public:
    PackageAttributes(const QXmlStreamAttributes &attributes, const QString &element,
                      QString &error);

    QString text(const char *name) const;
    // Digits with an optional sign, within 32 bits. An empty value is refused unless it is not
    // required (then 0).
    qint32 integer(const char *name, bool required = true);
    // "Null" reads as no value, the empty text as `empty`, anything else as an integer.
    std::optional<qint32> nullableInteger(const char *name, std::optional<qint32> empty);
    // Plain decimal text with "." and at most four decimals: no exponent, no separators.
    Currency money(const char *name);
    // As money(), the empty text reading as no value.
    std::optional<Currency> nullableMoney(const char *name);
    // A date yyyymmdd (IsPackageDate), or 0 where zeroAllowed.
    qint32 date(const char *name, bool zeroAllowed);
    // "-1" or "1" is set, "0" is not; any other form is refused.
    bool flag(const char *name);
    // Not empty, at most MaxItemCodeLength characters, no NUL.
    QString itemCode(const char *name);

    void fail(const char *name, const QString &value);
    bool ok() const { return m_error.isEmpty(); }

private:
    const QXmlStreamAttributes &m_attributes;
    QString m_element;
    QString &m_error;
};

// What a kind does with an element: keep it, pass over it and everything inside it, or refuse
// the document.
enum class PackageElement { Take, PassOver, Refuse };

// Called for every element in document order; depth 0 is the root.
using PackageElementReader =
    std::function<PackageElement(int depth, const QString &name, PackageAttributes &attributes)>;

// Walks a document whose root must be `root`. False with error when the text is not
// well-formed, holds a DTD, an entity reference or text content, has another root, holds a value
// or name beyond the caps above, or an element is refused or carries a bad value; or when a
// package file cannot be read.
bool ReadPackageDocument(const PackageText &xml, QStringView root,
                         const PackageElementReader &element, QString &error);

// ReadPackageDocument into a package record that starts empty and is left empty on failure.
template <typename Package>
bool ReadPackage(const PackageText &xml, QStringView root, Package &package,
                 const PackageElementReader &element, QString &error)
{
    package = {};
    if (ReadPackageDocument(xml, root, element, error))
        return true;
    package = {};
    return false;
}

// A date yyyymmdd of the calendar (a year from 1300 to 1499 is a Hijri date: months of at most
// 30 days).
bool IsPackageDate(qint64 value);

} // namespace norvane::exchange
