#pragma once
// One row of the tree card: the table a tree keeps, its key, parent and name columns, the
// screen key its rights, provider and texts go by, and the boxes of its edit panel. A tree's
// own rules (numbering, code, delete checks) are a TreeCardModel subclass.
#include <QList>
#include <QString>

namespace norvane::frames::tree {

// A box of the edit panel: the field it edits and the label's key in the texts ("label.X").
struct TreeBox {
    QString name;  // the box's object name ("xFirm_id")
    QString field; // the field it is bound to ("Firm_Code")
    QString label; // labels key
};

struct TreeScreen {
    QString key;      // screen key: rights and provider
    QString texts;    // the texts file (":/texts/<texts>.json"): messages, "Tree" SQL, labels
    QString formName; // the window's object name
    QString table;
    QString keyField;
    QString parentField = QStringLiteral("Parent_id");
    QString nameA, nameE;
    QList<TreeBox> boxes;
};

} // namespace norvane::frames::tree
