/*
 * Keeps the rows of a small coded list valid: a new row opens with code 0, and a save fills in
 * what is still blank. Code 0 ties the two steps together, since a row still at 0 takes its number
 * from RemoteNextID while a stored row keeps its own. lockedWhenInUse names the fields once, and
 * unlock walks that same list. The screen description carries a factory that makes a rules object
 * for its model.
 */
#include "client/frames/card/CodeListRules.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/frames/card/FieldChecks.h"
#include "client/frames/card/MasterCardModel.h"

namespace norvane::frames::card {

QStringList CodeListRules::lockedWhenInUse() const
{
    const MasterScreen &s = m.screen();
    return {s.keyField, s.nameField, s.nameFieldE};
}

void CodeListRules::unlock() const
{
    for (const QString &name : lockedWhenInUse())
        m.dataSet().fieldByName(name)->setReadOnly(false);
}

void CodeListRules::newRecord()
{
    // Read-only is set on the field, not on the row, so a lock left by a code in use would carry
    // over to the new row.
    unlock();
    m.dataSet().fieldByName(m.screen().keyField)->setAsInteger(0);
}

void CodeListRules::beforeSave()
{
    const MasterScreen &s = m.screen();
    data::Field *a = m.dataSet().fieldByName(s.nameField);
    data::Field *e = m.dataSet().fieldByName(s.nameFieldE);
    if (isBlank(a) && isBlank(e))
        m.refuse(NoNames);
    data::Field *code = m.dataSet().fieldByName(s.keyField);
    if (code->asInteger() == 0)
        code->setAsInteger(dataaccess::RemoteNextID(s.table, s.keyField, QString()));
    if (isBlank(a))
        a->setAsString(e->asString());
    else if (isBlank(e))
        e->setAsString(a->asString());
    unlock();
}

MasterScreen codeListScreen()
{
    using B = Button;
    MasterScreen s;
    s.family = Family::UnitsList;
    s.nameField = QStringLiteral("Name_a");
    s.nameFieldE = QStringLiteral("Name_e");
    s.startsNew = false;
    s.find = FindStyle::NameAnyLang;
    s.toolbar = {B::Find, B::Goto, B::Refresh, B::Save, B::Cancel, B::Add, B::Del, B::Close};
    s.esc = Esc::CancelsFirst;
    s.msg = {.notFound = 5,
             .inUse = 0,
             .confirmDelete = 0,
             .findCaption = 6,
             .findCodePrompt = 0,
             .findNamePrompt = 7,
             .noMatch = 5};
    s.msg.gotoCaption = 3;
    s.msg.gotoPrompt = 4;
    s.rules = [](MasterCardModel &model) { return std::make_unique<CodeListRules>(model); };
    return s;
}

} // namespace norvane::frames::card
