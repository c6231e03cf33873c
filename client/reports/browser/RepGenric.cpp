/*
 * Shows a two-level tree of reports beside tabs and turns a double-click into a running report.
 * The data object supplies both the tree and the dispatch rows; the constructor copies it, builds
 * the widgets and fills the tree. runNode() then carries a node's key through a fixed order: a tab
 * already holding the report, the subclass's own reports, the dispatch row, an installed opener,
 * and last a registered print command. Afterwards it looks at what the opener left in the tab and
 * sets the title and Hint accordingly.
 */
#include "client/reports/browser/RepGenric.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/reports/browser/ReportOpeners.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norvane::reports {

namespace {

// The role of a node's report key (empty for a group node).
constexpr int KeyRole = Qt::UserRole + 1;
// The dynamic property of a tab page that holds its report's upper-case key: runNode() writes it
// and tabForReport() clears it on reuse.
const char *const HintProperty = "Hint";

// Tree items draw an ampersand as it is, so "Purchases && rejections" has to become "Purchases &
// rejections" before it goes into the tree.
QString shown(const QString &title)
{
    // A doubled ampersand stands for one.
    return QString(title).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The registered print command of a key: the key itself, or with the trailing "_" some
// commands carry ("PrintRep400_"); empty when there is none.
QString printCommand(const QString &key)
{
    // The whole list is searched for the exact name before the underscored one, so an exact match
    // wins. The registered spelling is returned, not the caller's: PRINTREP400 can yield
    // PrintRep400_.
    for (const QString &name : QStringList{key, key + u'_'})
        for (const access::ProcListItemRec &p : access::ProcList())
            if (p.Proc_Name.compare(name, Qt::CaseInsensitive) == 0)
                return p.Proc_Name;
    return QString();
}

BiText bi(const char *ar, const char *en)
{
    return {QString::fromUtf8(ar), QString::fromUtf8(en)};
}

BrowserReport r(const char *ar, const char *en, const char *key)
{
    return {bi(ar, en), QString::fromLatin1(key)};
}

// Each key in the tree needs a row in the dispatch list as well: runNode() does nothing for a key
// without one. The reverse is not required, and the PrintRepC_ rows have no node here. PrintRep444
// stands in two groups, and both nodes share one row.
BrowserData makeReportsBrowser()
{
    BrowserData d;
    d.caption = {QStringLiteral("تقرير عام "), QStringLiteral("Generic Report")};
    d.treeCaption = {QStringLiteral("نظام ادارة المستودعات"), QStringLiteral("Norvane System")};
    d.groups = {
        {bi("الأصناف", "Items"),
         {r("قوائم الأصناف", "Items list", "PrintRep403"),
          r("أرصدة الأصناف بالمستودع", "Items' stock", "PrintRep406"),
          r("أستاذ الأصناف الشهري", "Items' monthly ledger", "PrintRep407"),
          r("حركة صنف", "Item transactions", "PrintRep408"),
          r("تقرير السندات", "Additions && Outlays", "PrintRep404"),
          r("حركات الأصناف", "Transactions", "PrintRep411"),
          r("الاصناف البونص", "Bonus items", "PrintRep447"),
          r("الاصناف منتهية الصلاحية", "Expired items", "PrintRep459"),
          r("تحويلات الاصناف", "Items Transfer", "PrintRep472")}},
        {bi("المشتريات", "Purchases"),
         {r("طلبات الشراء", "Purchase Orders", "PrintRep419"),
          r("المشتريات والمرتجعات", "Purchases && rejections", "PrintRep402"),
          r("الفواتير المعلقة مشتريات", "Postponed purchase invoices", "PrintRep456"),
          r("قوائم الموردين", "Vendors list", "PrintRep417"),
          r("أرصدة الموردين", "Vendors balance", "PrintRep425"),
          r("كشف حساب مورد", "Vendor transactions", "PrintRep423"),
          r("أستاذ الموردين الشهري", "Vendors' ledger", "PrintRep424"),
          r("سندات الموردين المالية", "Vendors' vouchers", "PrintRep426")}},
        {bi("المبيعات", "Sales"),
         {r("قوائم السائقين", "Drivers' list", "PrintRep427"),
          r(" المدن والمناطق", "Areas", "PrintRep400"),
          r("عروض الأسعار", "Sales offers", "PrintRep429"),
          r("المبيعات والمرتجعات", "Sales && rejections", "PrintRep432"),
          r("الفواتير المعلقة مبيعات", "Postponed sales invoices", "PrintRep455"),
          r("قوائم العملاء", "Customers' list", "PrintRep428"),
          r("أرصدة العملاء", "Customers' balance", "PrintRep433"),
          r("اعمار الديون", "Debt ages", "PrintRep445"),
          r("كشف حساب عميل", "Customer transactions", "PrintRep430"),
          r("سندات العملاء المالية", "Customers' vouchers", "PrintRep434"),
          r("أستاذ العملاء الشهري", "Customers' ledger", "PrintRep431"),
          r("مندوبين المبيعات", "Commissary list", "PrintRep405"),
          r("مبيعات مندوب", "Commissary Sales", "PrintRep457"),
          r("متحصلات مندوب خلال فترة", "Commissary collections", "PrintRep446"),
          r("تصميم فاتورة المبيعات", "Design Invoice Report", "DesignRep422")}},
        {bi("نقاط البيع", "POS"),
         {r("يومية صندوق نقاط البيع", "P.O.S Cash book", "PrintRep470"),
          r("تقرير نهاية اليوم نقاط بيع", "P.O.S End day report", "PrintRep444"),
          r("المبيعات نقاط البيع", "P.O.S rejection and invoices", "PrintRep453")}},
        {bi("الماليات", "Accounting"),
         {r("يومية الصندوق", "Cash book", "PrintRep435"),
          r("الحركات المالية", "Transactions", "PrintRep436")}},
        {bi("تقارير المستخدم ", "User Reports"),
         {r("الايراد اليومى للمستخدم", "User Daily Funds Income", "PrintRep454"),
          r("تقرير نهاية اليوم", "Shift report", "PrintRep444")}},
    };
    // The flags are tab, hint and emptiedAfter. PrintRep406 (true, true, false) comes forward when
    // asked for again, while PrintRep403 (true, false, false) opens another tab each time.
    // PrintRep427 (all false) gets a null tab. PrintRep400 (all true) has its screen closed after
    // the opener ran, so no Hint is left on its tab.
    d.dispatch = {
        {QStringLiteral("PrintRep403"), true, false, false},
        {QStringLiteral("PrintRep406"), true, true, false},
        {QStringLiteral("PrintRep407"), true, false, false},
        {QStringLiteral("PrintRep408"), true, true, false},
        {QStringLiteral("PrintRep404"), true, false, false},
        {QStringLiteral("PrintRep411"), true, false, false},
        {QStringLiteral("PrintRep447"), true, false, false},
        {QStringLiteral("PrintRep459"), true, true, false},
        {QStringLiteral("PrintRep472"), true, true, false},
        {QStringLiteral("PrintRep419"), true, true, false},
        {QStringLiteral("PrintRep402"), true, true, false},
        {QStringLiteral("PrintRep456"), true, true, false},
        {QStringLiteral("PrintRep417"), true, true, false},
        {QStringLiteral("PrintRep425"), true, true, false},
        {QStringLiteral("PrintRep423"), true, true, false},
        {QStringLiteral("PrintRep424"), true, true, false},
        {QStringLiteral("PrintRep426"), true, true, false},
        {QStringLiteral("PrintRep427"), false, false, false},
        {QStringLiteral("PrintRep400"), true, true, true},
        {QStringLiteral("PrintRep429"), true, true, false},
        {QStringLiteral("PrintRep432"), true, true, false},
        {QStringLiteral("PrintRep455"), true, true, false},
        {QStringLiteral("PrintRep428"), true, true, false},
        {QStringLiteral("PrintRep433"), true, true, false},
        {QStringLiteral("PrintRep445"), true, true, false},
        {QStringLiteral("PrintRep430"), true, true, false},
        {QStringLiteral("PrintRep434"), true, true, false},
        {QStringLiteral("PrintRep431"), true, true, false},
        {QStringLiteral("PrintRep405"), false, false, false},
        {QStringLiteral("PrintRep457"), true, true, false},
        {QStringLiteral("PrintRep446"), true, true, false},
        {QStringLiteral("DesignRep422"), false, false, false},
        {QStringLiteral("PrintRep470"), true, true, false},
        {QStringLiteral("PrintRep444"), true, true, false},
        {QStringLiteral("PrintRep453"), true, true, false},
        {QStringLiteral("PrintRep435"), true, true, false},
        {QStringLiteral("PrintRep436"), true, true, false},
        {QStringLiteral("PrintRep454"), true, true, false},
        {QStringLiteral("PrintRepC_408"), false, false, false},
        {QStringLiteral("PrintRepC_410"), false, false, false},
        {QStringLiteral("PrintRepC_411"), false, false, false},
        {QStringLiteral("PrintRepC_412"), false, false, false},
        {QStringLiteral("PrintRepC_413"), false, false, false},
        {QStringLiteral("PrintRepC_418"), false, false, false},
        {QStringLiteral("PrintRepC_414"), true, false, false},
        {QStringLiteral("PrintRepC_415"), true, false, false},
        {QStringLiteral("PrintRepC_416"), true, false, false},
        {QStringLiteral("PrintRepC_417"), true, false, false},
    };
    return d;
}

} // namespace

const BrowserData &reportsBrowserData()
{
    static const BrowserData data = makeReportsBrowser();
    return data;
}

// Copies the data, so the caller's object need not outlive the browser. The report name is only
// kept as the selected key; no report is run for it here.
TRepGenric::TRepGenric(const BrowserData &data, const QString &reportName, QWidget *parent)
    : QWidget(parent), m_data(data), m_selectedKey(reportName)
{
    setObjectName(QStringLiteral("RepGenric"));
    // Closing frees the browser, so it must be created with new and not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    const bool ar = n47::IsRightToLeft();
    setLayoutDirection(ar ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(m_data.caption.in(ar));

    auto *outer = new QVBoxLayout(this);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("FormCap"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 2, 4, 2);
    auto *title = new QLabel(m_data.caption.in(ar), bar);
    title->setObjectName(QStringLiteral("FormCapText"));
    m_edit = new QLineEdit(bar);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setReadOnly(true);
    // The selected report's key is the program's, not the user's: it stays out of sight.
    m_edit->hide();
    m_close = new QToolButton(bar);
    m_close->setObjectName(QStringLiteral("btnOk"));
    m_close->setText(ar ? QStringLiteral("إغلاق") : QStringLiteral("Close"));
    m_close->setToolTip(QStringLiteral("Enter"));
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
    barRow->addWidget(title);
    barRow->addWidget(m_edit);
    barRow->addStretch();
    barRow->addWidget(m_close);
    outer->addWidget(bar);

    auto *split = new QSplitter(this);
    split->setObjectName(QStringLiteral("spl1"));
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("tv1"));
    m_tree->setHeaderLabel(m_data.treeCaption.in(ar));
    m_tree->setIndentation(19);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pages = new QTabWidget(split);
    m_pages->setObjectName(QStringLiteral("pgc1"));
    m_pages->setDocumentMode(true);
    m_pages->tabBar()->setExpanding(false);
    split->addWidget(m_tree);
    split->addWidget(m_pages);
    split->setStretchFactor(1, 1);
    outer->addWidget(split, 1);
    // Double-clicks on group nodes arrive here too; runNode() drops them because they carry no
    // key.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *node) { runNode(node); });
    buildTree();
    resize(900, 600);
}

TRepGenric::~TRepGenric() = default;

// The language is read while the nodes are made, so a later change of language does not reach
// titles already in the tree. Group nodes get no KeyRole value, which is what tells them from
// reports.
void TRepGenric::buildTree()
{
    const bool ar = n47::IsRightToLeft();
    m_tree->clear();
    for (const BrowserGroup &g : m_data.groups) {
        auto *group = new QTreeWidgetItem(m_tree, {shown(g.title.in(ar))});
        for (const BrowserReport &r : g.reports) {
            auto *node = new QTreeWidgetItem(group, {shown(r.title.in(ar))});
            node->setData(0, KeyRole, r.key);
        }
    }
    m_tree->expandAll();
}

// Searches in tree order, so PrintRep444 gives the node under POS and not the one under User
// Reports.
QTreeWidgetItem *TRepGenric::findNode(const QString &key) const
{
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = m_tree->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, KeyRole).toString().compare(key, Qt::CaseInsensitive)
                == 0)
                return group->child(i);
    }
    return nullptr;
}

