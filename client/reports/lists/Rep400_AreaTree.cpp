/*
 * Prints the area tree by letting the report walk an outline instead of a data set. The print
 * loads the template, fills a hidden outline and sets the row count from it; the report then moves
 * through a user data set whose callbacks only change the current item number. Every value the
 * template asks for is read from that item. The outline exists only while the report is being
 * output.
 */
#include "client/reports/lists/Rep400_AreaTree.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/TreeFillers.h"
#include "client/foundation/printing/ReportLoad.h"
#include "client/foundation/printing/ReportOutput.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/controls/outline/TxOutline.h"

#include <QLayout>

namespace norvane::reports {

using printing::OutputReport;

namespace {

const QString AreaTreeUnit = QStringLiteral("Rep400_AreaTree");

} // namespace

TRep400_::TRep400_(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Rep400_"));
    const clientui::ScreenTexts &texts = clientui::ScreenTexts::of(AreaTreeUnit);
    setWindowTitle(n47::IsRightToLeft() ? texts.captionA() : texts.captionE());
    RepT.bindUserDataSet(QStringLiteral("udb"), &udb);
    // The outline counts its items from 1, so the first row sets 1 and not 0.
    udb.onFirst = [this] { m_current = 1; };
    udb.onNext = [this] { ++m_current; };
    RepT.onGetValue = [this](const QString &name) { return RepTGetValue(name); };
}

TRep400_::~TRep400_()
{
    // The callback holds this form, and udb is destroyed before RepT because it is declared after
    // it, so both links are cut while the two objects still exist.
    RepT.onGetValue = nullptr;
    RepT.unbind(QStringLiteral("udb"));
}

// Answers the template's four names, compared without regard to case. An item text such as
// "12:North" gives "12" for CurID and "North" for CurData. Without an outline, or past its last
// item, the value is invalid.
QVariant TRep400_::RepTGetValue(const QString &name)
{
    const auto is = [&](const char *n) {
        return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    };
    if (!is("CurID") && !is("CurData") && !is("CurLevel") && !is("HasItems"))
        return QVariant();
    if (m_current == 0)
        m_current = 1;
    if (!m_outline || m_current > m_outline->ItemCount())
        return QVariant();
    const n47::TxOutlineNode *item = m_outline->Items(m_current);
    if (is("CurID"))
        return item->Text().section(u':', 0, 0);
    if (is("CurData"))
        return item->Text().section(u':', 1, 1);
    // Levels start at 1 in the outline, while the report indents from 0: an item on level 3 gives
    // 2.
    if (is("CurLevel"))
        return item->Level() - 1;
    return item->HasItems();
}

void TRep400_::print()
{
    if (!printing::LoadReport(RepT, QStringLiteral("400"), -1))
        return;
    // The rows are the outline's items: an area the outline leaves out is not a row.
    m_outline = std::make_unique<n47::TxOutline>(this);
    m_outline->hide();
    dialogs::FillAreaTree(*m_outline);
    if (m_outline->ItemCount() == 0) {
        m_outline.reset();
        n47::ShowError(clientui::ScreenTexts::of(AreaTreeUnit).message(1));
        return;
    }
    // The count must be set before the output, because the user data set has no rows of its own to
    // count.
    udb.recordCount = m_outline->ItemCount();
    m_outline->FullExpand();
    m_current = 1;
    OutputReport(RepT, false);
    // Dropping the outline and the position makes later value requests return an invalid value
    // instead of old rows.
    m_outline.reset();
    m_current = 0;
}

void PrintRep400_(QWidget *tab)
{
    if (!access::HasRight(AreaTreeUnit, QStringLiteral("Open")))
        return;
    // The form is a local object, so it leaves the tab's layout and is destroyed as soon as
    // print() returns.
    TRep400_ form(tab);
    if (tab && tab->layout())
        tab->layout()->addWidget(&form);
    form.print();
}

} // namespace norvane::reports

#include "moc_Rep400_AreaTree.cpp"
