/*
 * Keeps object records in one list behind one mutex. Each function holds the lock for its whole
 * body, so the test for an id and the append cannot be split by another thread, and readers get a
 * copy instead of a reference.
 */
#include "ObjRegistry.h"

#include <QMutex>
#include <QMutexLocker>

namespace n83 {

namespace {
// The process-wide object registry; any thread, under g_mutex.
QMutex g_mutex;
std::vector<TxObjRec> g_records;

// The caller must hold g_mutex; it is not recursive, so locking here again would deadlock.
bool existsLocked(int objId)
{
    for (const TxObjRec &r : g_records)
        if (r.Obj_id == objId)
            return true;
    return false;
}
} // namespace

void AddObjRec(const QString &objectName, const QString &descA, const QString &descE,
               TxObjectType objectType, int objId)
{
    QMutexLocker lock(&g_mutex);
    if (existsLocked(objId))
        return;
    TxObjRec r;
    r.Obj_id = objId;
    r.Object_name = objectName;
    r.Object_type = objectType;
    r.Desc_a = descA;
    r.Desc_e = descE;
    g_records.push_back(r);
}

bool ObjRecExists(int objId)
{
    QMutexLocker lock(&g_mutex);
    return existsLocked(objId);
}

std::vector<TxObjRec> ObjRecs()
{
    QMutexLocker lock(&g_mutex);
    return g_records;
}

void ClearObjRecs()
{
    QMutexLocker lock(&g_mutex);
    g_records.clear();
}

} // namespace n83
