#pragma once
// The master lists of vendors ("PrintRep417") and customers ("PrintRep428"): chosen by number,
// by name or contact patterns, by phones, fax or mobile, and by status, ordered by number or
// name. What users type selects rows and never becomes SQL: the typed texts reach the
// statement only as quoted literals, and in the name and contact patterns only the user's "*"
// is a wildcard ("%", "_" and "\" match themselves). Patterns ignore case on both engines.
//
//   TRep417Model m;
//   m.applyDefaults();                 // "All records", "By vendor number"
//   m.setTicked("F2", true);
//   m.typed("F2") = "al*";             // names beginning with "al"
//   m.ok();
#include "client/reports/money/MoneyCriteria.h"
#include "client/reports/money/MoneyReportModel.h"
#include "client/reports/money/PartyLookup.h"

namespace norvane::reports {

// The LIKE pattern of a typed text under ESCAPE '\': "%", "_" and "\" match themselves, "*"
// matches anything.
QString StarPattern(const QString &typed);

class TRepPartyListModel : public MoneyReportModel
{
public:
    TRepPartyListModel(const QString &unitName, const PartyKind &kind, int badPartyMessage);

    void applyDefaults() override;

    const PartyKind &kind() const { return m_kind; }
    // The typed criteria "F2" .. "F7" with their boxes "C2" .. "C7".
    static const QStringList &typedEdits();
    NumberListChoice &typed(const QString &edit);
    // "C1": the party numbers ("F1") behind the codes shown.
    NumberListChoice &numbers() { return m_numbers; }
    const QString &codes() const { return m_codes; }

    // The values of the status list (1 all, 2 active only, 3 non-active only) and of the
    // sorting list (1 by number, 2 by name); 0 while nothing is chosen.
    int status = 0;
    int sorting = 0;
    QStringList statusTexts() const;
    QStringList sortingTexts() const;

    // The picker while "C1" is ticked: the id and the code join their lists.
    bool pickParty();
    // The code box typed; emptied, it empties the numbers.
    void setCodes(const QString &codes);

    QString criteriaText() const;
    QString listSql() const;

protected:
    void run() override;

private:
    void check();

    const PartyKind &m_kind;
    int m_badParty;
    NumberListChoice m_numbers;
    QString m_codes;
    QHash<QString, NumberListChoice> m_typed;
};

class TRep417Model : public TRepPartyListModel
{
public:
    TRep417Model();
};

class TRep428Model : public TRepPartyListModel
{
public:
    TRep428Model();
};

} // namespace norvane::reports
