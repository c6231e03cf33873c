#pragma once
// The styles the user can choose for the themed controls: 22 names, each with its style value,
// and the translation of a chosen name (or position) into the value.
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace norvane::theme {

// The style values of the themed controls (27 values; the ordinals are stored and compared).
enum TTMSStyle {
    tsOffice2003Blue,
    tsOffice2003Silver,
    tsOffice2003Olive,
    tsOffice2003Classic,
    tsOffice2007Luna,
    tsOffice2007Obsidian,
    tsWindowsXP,
    tsWhidbey,
    tsCustom,
    tsOffice2007Silver,
    tsWindowsVista,
    tsWindows7,
    tsTerminal,
    tsOffice2010Blue,
    tsOffice2010Silver,
    tsOffice2010Black,
    tsWindows8,
    tsOffice2013White,
    tsOffice2013LightGray,
    tsOffice2013Gray,
    tsWindows10,
    tsOffice2016White,
    tsOffice2016Gray,
    tsOffice2016Black,
    tsOffice2019White,
    tsOffice2019Gray,
    tsOffice2019Black,
};

// The 22 choosable styles in list order ("Windows 7" first, "Office 2019 Black" last).
const QList<std::pair<QString, TTMSStyle>> &TMSStyleList();

// Clears names and values and fills them with the 22 names and their style values, in list
// order (the options screen's style box keeps the value beside each name).
void FillTMSStyleList(QStringList &names, QList<TTMSStyle> &values);

// A non-empty name: the style of the list entry with that name, ignoring case, else
// tsOffice2003Blue. An empty name: the style at position index, else tsOffice2003Blue.
TTMSStyle TMSStyleFromName(const QString &name, int index);

} // namespace norvane::theme
