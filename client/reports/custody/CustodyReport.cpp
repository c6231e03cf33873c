/*
 * Carries one report from its rights key to the preview. A caller checks allowed(), fills data
 * sets through open(), then calls printCard() or printList(), which load the template and go on to
 * preview(). The data sets live in a map and are bound to rep under the names the template uses.
 * Two free functions load a shipped template and bring an open screen to the front.
 */
#include "client/reports/custody/CustodyReport.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/reports/templates/TemplateInstall.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "platform/report/ui/ReportUi.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>

namespace norvane::custody {

CustodyReport::CustodyReport(const QString &key) : m_key(key)
{}

// Members are destroyed in reverse order, so the data sets go before rep; unbinding first keeps
// rep from holding pointers to them.
CustodyReport::~CustodyReport()
{
    for (const auto &[name, set] : m_sets)
        rep.unbind(name);
}

bool CustodyReport::allowed() const
{
    return access::HasRight(m_key, QStringLiteral("Open"));
}

const clientui::ScreenTexts &CustodyReport::texts() const
{
    return clientui::ScreenTexts::of(m_key);
}

data::DataSet &CustodyReport::dataSet(const QString &name)
{
    std::unique_ptr<data::DataSet> &set = m_sets[name];
    // rep is given the bare address, which stays valid because the map owns the set until the
    // destructor.
    if (!set) {
        set = std::make_unique<data::DataSet>();
        rep.bindDataSet(name, set.get());
    }
    return *set;
}

void CustodyReport::open(const QString &name, const QString &sql, const QString &provider)
{
    dataaccess::OpenQuery(dataSet(name), provider.isEmpty() ? m_key : provider, sql);
}

void CustodyReport::preview()
{
    if (!report::prepareReport(rep)) {
        // A report without pages ends quietly, with no message.
        if (rep.pageCount() > 0)
            n47::PromptError(rep.errorString());
        return;
    }
    report::showPreview(rep);
}

void CustodyReport::printCard(const QString &templateId)
{
    if (printing::LoadReport(rep, templateId, -1))
        preview();
}

void CustodyReport::printList(const QString &templateId)
{
    // The shipped copy is tried only after the first load has failed.
    if (printing::LoadReport(rep, templateId, -1) || LoadShippedTemplate(rep, templateId))
        preview();
}

bool LoadShippedTemplate(report::Report &rep, const QString &templateId)
{
    const bool arabic = n47::IsRightToLeft();
    QByteArray xml = reports::shippedTemplate(templateId + QStringLiteral("_e.fr3"));
    // Arabic uses the plain name, and English falls back to it when there is no _e copy.
    if (arabic || xml.isEmpty())
        xml = reports::shippedTemplate(templateId + QStringLiteral(".fr3"));
    if (xml.isEmpty() || !rep.loadFromData(xml))
        return false;
    const shared::TFirmInfo &firm = shared::SetupData().FirmInfo;
    rep.setVariableText(QStringLiteral("_FirmName"), firm.firmName);
    rep.setVariableText(QStringLiteral("_Address"), firm.Address);
    rep.setVariableText(QStringLiteral("_Phone"), firm.Phone);
    rep.setVariableText(QStringLiteral("_AppName"), n47::AppName());
    rep.setVariableText(QStringLiteral("VatNo"), shared::SetupData().VatNumber);
    rep.setVariableText(QStringLiteral("PrintDate"), QString());
    return true;
}

bool BringScreenForward(const QString &objectName)
{
    for (QWidget *w : QApplication::allWidgets()) {
        // isHidden() is tested rather than visibility: a screen inside a background tab page is
        // not visible, yet was not hidden itself, and must still be found.
        if (w->isHidden() || w->objectName().compare(objectName, Qt::CaseInsensitive) != 0)
            continue;
        // Each tab page on the way up becomes its tab widget's current page.
        for (QWidget *page = w; page; page = page->parentWidget()) {
            auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
            if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
                tabs->setCurrentWidget(page);
        }
        w->window()->raise();
        w->setFocus();
        return true;
    }
    return false;
}

} // namespace norvane::custody
