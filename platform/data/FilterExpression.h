#pragma once
// A parsed filter text: comparisons of fields and literals joined with and, or and not.
//   (Trans_date >= 20240101) and (Name_a like 'شركة%' or Code = 'A*') and Price <> 0
// Text literals take single or double quotes ('' inside single quotes is one quote); field names
// with spaces go in [brackets]. A comparison with null is false; "x = null" tests for null.
// With partial compare, "Code = 'AB*'" matches texts that start with AB.
#include "platform/data/DataPacket.h"

#include <QString>
#include <functional>
#include <memory>

namespace norvane::data {

class FilterExpression
{
public:
    struct Node;
    struct Options {
        bool caseInsensitive = false;
        bool partialCompare = true;
    };

    // Parses the text; throws DataError on a syntax error. An empty text matches every row.
    explicit FilterExpression(const QString &text);
    ~FilterExpression();

    // Resolves field names to indexes of the row; throws DataError for an unknown field.
    void bind(const std::function<int(const QString &name)> &fieldIndex);
    bool matches(const Row &row, const Options &options) const;
    bool isEmpty() const { return !m_root; }

    // SQL LIKE with % and _; exposed for tests and for the aggregates of grids.
    static bool like(QStringView text, QStringView pattern, bool caseInsensitive);

private:
    std::unique_ptr<Node> m_root;
};

} // namespace norvane::data
