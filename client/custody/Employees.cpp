/*
 * Describes the employees screen to the card frame and supplies the rules that frame runs on a
 * record: defaults for a new one, checks before saving and deleting, and recovery when the server
 * refuses a save. TEmpList() ties the boxes, the side tree of departments and a factory for the
 * rules into one shared description. The rules work on the data set of the card's model, so a
 * value one step writes is what the next one reads. Opening through the hook also adds the grid's
 * move menu, which picks a department, updates the chosen employees in one statement and reloads
 * the list.
 */
#include "client/custody/Employees.h"

#include "client/custody/DepartmentPicker.h"
#include "client/custody/EmployeeGroups.h"
#include "client/foundation/access/Hooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardBoxes.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/CardToolbar.h"
#include "client/frames/card/MasterCard.h"
#include "client/frames/card/FieldChecks.h"
#include "client/frames/card/MasterCardModel.h"
#include "client/frames/card/MasterRules.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/generations/data/grid/N52Grids.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace norvane::custody {

using namespace frames::card;
using data::DataSetState;
using data::Field;

namespace {

// One key serves the screen itself, its messages, the menu label and the named SQL texts
// "CashVouchers" and "Move", so changing it redirects all of them together.
const QString Texts = QStringLiteral("Emp_List");

// The number, names and checks of one employee.
class EmployeeRules : public MasterRules
{
public:
    // Several employees are chosen in the side list at once (to move them to a department).
    bool multiSelect() const override { return true; }
    // The model is the context of the connection, so the connection ends with the model. The
    // lambda reaches the model through this object, which therefore has to live as long as the
    // source can signal.
    explicit EmployeeRules(MasterCardModel &model) : MasterRules(model)
    {
        // A manager manages one department or one group: choosing one clears the other.
        QObject::connect(&m.source(), &data::DataSource::recordChanged, &m,
                         [this](data::Field *changed) {
                             // A signal without a field names no choice, so there is nothing to
                             // clear.
                             if (changed)
                                 keepOneManaged(m, changed->fieldName());
                         });
    }

    // An empty list names no field to lock. Deleting is restricted separately, by the in-use
    // tables of TEmpList() and by beforeDelete().
    QStringList lockedWhenInUse() const override { return {}; }

    // The number is fetched when the record is started, not when it is saved. Another user can
    // take the same number in between, which is why beforeSave() counts it again on the server.
    void newRecord() override
    {
        f(QStringLiteral("Dur_id"))->setAsInteger(0);
        f(QStringLiteral("Firm_id"))->setAsInteger(m.currentNode());
        // The code starts out as the text of the number: a next number of 57 gives Emp_id 57 and
        // Emp_Code "57".
        const qint32 number = dataaccess::RemoteNextID(QStringLiteral("Employees"),
                                                       QStringLiteral("Emp_id"), QString());
        f(QStringLiteral("Emp_id"))->setAsInteger(number);
        f(QStringLiteral("Emp_Code"))->setAsString(QString::number(number));
        f(QStringLiteral("IsManager"))->setAsBoolean(false);
        f(QStringLiteral("Is_Active"))->setAsBoolean(true);
    }

    // The steps rely on refuse() raising, so each one may assume that the earlier ones passed. The
    // local checks come first, and the server is asked only for a record that is otherwise
    // complete.
    void beforeSave() override
    {
        Field *number = f(QStringLiteral("Emp_id"));
        // Null, zero and negative numbers are all refused. The value is read as 64 bits because
        // the box accepts ten digits, and 9999999999 is more than 32 bits can hold.
        if (number->isNull() || number->asLargeInt() < 1)
            m.refuse(int(EmpMsg::BadNumber));
        Field *a = f(QStringLiteral("Name_a"));
        Field *e = f(QStringLiteral("Name_e"));
        if (isBlank(a) && isBlank(e))
            m.refuse(int(EmpMsg::BadName));
        // At least one name is filled by now, so a blank one takes the other's text: with only
        // Name_e "Sam" typed, Name_a becomes "Sam" too.
        if (isBlank(a))
            a->setAsString(e->asString());
        else if (isBlank(e))
            e->setAsString(a->asString());
        const bool inserting = m.dataSet().state() == DataSetState::Insert;
        // The count runs only for a new or changed number. An unchanged employee would find his
        // own row on the server, a count of 1, and could not be saved again.
        if ((inserting || isNewOrChanged(number))
            && dataaccess::RemoteDCount(QStringLiteral("Employees"),
                                        QStringLiteral("Emp_id = ")
                                            + QString::number(number->asLargeInt()))
                   > 0)
            m.refuse(int(EmpMsg::DuplicateNumber));
    }

