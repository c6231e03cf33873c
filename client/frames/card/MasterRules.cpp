/*
 * Turns the text typed into a find or go-to question into an SQL LIKE condition, and gives the
 * default post and in-use locking that a list's own rules may override. nameCriteria picks the
 * name column and the pattern by the screen's find style; codeCriteria searches the code column
 * with the pattern of the default name search. The pattern becomes a quoted literal followed by
 * the dialect's escape clause.
 */
#include "client/frames/card/MasterRules.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/MasterCardModel.h"
#include "common/shared/SharedText.h"
#include "library/components/core/BiDi.h"
#include "platform/db/Dialect.h"

namespace norvane::frames::card {

namespace {

// A typed text as an SQL literal.
QString quoted(const QString &text)
{
    return clientui::ScreenTexts::sqlValue(text);
}

} // namespace

QString escapedLike(QString typed)
{
    return quoted(escapedLikePattern(std::move(typed))) + db::Dialect::likeEscape();
}

QString wildLike(const QString &typed)
{
    return quoted(db::Dialect::likePattern(typed + u'*', db::Dialect::likeWildcards))
           + db::Dialect::likeEscape();
}

bool MasterRules::apply()
{
    return PostDataSet(m.dataSet(), m.screen().key, true); // a refusal is shown, change dropped
}

QStringList MasterRules::lockedWhenInUse() const
{
    return {m.screen().keyField};
}

QString MasterRules::nameCriteria(const QString &typed) const
{
    const MasterScreen &s = m.screen();
    switch (s.find) {
    case FindStyle::NameOnly: {
        // Only the first "*" is a wildcard: a name without one matches exactly.
        QString pattern = typed;
        // With "ab*c*" the pattern becomes "ab%c*": the second star is left as typed.
        if (const qsizetype star = pattern.indexOf(u'*'); star >= 0)
            pattern[star] = u'%';
        return s.nameField + QStringLiteral(" Like ")
               + quoted(db::Dialect::likePattern(pattern, u"%_")) + db::Dialect::likeEscape();
    }
    case FindStyle::NameAnyLang: {
        const QString &column = shared::ContainsArabic(typed) ? s.nameField : s.nameFieldE;
        return column + QStringLiteral(" LIKE ") + escapedLike(typed);
    }
    default: {
        // A list without an English name column is searched by its one name in either language;
        // otherwise the condition would lack a column.
        const bool arabic = n47::IsRightToLeft() || s.nameFieldE.isEmpty();
        return (arabic ? s.nameField : s.nameFieldE) + QStringLiteral(" LIKE ") + wildLike(typed);
    }
    }
}

QString MasterRules::codeCriteria(const QString &typed) const
{
    return m.screen().codeField + QStringLiteral(" LIKE ") + wildLike(typed);
}

} // namespace norvane::frames::card
