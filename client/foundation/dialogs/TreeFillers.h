#pragma once
// The area and item-group trees of the pickers, read from the server into an outline: each
// item shows "<id>: <name>" and keeps the id as its data.
namespace n47 {
class TxCustomOutline;
}

namespace norvane::dialogs {

// Areas (Area_id, Parent_id, Area_name) and item groups (Group_id, Parent_id, Group_name).
// A Parent_id of 0 or NULL is a top-level item; a row is placed under its parent wherever the
// parent comes in the rows. A row whose parent is not in the table is reported once
// ("<Parent_id>: Not found") and left out.
void FillAreaTree(n47::TxCustomOutline &outline);
void FillGroupTree(n47::TxCustomOutline &outline);

// The id an item keeps as its data.
int OutlineItemId(const n47::TxCustomOutline &outline, int index);

} // namespace norvane::dialogs
