#pragma once
// Reads the structs that describe one screen to a frame (a card, a voucher, a document) and
// reports every member that only one file sets: an option of one screen belongs in that screen's
// rules, not in what every screen of the frame carries. Names (a table, a key, a column, a text)
// are description whoever sets them.
#include <QList>
#include <QString>
#include <QStringList>

namespace norvane::test {

// A description struct: the header that declares it (from the tree's root) and its name.
struct DescriptionStruct {
    QString header;
    QString name;
};

// The data members of a struct: their names and declared types ("bool", "QList<Button>"), in
// the order declared. Member functions, nested types and static members are not data members.
struct StructMember {
    QString name;
    QString type;
};
QList<StructMember> structMembers(const QString &headerText, const QString &structName);

// A member that names a table, a key, a column, a provider or a text: a text type (QString,
// QStringList) whose name ends in one of those words ("partyTable", "keyField", "texts").
bool isNameMember(const StructMember &member);

// The frames' description structs.
const QList<DescriptionStruct> &frameDescriptions();

// One offence a member: "MasterScreen::firstPage: set by one file: client/custody/AssetEdit.cpp"
// (or "set by no file"). A file sets a member when, outside comments, it assigns it, streams
// into it or fills it by a call (`.member =`, `.member.sub =`, `.member << x`,
// `.member.append(`), and it names the struct. Members listed in `allowed` ("Struct::member")
// are passed over.
QStringList checkDescriptions(const QString &root, const QString &folder,
                              const QList<DescriptionStruct> &structs,
                              const QStringList &allowed = {});

} // namespace norvane::test
