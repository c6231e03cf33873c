#include "client/custody/CustodyCodeLists.h"

#include "client/foundation/access/CommandOpeners.h"
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/CodeListRules.h"
#include "client/frames/card/MasterCardModel.h"
#include "platform/data/DataSet.h"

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
    s.inUse.tables = {QString::fromLatin1(usedBy)};
    s.inUse.field = s.keyField;
    s.inUse.mayDelete = true;
    s.openRight = OpenRight::NewInstance;
    return s;
}

// The asset classes keep names of at most 30 characters, shorter than their columns: the fields
// are declared before the list opens, so a longer name is cut where it is typed.
class AssetClassRules : public CodeListRules
{
public:
    using CodeListRules::CodeListRules;

    void prepareDataSet() override
    {
        data::DataSet &ds = m.dataSet();
        ds.addField(data::FieldType::Int16, m.screen().keyField);
        ds.addField(data::FieldType::String, m.screen().nameField, NameSize);
        ds.addField(data::FieldType::String, m.screen().nameFieldE, NameSize);
    }

private:
    static constexpr int NameSize = 30;
};

} // namespace

const MasterScreen &TList05()
{
    static const MasterScreen s = [] {
        MasterScreen list = codeList("List05", "List05", "List05", "Item_id", "Assets");
        list.table = QStringLiteral("L05");
        list.inUse.field = QStringLiteral("Class_id");
        // A class that assets name can be neither changed nor deleted.
        list.inUse.mayDelete = false;
        list.msg.inUse = 2;
        list.rules = [](MasterCardModel &model) {
            return std::make_unique<AssetClassRules>(model);
        };
        return list;
    }();
    return s;
}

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
    static const QList<const MasterScreen *> lists{&TCustodyType(), &TCustodystatus(), &TList05()};
    return lists;
}

void installCodeListOpeners()
{
    for (const MasterScreen *list : custodyCodeLists())
        access::InstallOpener(list->command, [list] { openMasterCard(*list); });
}

} // namespace norvane::custody
