#pragma once
// A text in both languages, as the report templates and the criteria screens declare their
// captions.
//
//   const BiText title{QStringLiteral("الأصناف"), QStringLiteral("Items")};
//   label->setText(title.in(arabic));
#include <QString>

namespace norvane::clientui {

struct BiText {
    QString ar;
    QString en;
    const QString &in(bool arabic) const { return arabic ? ar : en; }
};

} // namespace norvane::clientui
