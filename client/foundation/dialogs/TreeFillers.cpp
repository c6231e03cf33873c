/*
 * Builds an outline from rows that each name their parent. fillTree reads all rows into memory,
 * then places them in repeated passes until a pass adds nothing, and reports the rows that are
 * left. The two public fillers supply only the query, and OutlineItemId reads back the id that
 * idData stored in each item.
 */
#include "TreeFillers.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "library/components/core/Prompt.h"
#include "library/generations/controls/outline/TxOutline.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QHash>

#include <memory>
#include <vector>

namespace norvane::dialogs {

namespace {

struct TreeRow {
    int id = 0;
    int parent = 0;
    QString text;
};

// The id travels inside the pointer value; nothing is allocated and the pointer must not be
// followed. Going through quint32 keeps negative ids whole: -1 is stored as 0xFFFFFFFF and
// OutlineItemId turns it back into -1.
void *idData(int id)
{
    return reinterpret_cast<void *>(static_cast<quintptr>(static_cast<quint32>(id)));
}

void fillTree(n47::TxCustomOutline &outline, const QString &provider, const QString &sql)
{
    auto ds = std::make_unique<data::DataSet>();
    // A failed query returns before the outline is cleared, so the old tree stays.
    if (!dataaccess::OpenQuery(*ds, provider, sql))
        return;
    std::vector<TreeRow> rows;
    QSet<int> ids;
    for (ds->first(); !ds->eof(); ds->next()) {
        TreeRow r;
        // Columns are read by position, so a query must deliver id, parent and name in that order.
        r.id = ds->field(0)->asInteger();
        r.parent = ds->field(1)->isNull() ? 0 : ds->field(1)->asInteger();
        r.text = ds->field(0)->asString() + QStringLiteral(": ") + ds->field(2)->asString();
        ids.insert(r.id);
        rows.push_back(std::move(r));
    }
    ds->close();

    outline.BeginUpdate();
    outline.Clear();
    // Rows come ordered by Parent_id, so a parent may follow its children: each pass places
    // the rows whose parent is already in the outline, in the rows' order.
    QHash<int, n47::TxOutlineNode *> placed;
    // Take the rows 12 under 0, 3 under 7 and 7 under 12. The first pass places 12, skips 3 and
    // places 7; the second places 3; the third adds nothing and ends the loop. Rows that form a
    // loop never make progress, so they cannot keep it running.
    std::vector<bool> done(rows.size(), false);
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (done[i])
                continue;
            const TreeRow &r = rows[i];
            int index = 0;
            if (r.parent == 0) {
                index = outline.Add(0, r.text, idData(r.id));
            } else if (auto *parent = placed.value(r.parent)) {
                // Nodes are kept, not indexes, and the parent's index is asked for at each
                // insertion, so it may change while items are added.
                index = outline.AddChild(parent->Index(), r.text, idData(r.id));
            } else {
                continue;
            }
            placed.insert(r.id, outline.Items(index));
            done[i] = true;
            progress = true;
        }
    }
    outline.EndUpdate();
    // What is left hangs on a parent that is not in the table (or on a loop of rows).
    for (size_t i = 0; i < rows.size(); ++i) {
        // One message comes for each row left out, naming the missing parent and not the row
        // itself: two rows under an absent parent 40 give "40: Not found" twice.
        if (!done[i])
            n47::PromptInformation(QString::number(rows[i].parent)
                                   + QStringLiteral(": Not found"));
    }
}

} // namespace

void FillAreaTree(n47::TxCustomOutline &outline)
{
    fillTree(outline, QStringLiteral("ReadAreaTreea"),
             QStringLiteral("Select Area_id, Parent_id, Area_name From Areas "
                            "Order By Parent_id, Area_id"));
}

void FillGroupTree(n47::TxCustomOutline &outline)
{
    fillTree(outline, QStringLiteral("ReadGroupsTree1"),
             QStringLiteral("Select Group_id, Parent_id, Group_name From IGroups "
                            "Order By Parent_id, Group_id"));
}

int OutlineItemId(const n47::TxCustomOutline &outline, int index)
{
    return static_cast<int>(
        static_cast<quint32>(reinterpret_cast<quintptr>(outline.Items(index)->Data())));
}

} // namespace norvane::dialogs