    // The saved employee is read again with his department's list and stays current.
    // A change the server refuses (its error shown) comes back into edit as it was typed, so
    // that nothing is lost and nothing is written.
    bool apply() override
    {
        data::DataSet &db = m.dataSet();
        // Key and status are taken before anything is applied, because the reload below replaces
        // the rows they are read from.
        const QVariant key = m.currentKey();
        const bool inserted = db.updateStatus() == data::UpdateStatus::Inserted;
        // By name: the list is read again, with fields of its own.
        QList<std::pair<QString, QVariant>> typed;
        for (int i = 0; i < db.fieldCount(); ++i)
            typed.append({db.field(i)->fieldName(), db.field(i)->value()});
        const bool applied = MasterRules::apply();
        // The list is reloaded on both outcomes: after success to show what the server stored,
        // after a refusal to drop the refused row before the edit is rebuilt.
        m.reloadList();
        if (applied) {
            m.locateKey(key);
            return true;
        }
        // A refused new employee has no row on the server, so he is appended again. A changed one
        // is found by key and put back into edit; if the reloaded list no longer holds him, there
        // is no row to edit and the method ends here.
        if (inserted) {
            db.append();
        } else {
            if (!m.locateKey(key))
                return false;
            db.edit();
        }
        // The typed values go over whatever the fresh row holds. Fields that are gone after the
        // reload or are read-only are skipped, since they cannot take a value.
        for (const auto &[name, value] : typed)
            if (Field *field = db.findField(name); field && !field->isReadOnly())
                field->setValue(value);
        return false;
    }

    // Custody cash vouchers name the employee in their party column.
    void beforeDelete() override
    {
        // This check stands apart from the in-use tables of TEmpList(), which are all searched by
        // Emp_id, while vouchers need a condition of their own. A single matching voucher is
        // enough to refuse.
        const QString criteria = clientui::ScreenTexts::of(Texts).sql(
            QStringLiteral("CashVouchers"), {{QStringLiteral("emp"), m.currentKey()}});
        if (dataaccess::RemoteDCount(QStringLiteral("CVouchers"), criteria) > 0)
            m.refuse(int(EmpMsg::InUse));
    }

    // The name column of the application's language, anywhere a "*" stands.
    QString nameCriteria(const QString &typed) const override
    {
        // Message 14 forms the left side of the LIKE, so its text must remain a column name and
        // not wording for the user.
        return m.message(14) + QStringLiteral(" LIKE ") + escapedLike(typed);
    }

private:
    // The field is looked up on each call and not kept, because a reload gives the data set new
    // fields.
    Field *f(const QString &name) const { return m.dataSet().fieldByName(name); }
};

// The boxes of the card, each bound to its field by name. The three helpers cover the repeated
// kinds; Remarks is written out because it is the only memo.
QList<CardBox> boxes()
{
    const auto edit = [](const char *field, int length, KeyFilter filter = KeyFilter::None) {
        return CardBox{.field = QString::fromLatin1(field), .maxLength = length, .filter = filter};
    };
    // With enabledBy given, the list depends on another field: both Manage_ lists name IsManager,
    // so they belong to managers only.
    const auto list = [](const char *field, const char *enabledBy = "") {
        return CardBox{.field = QString::fromLatin1(field),
                       .kind = BoxKind::DropList,
                       .enabledBy = QString::fromLatin1(enabledBy)};
    };
    const auto check = [](const char *field) {
        return CardBox{.field = QString::fromLatin1(field), .kind = BoxKind::Check};
    };
    return {edit("Emp_id", 10, KeyFilter::Digits),
            edit("Name_a", 50),
            edit("Name_e", 50),
            edit("Iqama_id", 15, KeyFilter::Digits),
            edit("Email", 200),
            list("National_id"),
            list("Job_id"),
            list("Task_id"),
            list("Firm_id"),
            list("Location_id"),
            check("Is_Active"),
            edit("Emp_Code", 50, KeyFilter::Digits),
            edit("Title", 50),
            edit("Phone_No", 15),
            edit("Ext", 9, KeyFilter::Digits),
            edit("Mobile", 15),
            CardBox{.field = QStringLiteral("Remarks"), .kind = BoxKind::Memo},
            check("IsManager"),
            list("Manage_Dept_ID", "IsManager"),
            list("Manage_Group_ID", "IsManager")};
}

} // namespace

