#include "client/custody/CustodyCodeLists.h"

#include "client/foundation/access/CommandOpeners.h"
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/CodeListRules.h"

namespace norvane::custody {

using namespace frames::card;

namespace {

// A list of codes kept in a grid like the measurement units; a code in use stays deletable.
MasterScreen codeList(const char *command, const char *key, const char *formName,
                      const char *codeField, const char *usedBy)
{
    MasterScreen s = codeListScreen();
    s.command = QString::fromLatin1(command);
    s.key = QString::fromLatin1(key);
    s.formName = QString::fromLatin1(formName);
    s.texts = s.key;
    s.table = s.key;
    s.keyField = QString::fromLatin1(codeField);
    s.inUseTables = {QString::fromLatin1(usedBy)};
    s.inUseField = s.keyField;
    s.deleteInUse = true;
    s.openRight = OpenRight::NewInstance;
    return s;
}

} // namespace

const MasterScreen &TCustodyType()
{
    static const MasterScreen s =
        codeList("CustodyTypes", "Custody_Type", "CustodyType", "Custody_Type_id", "Custody_List");
    return s;
}

const MasterScreen &TCustodystatus()
{
    static const MasterScreen s = codeList("Custodystatuss", "Custody_status", "Custodystatus",
                                           "Custody_status_id", "Custody_b_REQ");
    return s;
}

const QList<const MasterScreen *> &custodyCodeLists()
{
    static const QList<const MasterScreen *> lists{&TCustodyType(), &TCustodystatus()};
    return lists;
}

void installCodeListOpeners()
{
    for (const MasterScreen *list : custodyCodeLists())
        access::InstallOpener(list->command, [list] { openMasterCard(*list); });
}

} // namespace norvane::custody
