/*
 * Holds the one table that ties each style's display name to its enum value, and answers from it
 * in two ways. FillTMSStyleList copies it into two parallel lists for a chooser, and
 * TMSStyleFromName turns a chosen name or position back into a value. A position in the table is
 * not the enum's ordinal.
 */
#include "TMSStyles.h"

namespace norvane::theme {

const QList<std::pair<QString, TTMSStyle>> &TMSStyleList()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Position 0 is tsWindows7, whose ordinal is 11.
    static const QList<std::pair<QString, TTMSStyle>> list = {
        {QStringLiteral("Windows 7"), tsWindows7},
        {QStringLiteral("Windows 8"), tsWindows8},
        {QStringLiteral("Windows 10"), tsWindows10},
        {QStringLiteral("Terminal"), tsTerminal},
        {QStringLiteral("Office 2003 Olive"), tsOffice2003Olive},
        {QStringLiteral("Office 2003 Silver"), tsOffice2003Silver},
        {QStringLiteral("Office 2003 Blue"), tsOffice2003Blue},
        {QStringLiteral("Office 2007 Luna"), tsOffice2007Luna},
        {QStringLiteral("Office 2007 Silver"), tsOffice2007Silver},
        {QStringLiteral("Office 2007 Obsidian"), tsOffice2007Obsidian},
        {QStringLiteral("Office 2010 Blue"), tsOffice2010Blue},
        {QStringLiteral("Office 2010 Silver"), tsOffice2010Silver},
        {QStringLiteral("Office 2010 Black"), tsOffice2010Black},
        {QStringLiteral("Office 2013 White"), tsOffice2013White},
        {QStringLiteral("Office 2013 Light gray"), tsOffice2013LightGray},
        {QStringLiteral("Office 2013 Gray"), tsOffice2013Gray},
        {QStringLiteral("Office 2016 White"), tsOffice2016White},
        {QStringLiteral("Office 2016 Gray"), tsOffice2016Gray},
        {QStringLiteral("Office 2016 Black"), tsOffice2016Black},
        {QStringLiteral("Office 2019 White"), tsOffice2019White},
        {QStringLiteral("Office 2019 Gray"), tsOffice2019Gray},
        {QStringLiteral("Office 2019 Black"), tsOffice2019Black},
    };
    return list;
}

void FillTMSStyleList(QStringList &names, QList<TTMSStyle> &values)
{
    // Both lists are emptied together so that names[i] and values[i] keep describing the same
    // style.
    names.clear();
    values.clear();
    for (const auto &[name, style] : TMSStyleList()) {
        names.append(name);
        values.append(style);
    }
}

TTMSStyle TMSStyleFromName(const QString &name, int index)
{
    const auto &list = TMSStyleList();
    if (!name.isEmpty()) {
        for (const auto &[entry, style] : list) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return style;
        }
        // An unknown name does not fall back to index; a non-empty name decides alone.
        return tsOffice2003Blue;
    }
    // Position 3 gives tsTerminal; -1, as for no selection, or 22 gives the default.
    if (index >= 0 && index < list.size())
        return list.at(index).second;
    return tsOffice2003Blue;
}

} // namespace norvane::theme
