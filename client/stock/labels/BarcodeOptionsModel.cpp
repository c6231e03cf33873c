/*
 * Moves the label layout between the shared settings, the box record and the template file of one
 * language. Applying, reading back and previewing all begin with load(), which reads the template
 * afresh and drops what the report held in memory. A failing step puts its reason in m_error, and
 * false travels up through the calling methods.
 */
#include "client/stock/labels/BarcodeOptionsModel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/ClientSettings.h"
#include "library/components/core/BiDi.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>

namespace norvane::stock::labels {

// The language is fixed at construction; a later change of direction does not switch the template.
BarcodeOptionsModel::BarcodeOptionsModel() : BarcodeOptionsModel(!n47::IsRightToLeft())
{}

BarcodeOptionsModel::BarcodeOptionsModel(bool english) : m_english(english)
{}

bool BarcodeOptionsModel::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool BarcodeOptionsModel::load()
{
    m_error.clear();
    m_report.clear();
    QString why;
    if (!loadLabelTemplate(m_report, m_english, &why))
        return fail(why);
    return true;
}

// An exception from the save becomes an ordinary false with its text in m_error, so callers need
// no handler of their own.
bool BarcodeOptionsModel::storeSettings()
{
    shared::SetupData().BarcodeLabel = boxes;
    try {
        dataaccess::SaveSettings(access::CurrentUser().User_ID, 0);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return true;
}

bool BarcodeOptionsModel::open()
{
    boxes = shared::SetupData().BarcodeLabel;
    // A stored layout wins over the template: preview(true) writes it into the file on opening.
    if (!labelLayoutNeverStored(boxes))
        return preview(true);
    // Never stored: show the template as it is and change nothing.
    if (!load())
        return false;
    boxes = readLabelLayout(m_report, boxes);
    return preview(false);
}

bool BarcodeOptionsModel::apply()
{
    if (!load())
        return false;
    QString why;
    if (!applyLabelLayout(m_report, boxes, &why))
        return fail(why);
    // The shared settings first: a refused save leaves the template as it was.
    if (!storeSettings())
        return false;
    // The target can differ from the file that was loaded: in English with only "460.fr3" present,
    // that file is read and "460e.fr3" is written.
    const QString target = labelTemplateTarget(m_english);
    // The folder may not exist yet when the built-in template was used.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!m_report.save(target))
        return fail(target + u'\n' + m_report.errorString());
    return true;
}

// Takes the layout from the file and not from the report in memory, so designer changes count only
// once they are saved to the template.
bool BarcodeOptionsModel::readBack()
{
    if (!load())
        return false;
    boxes = readLabelLayout(m_report, boxes);
    return storeSettings();
}

bool BarcodeOptionsModel::preview(bool save)
{
    if (save) {
        if (!apply())
            return false;
    } else {
        if (!load())
            return false;
        QString why;
        if (!applyLabelLayout(m_report, boxes, &why))
            return fail(why);
    }
    // Sample values are set after loading, because load() clears the report, and before prepare(),
    // which uses them.
    m_report.setVariableText(QStringLiteral("_ItemNo"), QStringLiteral("100"));
    m_report.setVariableText(QStringLiteral("_ItemName"), QStringLiteral("Item Name"));
    m_report.setVariableText(QStringLiteral("_ItemPrice"), QStringLiteral("Price"));
    // One label shows; the template's currency names as the print screen sets them.
    m_report.setVariableText(QStringLiteral("_CopiesNo"), QStringLiteral("1"));
    m_report.setVariableText(QStringLiteral("CurrNames1"), shared::CurrencyNamesA().names[0]);
    m_report.setVariableText(QStringLiteral("CurrNamesE1"), shared::CurrencyNamesE().names[0]);
    if (!m_report.prepare())
        return fail(m_report.errorString());
    return true;
}

// Applying first puts the current boxes into the file. The callback must not return before the
// designing is finished, since the layout is read back straight after it.
bool BarcodeOptionsModel::designLabel(const std::function<void(report::Report &)> &designer)
{
    if (!apply())
        return false;
    designer(m_report);
    return readBack();
}

bool BarcodeOptionsModel::setDefaults()
{
    boxes = defaultLabelLayout();
    return apply();
}

} // namespace norvane::stock::labels
