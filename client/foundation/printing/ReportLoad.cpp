#include "client/foundation/printing/ReportLoad.h"

#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/dates/IntDates.h"
#include "platform/core/Clock.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/Template.h"

namespace norvane::access {

namespace {

using shared::TAppSetupDataRec;

QString reportsFolder()
{
    return n47::ProgPath() + QStringLiteral("Reports/");
}

bool english()
{
    return !n47::IsRightToLeft();
}

// The template files to try in order for a mode; the last one is the plain file.
QStringList candidates(const QString &name, int mode, const QString &englishSuffix,
                       bool secondChoice)
{
    const QString plain = name + QStringLiteral(".fr3");
    const QString eng = name + englishSuffix + QStringLiteral(".fr3");
    if (mode == 1)
        return {plain};
    if (mode == 2)
        return {eng, plain};
    if (!english())
        return {plain};
    if (secondChoice && englishSuffix != u"e")
        return {eng, name + QStringLiteral("e.fr3"), plain};
    return {eng, plain};
}

// Loads the first candidate that exists; false (after the message) when none could be loaded.
// plainUsed tells whether the plain file stood in for a missing language file.
bool loadTemplate(report::Report &report, const QString &name, const QStringList &files,
                  bool *plainUsed)
{
    const QString folder = reportsFolder();
    QString file;
    int chosen = -1;
    for (int i = 0; i < files.size(); ++i) {
        file = report::ReportFiles::resolve(folder, files.at(i));
        if (!file.isEmpty()) {
            chosen = i;
            break;
        }
    }
    if (plainUsed && files.size() > 1 && chosen == files.size() - 1)
        *plainUsed = true;
    if (file.isEmpty() || !report.load(file)) {
        n47::PromptError(n47::BiStr(QStringLiteral("لم يمكن تحميل ملف التقرير."),
                                    QStringLiteral("Can't load report file."))
                         + u'\n' + folder + name);
        return false;
    }
    return true;
}

void setTexts(report::Report &report, std::initializer_list<const char *> names,
              const QString &value)
{
    for (const char *n : names)
        report.setVariableText(QLatin1String(n), value);
}

void setFooters(report::Report &report, const shared::TFirmInfo &firm)
{
    const QString cr[] = {firm.CRFooter.Footer1, firm.CRFooter.Footer2, firm.CRFooter.Footer3,
                          firm.CRFooter.Footer4, firm.CRFooter.Footer5};
    const QString deb[] = {firm.DebFoorer.Footer1, firm.DebFoorer.Footer2, firm.DebFoorer.Footer3,
                           firm.DebFoorer.Footer4, firm.DebFoorer.Footer5};
    for (int i = 0; i < 5; ++i)
        report.setVariableText(QStringLiteral("CRFooter%1").arg(i + 1), cr[i]);
    for (int i = 0; i < 5; ++i)
        report.setVariableText(QStringLiteral("DebFooter%1").arg(i + 1), deb[i]);
}

void setExtras(report::Report &report, const shared::TVarRec &vars)
{
    const int n = int(qMin(vars.NameLisT.size(), vars.VarLisT.size()));
    for (int i = 0; i < n; ++i)
        report.setVariableText(vars.NameLisT.at(i), vars.VarLisT.at(i));
}

QString localPhoneText(const shared::TFirmInfo &firm)
{
    return PhoneText(firm.Phone, firm.Fax,
                     n47::BiStr(QStringLiteral("هاتف:"), QStringLiteral("Phone:")),
                     n47::BiStr(QStringLiteral("فاكس:"), QStringLiteral("Fax:")));
}

QString printDate()
{
    const QDateTime now = clock::now();
    return shared::DateIntToStrYMD(n47::DateToInt(now.date())) + u' '
           + shared::TimeIntToStr(now.time().hour() * 100 + now.time().minute());
}

} // namespace

QString PhoneText(const QString &phone, const QString &fax, const QString &phoneLabel,
                  const QString &faxLabel)
{
    QString text;
    if (!phone.isEmpty())
        text = phoneLabel + u' ' + phone;
    if (!fax.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("  ");
        text += faxLabel + u' ' + fax;
    }
    return text;
}

bool LoadReport(TfrxReport &report, const QString &name, const QString &printerName, int mode)
{
    if (!loadTemplate(report, name, candidates(name, mode, QStringLiteral("_e"), true), nullptr))
        return false;
    if (!printerName.isEmpty())
        report.PrinterName = printerName;
    const TAppSetupDataRec &s = shared::SetupData();
    const shared::TFirmInfo &firm = s.FirmInfo;
    setTexts(report, {"FirmName", "FirmName_", "_FirmName"}, firm.firmName);
    setTexts(report, {"Address", "_Address"}, firm.Address);
    setTexts(report, {"Phone", "_Phone", "Phone_"}, localPhoneText(firm));
    setTexts(report, {"AppName", "_AppName", "AppName_"}, n47::AppName());
    setFooters(report, firm);
    report.setVariableText(QStringLiteral("VatNo"), s.VatNumber);
    report.setVariableText(QStringLiteral("Build_No"), s.Build_No);
    report.setVariableText(QStringLiteral("street_Name"), s.street_Name);
    report.setVariableText(QStringLiteral("District"), s.District);
    report.setVariableText(QStringLiteral("City"), s.City);
    report.setVariableText(QStringLiteral("Country"), s.Country);
    report.setVariableText(QStringLiteral("Postal_code"), s.Postal_code);
    report.setVariableText(QStringLiteral("Aditional_No"), s.Aditional_No);
    report.setVariableText(QStringLiteral("PrintDate"), printDate());
    for (int i = 0; i < 5; ++i)
        report.setVariableText(QStringLiteral("CurrNames%1").arg(i + 1),
                               shared::CurrencyNamesA().names[size_t(i)]);
    for (int i = 0; i < 5; ++i)
        report.setVariableText(QStringLiteral("CurrNamesE%1").arg(i + 1),
                               shared::CurrencyNamesE().names[size_t(i)]);
    return true;
}

bool LoadReportEx(TfrxReport &report, const QString &name, const shared::TVarRec &vars, int mode,
                  bool &languageFileFound)
{
    bool plainUsed = false;
    if (!loadTemplate(report, name, candidates(name, mode, QStringLiteral("_e"), true),
                      &plainUsed))
        return false;
    if (plainUsed)
        languageFileFound = false;
    const shared::TFirmInfo &firm = shared::SetupData().FirmInfo;
    const QString phone = localPhoneText(firm);
    setTexts(report, {"FirmName", "FirmName_", "_FirmName", "_FirmNameE"}, firm.firmName);
    setTexts(report, {"Address", "_Address", "Address_", "_AddressE"}, firm.Address);
    setTexts(report, {"Phone", "_Phone", "Phone_", "_PhoneE"}, phone);
    setTexts(report, {"AppName", "_AppName", "AppName_"}, n47::AppName());
    setFooters(report, firm);
    setTexts(report, {"Snapchat", "Instagram", "WhatsApp"}, QString());
    setExtras(report, vars);
    return true;
}

bool LoadReportWithSetup(const TAppSetupDataRec &settings, TfrxReport &report, const QString &name,
                         int mode, bool &languageFileFound, const shared::TVarRec &vars)
{
    bool plainUsed = false;
    if (!loadTemplate(report, name, candidates(name, mode, QStringLiteral("_e"), false),
                      &plainUsed))
        return false;
    if (plainUsed)
        languageFileFound = false;
    const shared::TFirmInfo &firm = settings.FirmInfo;
    setTexts(report,
             {"FirmName", "FirmName_", "_FirmName", "FirmNamee", "FirmNamee_", "_FirmNamee"},
             firm.firmName);
    setTexts(report, {"Address", "_Address", "Address_", "Addresse", "_Addresse", "Addresse_"},
             firm.Address);
    setTexts(report, {"Phone", "_Phone", "Phone_"},
             PhoneText(firm.Phone, firm.Fax, QStringLiteral("هاتف:"), QStringLiteral("فاكس:")));
    setTexts(report, {"Phonee", "_Phonee", "Phonee_"},
             PhoneText(firm.Phone, firm.Fax, QStringLiteral("Phone:"), QStringLiteral("Fax:")));
    setTexts(report, {"AppName", "_AppName", "AppName_"}, n47::AppName());
    setFooters(report, firm);
    setTexts(report, {"Snapchat", "Instagram", "WhatsApp"}, QString());
    setExtras(report, vars);
    return true;
}

bool LoadReportPage(TfrxReport &report, const QString &name, bool landscape, int width, int height,
                    const QString &printerName, int mode)
{
    if (!loadTemplate(report, name, candidates(name, mode, QStringLiteral("e"), false), nullptr))
        return false;
    if (report::Page *page = report.page(0)) {
        page->landscape = landscape;
        // 10 x width tenths of a millimetre: width millimetres.
        page->paperWidth = width;
        page->paperHeight = height;
    }
    if (!printerName.isEmpty())
        report.PrinterName = printerName;
    const shared::TFirmInfo &firm = shared::SetupData().FirmInfo;
    report.setVariableText(QStringLiteral("_FirmName"), firm.firmName);
    report.setVariableText(QStringLiteral("_Address"), firm.Address);
    report.setVariableText(QStringLiteral("_Phone"), firm.Phone);
    report.setVariableText(QStringLiteral("_Fax"), firm.Fax);
    const QString phone = localPhoneText(firm);
    if (!phone.isEmpty())
        report.setVariableText(QStringLiteral("Phone"), phone);
    setTexts(
        report, {"AppName", "_AppName"},
        n47::BiStr(QStringLiteral("نظام ادارة المستودعات"), QStringLiteral("Norvane  System")));
    return true;
}

} // namespace norvane::access
