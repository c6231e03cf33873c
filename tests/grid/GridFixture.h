#pragma once
// A small client data set of items with Arabic and English names, prices, flags and notes, as
// the grid and the data-aware control tests show them.
#include "library/components/core/Prompt.h"
#include "platform/data/DataSource.h"
#include "tests/data/DataFixture.h"

namespace norvane::test {

// Every box and question goes into the list instead of a window; questions take their default.
inline void capturePrompts(QStringList &prompts)
{
    n47::SetPromptPresenter([&prompts](const n47::PromptRequest &r) {
        prompts << r.text;
        return r.defaultYes;
    });
}

inline DataPacket gridItemsPacket(int rows = 4)
{
    DataPacket p;
    p.fields = {
        {QStringLiteral("Item_id"), FieldType::Int32, 0, true, true, false, QStringLiteral("Items"),
         QStringLiteral("Item_id")},
        {QStringLiteral("Name_a"), FieldType::String, 50, false, false, false,
         QStringLiteral("Items"), QStringLiteral("Name_a")},
        {QStringLiteral("Name_e"), FieldType::String, 50, false, false, false,
         QStringLiteral("Items"), QStringLiteral("Name_e")},
        {QStringLiteral("Price"), FieldType::Currency, 0, false, false, false,
         QStringLiteral("Items"), QStringLiteral("Price")},
        {QStringLiteral("Active"), FieldType::Boolean, 0, false, false, false,
         QStringLiteral("Items"), QStringLiteral("Active")},
        {QStringLiteral("Notes"), FieldType::Memo, 0, false, false, false,
         QStringLiteral("Items"), QStringLiteral("Notes")},
    };
    const QList<QList<QVariant>> base = {
        {1, QStringLiteral("تفاح"), QStringLiteral("Apple"), money("1000.25"), true,
         QStringLiteral("first line\nsecond")},
        {2, QStringLiteral("موز"), QStringLiteral("Banana"), money("200.0001"), false, QVariant()},
        {3, QStringLiteral("كرز"), QStringLiteral("Cherry"), money("34.2499"), true, QVariant()},
        {4, QStringLiteral("تمر"), QStringLiteral("Dates"), QVariant(), QVariant(), QVariant()},
    };
    for (int i = 0; i < rows; ++i) {
        if (i < base.size()) {
            p.rows.append(base[i]);
        } else {
            p.rows.append({i + 1, QStringLiteral("صنف %1").arg(i + 1),
                           QStringLiteral("Item %1").arg(i + 1),
                           QVariant::fromValue(Currency::fromRaw(qint64(i) * 12345)),
                           i % 2 == 0, QVariant()});
        }
    }
    return p;
}

} // namespace norvane::test
