#pragma once
// One row of the master screens' table: what describes one master list (table, key, names,
// in-use test, toolbar, find style, print, boxes) and the rules it brings. What one list does its
// own way (its pickers, grids, pages and operations) its rules give (MasterRules), so the row
// holds only what many lists set. The frame (MasterCard over MasterCardModel) reads nothing
// else, so a new list is a new row with its rules.
//
// The texts of a screen (captions, messages, SQL) sit in its JSON file ":/texts/<texts>.json";
// the row names the messages the frame shows by their numbers in that file.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace norvane::frames::card {

class MasterCardModel;
class MasterRules;
struct CardBox;

// The shape of a list: which rules its area gives it, and whether the frame lays it out as
// boxes, a grid, or a grid beside a detail panel (UnitsList, ClassesList).
enum class Family {
    CodedCard,    // vendors, banks: a code column beside the internal number
    StoreCard,    // stores: typed number, the main and expiry store roles
    NumberedCard, // commission agents, drivers, terminals: the number is the key
    UnitsList,    // measurement units, edited in a grid
    ClassesList,  // customer classes: grid beside the detail panel
    LowestCost,   // lowest item cost pairs
};

// The right the opener asks before the screen opens (nothing, or the right named). NewInstance:
// with the Open right every call opens another window; without it an open one comes forward.
enum class OpenRight { None, Open, Edit, NewInstance };

// Where the card stands after an insert or edit is cancelled.
enum class AfterCancel { Stay, Last, Reread };

// What F5 offers: the find menu's entries, or one name question.
enum class FindStyle {
    None,
    CodeOrName,   // menu "Code" / "Name": LIKE pattern with "*" appended
    NumberOrName, // menu "ID" / "Name": a whole number to locate, or a LIKE pattern
    NameOnly,     // one question; only the first "*" becomes "%" (exact match without one)
    NameAnyLang,  // one question; the Arabic column when the text holds Arabic letters
    Number,       // Go to asks one whole number and locates that record exactly
};

// The toolbar's buttons. The order of a row's toolbar is the order on the screen; the form-key
// chain offers a key to the last button first, so `esc` decides which Esc button answers.
enum class Button {
    Save,
    Cancel,
    Add,
    Del,
    Print,
    Goto,
    Find,
    Refresh,
    First,
    Prior,
    Next,
    Last,
    Close,
    Design // the print's template in the designer; no key of its own, F10 stays with Print
};
enum class Esc {
    Closes,      // Close answers Esc first: an edit in progress is dropped
    CancelsFirst // Cancel answers Esc while editing; Close while browsing
};

// The messages the frame itself shows, by their numbers in the screen's texts (0: none).
struct FrameMessages {
    int notFound = 1;      // a requested or found record is absent
    int inUse = 6;         // deleting a record in use
    int confirmDelete = 0; // "@" replaced by code and name; 0: no question
    int findCaption = 8;
    int findCodePrompt = 9; // also the number prompt of FindStyle::NumberOrName
    int findNamePrompt = 10;
    int noMatch = 1;     // a find without a match
    int gotoCaption = 0; // the go-to question of FindStyle::NameAnyLang and Number
    int gotoPrompt = 0;
    bool confirmNamesKey = false; // the delete question names the key instead of the code
    int numberNotFound = 0;       // a go-to number whose record is not listed (0: noMatch)
};

// The in-use test of a record: rows of `tables` under "<field> = <key>", asked in this order.
struct InUseTest {
    QStringList tables;
    QString field;
    // A record in use may still be deleted (the rows referring to it keep the old key); its
    // fields stay locked.
    bool mayDelete = false;
};