// The description is built on the first call and the same object is returned from then on, so
// nothing that belongs to one open card may be stored in it.
const MasterScreen &TEmpList()
{
    static const MasterScreen s = [] {
        using B = Button;
        MasterScreen e;
        e.command = QString();
        e.key = Texts;
        e.formName = QStringLiteral("EmpList");
        e.texts = Texts;
        e.family = Family::NumberedCard;
        e.table = QStringLiteral("Employees");
        e.keyField = QStringLiteral("Emp_id");
        e.nameField = QStringLiteral("Name_a");
        e.nameFieldE = QStringLiteral("Name_e");
        // One field name is used for all these tables, so a table can be added here only if it
        // holds the employee in Emp_id. Others need a check in beforeDelete().
        e.inUse.tables = {QStringLiteral("Custody_Trans_a"), QStringLiteral("Custody_stock"),
                          QStringLiteral("Trans_3")};
        e.inUse.field = QStringLiteral("Emp_id");
        e.openRight = OpenRight::Open;
        e.startsNew = false;
        e.refreshKeepsRecord = true;
        e.find = FindStyle::NameAnyLang;
        // The print stays hidden: the card prints through the employee card's print hook.
        e.toolbar = {B::Add, B::Save, B::Cancel, B::Del, B::Goto, B::Find, B::Refresh, B::Close};
        e.esc = Esc::CancelsFirst;
        // Designated initialisers must follow the order in which the struct declares its members,
        // so a new message has to be inserted at its place. The same holds for the side tree
        // below.
        e.msg = {.notFound = int(EmpMsg::NoNumber),
                 .inUse = int(EmpMsg::InUse),
                 .confirmDelete = 0,
                 .findCaption = int(EmpMsg::FindCaption),
                 .findCodePrompt = int(EmpMsg::NumberPrompt),
                 .findNamePrompt = int(EmpMsg::NamePrompt),
                 .noMatch = int(EmpMsg::NoName),
                 .gotoCaption = int(EmpMsg::JumpCaption),
                 .gotoPrompt = int(EmpMsg::NumberPrompt),
                 .confirmNamesKey = false,
                 .numberNotFound = int(EmpMsg::NoNumber)};
        e.print = [](int id) { printing::PrintEmployeeCard(id); };
        // Each model gets rules of its own, because they are bound to that model's data set and
        // signals.
        e.rules = [](MasterCardModel &model) { return std::make_unique<EmployeeRules>(model); };
        e.boxes = boxes;
        e.sideList = true;
        // nodeField and parentField build the tree out of the departments; rowField is the
        // employee's column that is matched to the chosen node.
        e.sideTree = SideTree{.name = QStringLiteral("dbfirms"),
                              .provider = QStringLiteral("Emp_ListFirmsdb"),
                              .sql = QStringLiteral("Departments"),
                              .nodeField = QStringLiteral("Firm_ID"),
                              .parentField = QStringLiteral("Parent_id"),
                              .nameField = QStringLiteral("Desc_Name_a"),
                              .nameFieldE = QStringLiteral("Desc_Name_e"),
                              .rowField = QStringLiteral("Firm_id"),
                              .treeName = QStringLiteral("Firms"),
                              .noNodes = int(EmpMsg::NoDepartments)};
        return e;
    }();
    return s;
}

