#pragma once
// The process-wide registry of object records (screens, reports, procedures) of the N83
// generation.
#include <QString>

#include <vector>

namespace n83 {

enum TxObjectType { otUnKnown, otForm, otReport, otProc };

struct TxObjRec {
    int Obj_id = 0;
    QString Object_name;
    TxObjectType Object_type = otUnKnown;
    QString Desc_a;
    QString Desc_e;
    bool Can_open = true;
    bool Can_Add = true;
    bool Can_Edit = true;
    bool Can_Del = true;
    bool operator==(const TxObjRec &) const = default;
};

// Appends a record with all four rights when no record has objId; otherwise nothing.
void AddObjRec(const QString &objectName, const QString &descA, const QString &descE,
               TxObjectType objectType, int objId);
// True when a record with that id is registered.
bool ObjRecExists(int objId);
// A copy of the registry in registration order.
std::vector<TxObjRec> ObjRecs();
// Empties the registry (the program's end; tests).
void ClearObjRecs();

} // namespace n83
