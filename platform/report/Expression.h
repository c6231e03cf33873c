#pragma once
// Report expressions: the texts between [ and ] in a template. They read and format values and
// nothing else: literals ('' is a quote), numbers, names (bare or data set qualified,
// db1."Name_a"), + - * / div mod, comparisons, and or not, a few functions and the aggregates
// SUM COUNT MIN MAX over the rows a footer closes. Money stays Currency.
#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace norvane::report {

// Thrown by parsing; the message names what is wrong.
struct ExpressionError {
    QString message;
};

// The totals of one aggregate call, fed row by row by the band it belongs to.
struct Accumulator {
    enum class Kind { Sum, Count, Min, Max };
    Kind kind = Kind::Sum;
    QVariant value; // null until the first row
    qint64 count = 0;
    void reset()
    {
        value = QVariant();
        count = 0;
    }
    void add(const QVariant &v);
    QVariant result() const;
};

class Expression;

// What a context may keep of one name of an expression between evaluations, such as the field
// it was found as; the context checks it still holds before using it.
struct NameSlot {
    const void *source = nullptr;
    const void *target = nullptr;
    int index = -1;
};

// What an expression reads while it is evaluated.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;
    // A name, qualified by a data set or not (dataSet empty); null when nothing knows it.
    virtual QVariant name(const QString &dataSet, const QString &name) = 0;
    // The same for a name of an expression, with the slot that name keeps for the context.
    virtual QVariant slotName(const QString &dataSet, const QString &name, NameSlot &slot)
    {
        Q_UNUSED(slot);
        return this->name(dataSet, name);
    }
};

class Expression
{
public:
    // Parses; throws ExpressionError.
    static std::shared_ptr<Expression> parse(const QString &text);
    ~Expression();

    QVariant evaluate(ExpressionContext &context) const;
    // The aggregate calls inside (SUM(...) and the like), in the order they appear.
    std::vector<Accumulator *> accumulators() const;
    // Feeds every aggregate inside with the current row.
    void accumulate(ExpressionContext &context) const;
    void resetAccumulators() const;
    // The whole expression is one name (a field shows its display text then).
    bool isSingleName() const;
    // The expression reads the system name (case ignored), e.g. TotalPages.
    bool uses(const QString &name) const;

    struct Node;

private:
    Expression() = default;
    std::unique_ptr<Node> m_root;
};

// Value helpers shared with the engine.
bool isNumber(const QVariant &v);
QString valueText(const QVariant &v);
bool valueTrue(const QVariant &v);

// A text with [expressions], split into its literal runs and expression texts in order:
// quotes inside an expression are skipped, nested brackets counted. A bracket that never closes
// leaves the rest literal and sets unclosed.
struct TextPart {
    QString text;
    bool isExpression = false;
};
std::vector<TextPart> splitTemplateText(const QString &text, bool *unclosed = nullptr);
// "[expr]" or "expr" as an expression text.
QString stripBrackets(const QString &text);

} // namespace norvane::report