// An empty list or department 0 returns false before any statement is sent, so false does not
// always mean that the server refused.
bool moveEmployees(const QList<qint64> &employees, qint64 department)
{
    if (employees.isEmpty() || department == 0)
        return false;
    QStringList numbers;
    for (qint64 n : employees)
        numbers << QString::number(n);
    // The numbers go in as an SQL fragment, since a plain value would be one single text:
    // employees 3, 7 and 12 become the list "3, 7, 12". Only formatted integers may be joined
    // here, because a fragment is not treated as a value.
    return dataaccess::RemoteExec(clientui::ScreenTexts::of(Texts).sql(
        QStringLiteral("Move"),
        {{QStringLiteral("firm"), department},
         {QStringLiteral("emps"),
          QVariant::fromValue(clientui::SqlFragment{numbers.join(QStringLiteral(", "))})}}));
}

// Any field other than Manage_Dept_ID is handled as if the group had been chosen. With group 4
// set, the department is put to 0.
void keepOneManaged(MasterCardModel &model, const QString &chosenField)
{
    data::DataSet &db = model.dataSet();
    // Outside an edit a change signal comes from reading or moving between records, and writing
    // then would alter a record nobody is editing.
    if (!db.isEditing())
        return;
    const QString dept = QStringLiteral("Manage_Dept_ID");
    const QString group = QStringLiteral("Manage_Group_ID");
    const bool deptChosen = chosenField.compare(dept, Qt::CaseInsensitive) == 0;
    Field *chosen = db.fieldByName(deptChosen ? dept : group);
    // Only a positive choice clears the other field. This also ends the chain when the write below
    // signals again: the cleared field then counts as the chosen one, holds 0 and changes nothing.
    if (chosen->asLargeInt() > 0)
        db.fieldByName(deptChosen ? group : dept)->setAsInteger(0);
}

void addMoveMenu(MasterCard *card)
{
    // Opening can hand back a card that already has the menu, or none at all. The property
    // prevents a second menu and a second connection on the same grid.
    if (!card || card->property("moveMenu").toBool())
        return;
    card->setProperty("moveMenu", true);
    n47::TsDBGridMod *grid = card->grid();
    const CardLabels &labels = CardLabels::of(Texts);
    auto *menu = new QMenu(card);
    menu->setObjectName(QStringLiteral("Menu"));
    QAction *move = menu->addAction(labels.text(QStringLiteral("M100")));
    move->setObjectName(QStringLiteral("M100"));
    QObject::connect(move, &QAction::triggered, card, [card, grid] {
        runCardStep([card, grid] {
            MasterCardModel &m = card->model();
            QString name;
            const Currency department = PickDepartment(name);
            // A zero department means that none was picked, so the list and the selection stay as
            // they are.
            if (department.isZero())
                return;
            QList<qint64> chosen = employeesAt(m.dataSet(), grid->SelectedDataRows());
            // Without selected rows the current employee is moved. The menu entry is disabled on
            // an empty list, so a current row exists here.
            if (chosen.isEmpty())
                chosen << m.dataSet().fieldByName(fld::Emp_id)->asLargeInt();
            // Currency is a scaled integer: department 12 is held as 12 times Scale, and the
            // division gives back 12.
            moveEmployees(chosen, department.raw() / Currency::Scale);
            // The selection refers to rows of the old list, so it is dropped before the reload
            // replaces them.
            grid->clearSelection();
            m.reloadList();
        });
    });
    // Qt emits customContextMenuRequested only under this policy.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, card, [card, grid, menu, move] {
        // Checked at each opening of the menu, because the list changes with the chosen
        // department.
        move->setEnabled(!card->model().dataSet().isEmpty());
        menu->popup(QCursor::pos());
    });
}

void installEmployeesList()
{
    // The lambda runs at each opening, so the screen description is not built before the first
    // one. addMoveMenu() accepts both a null card and one that was already open.
    access::registerOpenEmployeesList([] { addMoveMenu(openMasterCard(TEmpList())); });
}

} // namespace norvane::custody
