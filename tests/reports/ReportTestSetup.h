#pragma once
// What every report test class sets up: the program home and theme, stock's pickers that the
// criteria screens open, the registrations it names, the settings and direction each case starts
// from, the shared servers dropped at the end, and the rows of the shipped templates a class
// prepares.
//
//   void initTestCase() { m_setup.startClass({reports::registerReports}); }
//   void cleanupTestCase() { m_setup.endClass(); }
//   void init() { m_setup.startCase(); }
//   ...
//   m_setup.direction.set(arabic);
#include "client/reports/templates/TemplateInstall.h"
#include "client/stock/pickers/ListPickers.h"
#include "tests/reports/ReportSeed.h"
#include "tests/support/ScopedGlobal.h"

#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <initializer_list>

namespace norvane::test {

struct ReportTestSetup {
    TestHome home;
    // Left to right before each case; a case sets Arabic with direction.set(true).
    ScopedGlobal<bool> direction{n47::IsRightToLeft, n47::SetRightToLeft, false};

    // The program home and theme, stock's pickers, then the registrations in the order given.
    void startClass(std::initializer_list<void (*)()> registrations = {})
    {
        initUiTest(home);
        stock::registerStockPickers();
        for (void (*registration)() : registrations)
            registration();
    }
    static void endClass() { reportServers().clear(); }
    void startCase()
    {
        shared::SetupData().PreviewReceipt = true;
        direction.set(false);
    }
};

// Renders the first page of a PDF as a PNG of that name in the screenshots folder; false when
// pdftoppm did not finish within a minute.
inline bool renderFirstPage(const QString &pdf, const QString &name)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                  QStringLiteral("-singlefile"), pdf, screenshotDir() + u'/' + name});
    return render.waitForFinished(60000);
}

// Takes the Open right of a screen key from user 2 until the returned guard ends.
[[nodiscard]] inline auto withoutOpenRight(ReportSeedServer &server, const QString &screenKey)
{
    server.server->grantScreen(2, screenKey, false, true, true, true);
    server.session().reloadRights();
    return qScopeGuard([&server, screenKey] {
        server.database->connection().exec(
            QStringLiteral("DELETE FROM secUsersList WHERE Sec_name = ?"), {screenKey});
        server.session().reloadRights();
    });
}

// The "file" column with a row for each shipped template whose name starts with one of the
// prefixes ("407-", "408"), in the shipped order.
inline void addTemplateRows(std::initializer_list<const char *> prefixes)
{
    QTest::addColumn<QString>("file");
    for (const QString &f : reports::shippedTemplates())
        for (const char *prefix : prefixes)
            if (f.startsWith(QLatin1String(prefix)))
                QTest::newRow(qPrintable(f)) << f;
}

// The "file" column with a row for each report's two shipped files ("435.fr3", "435_e.fr3").
inline void addTemplateFileRows(std::initializer_list<const char *> ids)
{
    QTest::addColumn<QString>("file");
    for (const QString &f : reports::shippedTemplates())
        for (const char *id : ids)
            if (f == QLatin1String(id) + QStringLiteral(".fr3")
                || f == QLatin1String(id) + QStringLiteral("_e.fr3"))
                QTest::newRow(qPrintable(f)) << f;
}

} // namespace norvane::test
