#pragma once
// The two hierarchies of the custody module on the tree card: the departments tree (TDepTree,
// firms and their departments in Firms, screen key "Firms_and_Departments", opened through the
// OpenDepartmentsTree hook) and the locations tree (TList04, the asset register's locations in
// L04, command and screen key "List04"). Every call opens another window while the user holds
// the Open right.
//
// A new department is numbered at the save, inside its transaction: Firm_ID is the next key of
// the table and its code ("Dep. number") the parent's number followed by the highest sibling's
// Firm_ID + 1 ("1" and "3" give "13"); a code the user typed stays, an empty one takes Firm_ID.
// A department with sub-departments or employees is not deleted.
#include "client/frames/tree/TreeCard.h"

namespace norvane::custody {

class DepartmentTreeModel : public frames::tree::TreeCardModel
{
    Q_OBJECT
public:
    explicit DepartmentTreeModel(QObject *parent = nullptr);

    static inline const QString ScreenKey = QStringLiteral("Firms_and_Departments");
    static const frames::tree::TreeScreen &treeScreen();

    // The code a new department under parent gets now.
    static QString codeUnder(qint64 parent);

protected:
    void newNode(data::DataSet &db) override;
    void checkSave() override;
    void numberAtSave() override;
    void checkDelete(qint64 node) override;
    QString deleteQuestion(qint64 node) const override;

private:
    QString m_offeredCode; // the code a new row was given; unchanged, it is computed again
};

// The locations: a new one is numbered at the save unless a number was typed; a location with
// children is deleted neither with nor without a question.
class LocationTreeModel : public frames::tree::TreeCardModel
{
    Q_OBJECT
public:
    explicit LocationTreeModel(QObject *parent = nullptr);

    static inline const QString ScreenKey = QStringLiteral("List04");
    static const frames::tree::TreeScreen &treeScreen();
};

frames::tree::TreeCard *TDepTree();
frames::tree::TreeCard *TList04();

// Installs the departments tree on its hook and the "List04" opener (registerCustodyScreens()).
void installDepartmentTrees();

} // namespace norvane::custody
