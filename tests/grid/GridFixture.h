#pragma once
// A small client data set of items with Arabic and English names, prices, flags and notes, as
// the grid and the data-aware control tests show them.
#include "platform/ui/Prompt.h"
#include "platform/data/DataSource.h"
#include "tests/data/DataFixture.h"

namespace norvane::test {

// For the rest of the test program every box and question goes into the list instead of a
// window; questions take their default.
inline void capturePrompts(QStringList &prompts)
{
    norvane::ui::setAnswerer([&prompts](const norvane::ui::PromptRequest &r) {
        prompts << r.text;
        return r.defaultAnswer;
    });
}

inline DataPacket gridItemsPacket(int rows = 4)
{
    DataPacket p;
    p.fields = itemsFields({"Item_id", "Name_a", "Name_e", "Price", "Active", "Notes"});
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
                           QVariant::fromValue(Currency::fromRaw(qint64(i) * 12345)), i % 2 == 0,
                           QVariant()});
        }
    }
    return p;
}

} // namespace norvane::test