QString TRepGenric::tabHint(QWidget *tab)
{
    return tab ? tab->property(HintProperty).toString() : QString();
}

// Tests isHidden() and not isVisible(): a screen on a background tab is not visible, yet it is not
// hidden either and must count as open, or its tab would be handed to another report.
bool TRepGenric::holdsScreen(QWidget *tab)
{
    if (!tab)
        return false;
    // A screen that closed itself is hidden until it is freed.
    for (QWidget *child : tab->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            return true;
    return false;
}

QWidget *TRepGenric::tabForReport()
{
    // The last empty tab is reused; otherwise a new one is added.
    for (int i = m_pages->count() - 1; i >= 0; --i) {
        QWidget *tab = m_pages->widget(i);
        if (!holdsScreen(tab)) {
            // Drops the key of the report that was here before, so the tab cannot answer for it
            // once another report moves in.
            tab->setProperty(HintProperty, QString());
            m_pages->setCurrentIndex(i);
            return tab;
        }
    }
    // Made without a parent; addTab() below takes ownership. The larger font goes to the whole tab
    // bar, not just to this tab.
    auto *tab = new QWidget;
    QFont font = tab->font();
    font.setPointSize(16);
    m_pages->tabBar()->setFont(font);
    // runNode() puts the opener's screen into this layout; without margins the screen fills the
    // page.
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages->setCurrentIndex(m_pages->addTab(tab, QString()));
    return tab;
}

void TRepGenric::runNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The comparisons below and runOwnReport() work with the upper-case form, so PrintRep406
    // travels as PRINTREP406. A subclass has to compare against upper case too.
    const QString key = node->data(0, KeyRole).toString().toUpper();
    if (key.isEmpty())
        return;
    // Set before the opener runs, so selectedKey() names the report during the run; it is cleared
    // once the opener has finished or when there is none.
    m_selectedKey = key;
    m_edit->setText(key);
    // A report already open in a tab that keeps its key comes forward.
    for (int i = 0; i < m_pages->count(); ++i) {
        // Both tests are needed: a tab whose screen was closed still keeps its Hint, and bringing
        // it forward would show an empty page.
        QWidget *tab = m_pages->widget(i);
        if (holdsScreen(tab) && tabHint(tab).toUpper() == key) {
            m_pages->setCurrentIndex(i);
            tab->setFocus();
            return;
        }
    }
    if (runOwnReport(key))
        return;
    const DispatchRow *row = nullptr;
    // There is no break, so if a key had several rows the last one would count.
    for (const DispatchRow &d : m_data.dispatch)
        if (d.key.toUpper() == key)
            row = &d;
    if (!row)
        return;
    // A report's own opener, else the print command of that name (the lists printed at once).
    ReportOpener opener;
    // The opener is copied out of the table, so it stays valid even if the table changes while it
    // runs. The print command ignores the tab it is given; for example, PRINTREP470 can run the
    // command PrintRep470 when no opener is installed.
    if (const ReportOpener *own = findReportOpener(key))
        opener = *own;
    else if (const QString command = printCommand(key); !command.isEmpty())
        opener = [command](QWidget *) { access::RunProc(command); };
    // Settled before a tab is asked for, so an unavailable report leaves no empty tab behind.
    if (!opener) {
        access::ShowNotAvailableYet();
        m_selectedKey.clear();
        return;
    }
    QWidget *tab = row->tab ? tabForReport() : nullptr;
    n47::ShowingErrors([&] { opener(tab); });
    if (tab) {
        const int index = m_pages->indexOf(tab);
        // Takes the last child that is not hidden, which skips a closed screen still waiting to be
        // freed. It stays null when the opener left the tab empty, as after a refused right.
        QWidget *screen = nullptr;
        for (QWidget *child : tab->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->isHidden())
                screen = child;
        // close() hides the screen, so the tab counts as empty at once, while deleteLater() frees
        // it only when control is back in the event loop. Clearing the pointer sends the code to
        // the branch that blanks the title.
        if (row->emptiedAfter && screen) {
            screen->close();
            screen->deleteLater();
            screen = nullptr;
        }
        if (screen) {
            // An opener may have placed its screen in the layout itself; only one that is not
            // there yet is added.
            if (tab->layout() && tab->layout()->indexOf(screen) < 0)
                tab->layout()->addWidget(screen);
            // A tab reads "&" as the mark of its shortcut key: doubled, it shows as itself.
            m_pages->setTabText(index, screen->windowTitle().replace(u'&', QStringLiteral("&&")));
            tab->setProperty(HintProperty, row->hint ? key : QString());
        } else {
            // A reused tab may still show the previous report's title. The empty tab stays and
            // serves the next report.
            m_pages->setTabText(index, QString());
        }
    }
    m_selectedKey.clear();
}

void TRepGenric::keyPressEvent(QKeyEvent *event)
{
    // Esc anywhere closes; Enter closes on the Close button, whose hot key it is.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with the focus elsewhere, such as in the tree, does not close the browser and goes on
    // to the base class.
    if (event->key() == Qt::Key_Escape || (enter && m_close->hasFocus())) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShowBrowser(TRepGenric *browser)
{
    // The area wraps the browser in a sub window of its own. Without the delete flag a closed sub
    // window would only be hidden and stay in the area.
    if (QMdiArea *area = clientui::MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(browser);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
    }
    browser->show();
}

void registerOpenReportsBrowser()
{
    // Each request builds a new browser, even if one is already open; it frees itself on closing.
    access::registerOpenReportsBrowser([](const QString &reportName) {
        ShowBrowser(new TRepGenric(reportsBrowserData(), reportName));
    });
}

} // namespace norvane::reports

#include "moc_RepGenric.cpp"
