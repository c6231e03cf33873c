#pragma once
// The people screens' rows on the custody screens' server: departments 1 "Head office" and
// 2 "Sales"; program list 1 with item 1 "Manager", list 2 with items 1-12; nationality 1;
// location 1; no groups, asset classes, makers or dealers. Employees are added by each test.
#include "tests/custody/CustodyScreenFixture.h"

#include <QApplication>
#include <QPointer>

namespace norvane::test {

inline void seedPeople(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Firms (Firm_ID, Parent_id, Firm_Code, Desc_Name_a,"
                          " Desc_Name_e) VALUES (1, 0, '1', 'الإدارة العامة', 'Head office')"));
    c.exec(QStringLiteral("INSERT INTO Firms (Firm_ID, Parent_id, Firm_Code, Desc_Name_a,"
                          " Desc_Name_e) VALUES (2, 1, '12', 'المبيعات', 'Sales')"));
    c.exec(QStringLiteral("DELETE FROM Lists WHERE List_Id IN (1, 2)"));
    c.exec(QStringLiteral("INSERT INTO Lists (List_Id, Item_Id, Name_a, Name_e)"
                          " VALUES (1, 1, 'مدير', 'Manager')"));
    for (int item = 1; item <= 12; ++item)
        c.exec(QStringLiteral("INSERT INTO Lists (List_Id, Item_Id, Name_a, Name_e)"
                              " VALUES (2, %1, 'مهمة %1', 'Task %1')")
                   .arg(item));
    c.exec(QStringLiteral("DELETE FROM LNational"));
    c.exec(QStringLiteral("INSERT INTO LNational (National_id, Name_a, Name_e)"
                          " VALUES (1, 'سعودي', 'Saudi')"));
    c.exec(QStringLiteral("INSERT INTO L04 (Item_id, Parent_id, Name_a, Name_e)"
                          " VALUES (1, 0, 'المستودع', 'Warehouse')"));
}

// An employee by statement: number, department, group and English name (the Arabic one too).
inline void addEmployee(db::Connection &c, int id, int firm, int group, const QString &name)
{
    c.exec(QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code, Firm_id, Group_id, Name_a,"
                          " Name_e) VALUES (%1, '%1', %2, %3, '%4', '%4')")
               .arg(id)
               .arg(firm)
               .arg(group)
               .arg(name));
}

// The shown windows of that object name.
inline QList<QPointer<QWidget>> openForms(const QString &name)
{
    QList<QPointer<QWidget>> forms;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == name && w->isVisible())
            forms << w;
    return forms;
}

} // namespace norvane::test