// A grid of rows under the card that belong to the current record (an item's barcodes): a data
// set of its own, opened for the record's key after every move, with its own Add, Delete, Save
// and Cancel buttons under the screen's rights, applied through the provider "<key><name>".
// Its texts: the SQL item `sql` (":key" the record's key), the labels "detail.title" and
// "detail.<field>".
struct DetailGrid {
    QString name;     // the data set's name
    QString sql;      // the rows of one record
    QString keyField; // the column holding the record's key
    QString field;    // the one column shown and edited
    QString gridName; // the grid's object name
    int maxLength = 0;
    QString page{}; // the page that holds the grid (CardBox::page); empty: under the boxes
    // A column before `field` showing the names of what a row chooses (calculated by the rules,
    // Arabic and English), titled by the label "detail.<pickNameA>"; Space or F2 on it, or a
    // double click, lets the rules' picker choose (MasterRules::pickDetail). Empty: none.
    QString pickNameA{};
    QString pickNameE{};
};

// A read-only grid of rows that belong to the current record (a derived schedule): a data set
// of its own opened through the provider "<key><name>" from the SQL item `sql` (":key" the
// record's key) after every move, its columns titled by the labels "<name>.<field>".
struct ShownGrid {
    QString name;
    QString sql;
    QStringList fields;
    QString gridName;
    QString page;
};

// A tree of places (locations, departments) beside the card whose chosen node filters the
// card's rows: the tree's rows come from the SQL item `sql` through the provider `provider`,
// the card's list item "list" takes the node's key as ":node", and a new record starts in the
// chosen node (its column `rowField`). The tree is read-only and shown expanded, the node's
// name in the language of the screen.
struct SideTree {
    QString name;                               // the tree rows' data set name
    QString provider;                           // the provider the tree rows open through
    QString sql;                                // the SQL item of the tree rows
    QString nodeField;                          // the node's key
    QString parentField;                        // the parent's key (0: a top node)
    QString nameField;                          // Arabic name
    QString nameFieldE;                         // English name
    QString rowField;                           // the card's column naming the node
    QString treeName = QStringLiteral("Firms"); // the tree view's object name
    // The message shown when the tree has no nodes, the window then staying closed; 0: the
    // card opens on an empty tree.
    int noNodes = 0;
};

struct MasterScreen {
    QString command;  // opener's command name
    QString key;      // screen key: rights and provider name
    QString formName; // the window's object name
    QString texts;    // the JSON texts of the screen
    Family family = Family::CodedCard;

    QString table;
    QString keyField;
    QString codeField;  // coded cards only
    QString nameField;  // Arabic name (or the one name)
    QString nameFieldE; // English name; empty for one-name lists
    InUseTest inUse;

    OpenRight openRight = OpenRight::Open;
    bool startsNew = true; // the card opens on a new record (its Add right permitting)
    // Refresh stands on the record it was on again (else on the first).
    bool refreshKeepsRecord = false;
    // Cancelling a new record of an empty list closes the window.
    bool closesWhenEmpty = false;
    AfterCancel afterCancel = AfterCancel::Stay;
    FindStyle find = FindStyle::CodeOrName;
    bool rememberSize = true; // the window's size is kept between runs
    QString activationFocus;  // field whose box takes the focus when the window activates
    QList<Button> toolbar;
    Esc esc = Esc::Closes;
    FrameMessages msg;

    // Prints the current record (its key); empty: no print button action.
    std::function<void(int id)> print;
    // Clean-up statements run with the deletion in one transaction (SQL template name, "{id}").
    QString cleanUpSql;

    // The list's rules over the frame's model, and its boxes in layout order (none: a list
    // edited in the grid only).
    std::function<std::unique_ptr<MasterRules>(MasterCardModel &)> rules;
    std::function<QList<CardBox>()> boxes;
    std::optional<DetailGrid> detail;
    // A read-only list of all records beside the card: the key, and the name in the language of
    // the screen, titled by the labels "column.<key>" and "column.<name>". Choosing a row moves
    // the card there.
    bool sideList = false;
    // With a side tree, a record asked for by its key (go to, find) is found in whatever node
    // holds it: the tree moves there first.
    std::optional<SideTree> sideTree;
};

// The SQL items every master screen's texts hold, and those some families add.
namespace CardSql {
inline const QString List = QStringLiteral("list");           // the list (Msg1 item 1)
inline const QString ItemNames = QStringLiteral("names");     // lowest cost: the items' names
inline const QString DropListSuffix = QStringLiteral("List"); // "<field>List": a drop list
} // namespace CardSql

} // namespace norvane::frames::card
