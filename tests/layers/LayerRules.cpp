#include "tests/layers/IncludeCheck.h"

namespace norvane::test {

namespace {

// Folders whose targets have no user interface: they link neither Qt Widgets nor a widget folder.
const QStringList &uiFreeFolders()
{
    static const QStringList folders = {
        QStringLiteral("platform/core/"),
        QStringLiteral("platform/data/"),
        QStringLiteral("platform/db/"),
        QStringLiteral("platform/remotedata/"),
        QStringLiteral("platform/rpc/"),
        QStringLiteral("platform/zip/"),
        QStringLiteral("library/components/core/"),
        QStringLiteral("library/components/dates/"),
        QStringLiteral("library/generations/data/adoconn/"),
        QStringLiteral("common/"),
        QStringLiteral("client/exchange/"),
        QStringLiteral("server/foundation/adminservices/"),
        QStringLiteral("server/foundation/backup/"),
        QStringLiteral("server/foundation/container/"),
        QStringLiteral("server/foundation/datasource/"),
        QStringLiteral("server/foundation/dbcreate/"),
        QStringLiteral("server/foundation/dbutils/"),
        QStringLiteral("server/foundation/passwords/"),
        QStringLiteral("server/foundation/providers/"),
        QStringLiteral("server/foundation/schema/"),
        QStringLiteral("server/foundation/sessionmodule/"),
        QStringLiteral("server/foundation/upgrade/"),
        QStringLiteral("server/foundation/usersecurity/"),
        QStringLiteral("server/foundation/utils/"),
        QStringLiteral("server/services/"),
    };
    return folders;
}

// Folders that hold widgets.
const QStringList &widgetFolders()
{
    static const QStringList folders = {
        WidgetsHeaders,
        QStringLiteral("platform/ui/"),
        QStringLiteral("library/components/appforms/"),
        QStringLiteral("library/components/browsers/"),
        QStringLiteral("library/components/dataaware/"),
        QStringLiteral("library/components/grid/"),
        QStringLiteral("library/components/widgets/"),
        QStringLiteral("library/generations/controls/"),
        QStringLiteral("library/generations/data/grid/"),
        QStringLiteral("library/generations/data/skins/"),
        QStringLiteral("server/foundation/backupui/"),
        QStringLiteral("server/foundation/tray/"),
        QStringLiteral("server/foundation/wizard/"),
        QStringLiteral("server/services/accounting/ui/"),
        QStringLiteral("server/services/exchange/ui/"),
    };
    return folders;
}

// The client folders of the areas from `first` on ("client/stock/", ...).
QStringList areaFolders(qsizetype first = 0)
{
    QStringList folders;
    for (const QString &area : clientAreas().mid(first))
        folders << QStringLiteral("client/") + area + QLatin1Char('/');
    return folders;
}

// Each area above the next ones in the order: "stock -> a later area" forbids stock to
// include customers, purchasing and every area after them.
QList<LayerRule> areaRules()
{
    QList<LayerRule> rules;
    for (qsizetype i = 0; i + 1 < clientAreas().size(); ++i)
        rules.append({clientAreas().at(i) + QStringLiteral(" -> a later area"),
                      areaFolders(i).mid(0, 1), areaFolders(i + 1)});
    return rules;
}

// What an area may include of an earlier one: stock's pickers, posting routines and line rules,
// which the areas above stock stand on (the till's returns check theirs against the sold line
// too).
QStringList stockForTheAreas()
{
    return {QStringLiteral("client/stock/pickers/"),
            QStringLiteral("client/stock/lines/StockLineRules.h"),
            QStringLiteral("client/stock/lines/SalesLinePricing.h"),
            QStringLiteral("client/stock/lines/SalesLineKeys.h"),
            QStringLiteral("client/stock/StockPosting.h"),
            QStringLiteral("client/stock/StockPostingTexts.h"),
            QStringLiteral("client/stock/InPosting.h"),
            QStringLiteral("client/stock/OutPosting.h"),
            QStringLiteral("client/stock/ReservePosting.h"),
            QStringLiteral("client/stock/TransferPosting.h"),
            QStringLiteral("client/stock/AdjustPosting.h")};
}

// The crossings of the tree that stand until their code moves below the areas, each open only to
// the area that makes it: stock's voucher exchange.
QStringList standingCrossings(const QString &area)
{
    if (area == u"stock")
        return {QStringLiteral("client/exchange/")};
    return {};
}

// An area reaches an earlier one only through the frames and the foundations, with stock's
// pickers, posting routines and line rules as the exceptions: "sales -> inside an earlier area"
// forbids sales to include purchasing, or stock's screens.
QList<LayerRule> earlierAreaRules()
{
    QList<LayerRule> rules;
    const QStringList areas = clientAreas();
    for (qsizetype i = 1; i < areas.size(); ++i)
        rules.append({areas.at(i) + QStringLiteral(" -> inside an earlier area"),
                      areaFolders(i).mid(0, 1),
                      areaFolders().mid(0, i),
                      {},
                      stockForTheAreas() + standingCrossings(areas.at(i))});
    return rules;
}

} // namespace

const QStringList &clientAreas()
{
    static const QStringList areas = {
        QStringLiteral("exchange"),   QStringLiteral("stock"),    QStringLiteral("customers"),
        QStringLiteral("purchasing"), QStringLiteral("reports"),  QStringLiteral("sales"),
        QStringLiteral("pos"),        QStringLiteral("treasury"), QStringLiteral("custody"),
    };
    return areas;
}

const QList<LayerRule> &layerRules()
{
    static const QList<LayerRule> rules =
        QList<LayerRule>{
            {QStringLiteral("server -> client"),
             {QStringLiteral("server/")},
             {QStringLiteral("client/")}},
            {QStringLiteral("platform -> library"),
             {QStringLiteral("platform/")},
             {QStringLiteral("library/")}},
            {QStringLiteral("components -> generations"),
             {QStringLiteral("library/components/")},
             {QStringLiteral("library/generations/")}},
            {QStringLiteral("common -> server or client"),
             {QStringLiteral("common/")},
             {QStringLiteral("server/"), QStringLiteral("client/")}},
            // The shared routines read the settings record; the settings use none of them, so the
            // two libraries link one way.
            {QStringLiteral("settings -> shared"),
             {QStringLiteral("common/settings/")},
             {QStringLiteral("common/shared/")}},
            // The prompt service (nv_prompt) has no widgets although it sits beside them.
            {QStringLiteral("UI-free -> Widgets"),
             uiFreeFolders(),
             widgetFolders(),
             // The windows of the services sit beside them in folders of their own.
             {QStringLiteral("server/services/accounting/ui/"),
              QStringLiteral("server/services/exchange/ui/")},
             {QStringLiteral("platform/ui/Prompt.h"),
              QStringLiteral("platform/ui/PromptBlock.h")}},
            // The client's foundations sit below the frames and the areas; the frames below every
            // area, which share code through them.
            {QStringLiteral("client foundation -> frames or areas"),
             {QStringLiteral("client/foundation/")},
             QStringList{QStringLiteral("client/frames/")} + areaFolders()},
            {QStringLiteral("frames -> areas"), {QStringLiteral("client/frames/")}, areaFolders()},
        }
        + areaRules() + earlierAreaRules();
    return rules;
}

} // namespace norvane::test
