/*
 * Shows stored grouped vouchers one at a time from two linked queries, with buttons to add, print
 * and design. The model owns both data sets: db1 holds the vouchers, and readDetail loads into db2
 * the receipts of whichever voucher currentId reports. It runs after a move of the master and at
 * the end of reopen, with m_opening muting the scroll event while the rows are being replaced. The
 * window binds its boxes to ds1 and its grid to ds2, finds its controls by name in m_boxes, and
 * opens the model from the form's BeforeOpen.
 */
#include "client/treasury/GrVouchersList.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/dialogs/RecordLocate.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/stock/pickers/ListPickers.h"
#include "client/treasury/GrVoucherCollect.h"
#include "client/treasury/GroupedReceiptPrint.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/skins/SkinnedControls.h"

#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>

namespace norvane::treasury {

using frames::card::runCardStep;

namespace {

const clientui::ScreenTexts &listTexts()
{
    return clientui::ScreenTexts::of(GrVouchersListModel::ScreenKey);
}

const frames::card::CardLabels &listLabels()
{
    return frames::card::CardLabels::of(GrVouchersListModel::ScreenKey);
}

} // namespace

// The data sets are declared ahead of the data sources, so db1 and db2 exist when ds1 and ds2 are
// given their addresses. Keep that order in the class.
GrVouchersListModel::GrVouchersListModel(QObject *parent)
    : QObject(parent), db1(this), db2(this), ds1(&db1, this), ds2(&db2, this)
{
    db1.setObjectName(QStringLiteral("db1"));
    db2.setObjectName(QStringLiteral("db2"));
    // Scroll events raised while reopen replaces the master rows are ignored, because the row they
    // report is not yet the final one. reopen reads the detail itself once the position has
    // settled.
    db1.afterScroll = [this](data::DataSet &) {
        if (!m_opening)
            readDetail();
    };
}

bool GrVouchersListModel::open()
{
    try {
        reopen();
        // The move comes after reopen, which would otherwise decide the position. The explicit
        // readDetail that follows fills the receipts whether or not last() raised a scroll event.
        db1.last();
        readDetail();
        return true;
    } catch (const n47::EAbort &) {
        // A silent abort is caught ahead of the general handler, so it ends in false with no
        // message box.
        return false;
    } catch (const std::exception &e) {
        n47::ShowError(QStringLiteral("GrVouchersList: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void GrVouchersListModel::reopen(int id)
{
    // The id is taken before OpenQuery replaces the rows it is read from. With voucher 57 shown,
    // reopen() looks for 57 again and reopen(60) looks for 60. On the first opening db1 is not
    // active, so the value is 0 and no search is made.
    const int at = id > 0 ? id : currentId();
    m_opening = true;
    try {
        dataaccess::OpenQuery(db1, ScreenKey + QStringLiteral("db1"),
                              listTexts().sql(QStringLiteral("Master")));
        if (at > 0)
            db1.locate(QStringLiteral("GrVoucher_id"), at);
    } catch (...) {
        // The flag must drop on failure too, or later moves of the master would stop refreshing
        // the receipts. The exception still goes to the caller: open shows it, the Refresh button
        // swallows it.
        m_opening = false;
        throw;
    }
    m_opening = false;
    readDetail();
}

int GrVouchersListModel::currentId() const
{
    // Returns 0 when the master is closed or empty, so the field is not read without a row. The
    // detail query then simply runs with id 0.
    return db1.isActive() && !db1.isEmpty() ? db1.fieldByName(fld::GrVoucher_id)->asInteger() : 0;
}

// The live receipts of the grouped voucher shown; an error leaves the detail empty.
void GrVouchersListModel::readDetail()
{
    try {
        dataaccess::OpenQuery(
            db2, ScreenKey + QStringLiteral("db2"),
            listTexts().sql(QStringLiteral("Detail"), {{QStringLiteral("id"), currentId()}}));
    } catch (const std::exception &e) {
        // Closing removes the receipts of the voucher shown before, which would otherwise stand
        // under the new one. The error ends here, so a failed detail does not make reopen or open
        // fail.
        db2.close();
        n47::ShowError(QStringLiteral("GrVouchersList ") + QString::fromUtf8(e.what()));
    }
}

bool GrVouchersListModel::add()
{
    // The right comes first, so a user without it is refused before any customer is asked for.
    clientui::RequireAddRight(ScreenKey);
    const Currency customer = stock::PickCustomer(true);
    if (customer <= Currency())
        return false;
    // The condition keeps invoices with something left to pay: a Net_cost of 500 with an Amount of
    // 200 stays, one with an Amount of 500 drops out. A result of 0 or less means nothing was
    // stored, and the list is then left as it is.
    const int id = NewGroupedCollection(QStringLiteral("((Net_cost - Amount)>0)"), customer);
    if (id <= 0)
        return false;
    // The master is read again so that the new voucher is among its rows, and the list moves to it
    // instead of returning to the earlier one.
    reopen(id);
    return true;
}

void GrVouchersListModel::print(bool design) const
{
    PrintGroupedReceipt(currentId(), design);
}

TGrVouchersList::TGrVouchersList(QWidget *parent) : QWidget(parent)
{
    setObjectName(GrVouchersListModel::CommandName);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(listTexts().captionA());
    band->setCaptionE(listTexts().captionE());
    band->setMinimumHeight(32);
    layout->addWidget(band);
    // The four buttons marked atUserOnClick get their work from the onClick calls below; the
    // others carry their action in the definition. A new atUserOnClick button needs its own
    // onClick line.
    const QList<frames::card::ToolButtonDef> tools = {
        {"btnClose", n47::atCloseForm, n47::txBrowsing, Qt::Key_Escape, u"إغلاق", u"Close"},
        {"btnRefresh", n47::atUserOnClick, n47::txAllways, Qt::CTRL | Qt::Key_F5, u"تحديث",
         u"Refresh"},
        {"btnAdd", n47::atUserOnClick, n47::txBrowsing, Qt::Key_F4, u"إضافة", u"Add"},
        {"btnPrint", n47::atUserOnClick, n47::txBrowsingNotEmpty, Qt::CTRL | Qt::Key_P, u"طباعة",
         u"Print"},
        {"btnDesign", n47::atUserOnClick, n47::txBrowsingNotEmpty, Qt::Key_F10, u"تصميم",
         u"Design"},
        {"btnFirst", n47::atFirst, n47::txBrowsing, Qt::CTRL | Qt::Key_PageUp, u"الأول", u"First"},
        {"btnPrior", n47::atPrior, n47::txBrowsing, Qt::Key_PageUp, u"السابق", u"Prior"},
        {"btnNext", n47::atNext, n47::txBrowsing, Qt::Key_PageDown, u"التالي", u"Next"},
        {"btnLast", n47::atLast, n47::txBrowsing, Qt::CTRL | Qt::Key_PageDown, u"الأخير",
         u"Last"}};
    // The keys are stored in lower case because box() lowers the name it is asked for. The buttons
    // must be entered before onClick runs, since it uses the result of the lookup without testing
    // it.
    for (n47::TsDBSpeedButtonMod *b :
         frames::card::buildButtonRow(this, layout, tools, &m_model.ds1))
        m_boxes.insert(b->objectName().toLower(), b);
    const auto onClick = [this](const char *name, std::function<void()> work) {
        qobject_cast<n47::TsDBSpeedButtonMod *>(box(QLatin1String(name)))->SetOnClick([work] {
            runCardStep(work);
        });
    };
    onClick("btnRefresh", [this] {
        // Only a failure of the master arrives here. One in the receipts has already been shown
        // and ended in readDetail.
        try {
            m_model.reopen();
        } catch (const std::exception &) {
            // Refresh ignores errors.
        }
    });
    onClick("btnAdd", [this] { m_model.add(); });
    onClick("btnPrint", [this] { m_model.print(false); });
    onClick("btnDesign", [this] { m_model.print(true); });
    layout->addWidget(buildBody(), 1);

    Fx = new n47::Tk47Form(this);
    listTexts().loadInto(*Fx);
    Fx->BeforeOpen = [this](QObject *, bool &cancel) {
        // The store list is found through m_boxes, so buildBody must have run before this handler
        // does. A master that cannot be opened sets cancel, and opened() reports the same result
        // to callers.
        dialogs::FillDbDropList(
            *qobject_cast<n47::Tk47dbFixedDropList *>(box(QStringLiteral("cbStore"))),
            listTexts().sql(QStringLiteral("Stores")), QStringLiteral("Store_id"),
            QStringLiteral("NameA"), QStringLiteral("NameE"));
        m_opened = m_model.open();
        cancel = !m_opened;
    };
    Fx->Loaded();
    setFixedSize(650, 470);
    // Inside the main window the list sits in a subwindow, which gets the delete attribute as
    // well, so that closing the frame frees both. Without an MDI area the list remains a window of
    // its own.
    if (QMdiArea *area = clientui::MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
}

TGrVouchersList::~TGrVouchersList()
{
    // Hiding here happens while m_model and m_boxes are still alive; they are destroyed right
    // after this body, before the QWidget base.
    hide();
}

QWidget *TGrVouchersList::caption(const QString &key)
{
    auto *label = new n47::Tk47Label(this);
    label->setCaptionA(listLabels().arabic(key));
    label->setCaptionE(listLabels().english(key));
    return label;
}

QWidget *TGrVouchersList::buildBody()
{
    auto *page = new QWidget(this);
    auto *form = new QGridLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    // Makes a read-only box on a master field and enters it under "x" plus the field name, so
    // TCredits is found as xTCredits. A maxLength of 0 leaves the length unset.
    const auto edit = [this, page](const QString &field, int maxLength = 0) {
        auto *e = new n47::Tk47dbEdit(page);
        e->setObjectName(QStringLiteral("x") + field);
        e->SetDataSource(&m_model.ds1);
        e->SetDataField(field);
        e->setReadOnly(true);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        m_boxes.insert(e->objectName().toLower(), e);
        return e;
    };
    form->addWidget(caption(QStringLiteral("label.GrVoucher_id")), 0, 0);
    form->addWidget(edit(QStringLiteral("GrVoucher_id")), 0, 1);
    form->addWidget(caption(QStringLiteral("label.Cust_Name")), 1, 0);
    auto *name = new n47::Tk47dbText(page);
    name->setObjectName(QStringLiteral("xCust_Name"));
    name->SetDataSource(&m_model.ds1);
    name->Set_DataField_a(QStringLiteral("Cust_NameA"));
    name->Set_DataField_e(QStringLiteral("Cust_NameE"));
    m_boxes.insert(QStringLiteral("xcust_name"), name);
    form->addWidget(name, 1, 1, 1, 3);
    form->addWidget(caption(QStringLiteral("label.TCredits")), 2, 0);
    form->addWidget(edit(QStringLiteral("TCredits")), 2, 1);
    form->addWidget(caption(QStringLiteral("label.TDebits")), 2, 2);
    form->addWidget(edit(QStringLiteral("TDebits")), 2, 3);
    form->addWidget(caption(QStringLiteral("label.Source_Store_id")), 3, 0);
    auto *store = new QHBoxLayout;
    auto *storeNo = edit(QStringLiteral("Source_Store_id"), 4);
    storeNo->setFixedSizeStep(0);
    storeNo->setFixedWidth(60);
    store->addWidget(storeNo);
    auto *stores = new n47::Tk47dbFixedDropList(page);
    stores->setObjectName(QStringLiteral("cbStore"));
    // The number box and this list are bound to the same field, Source_Store_id: one shows the
    // number, the other the matching name from the rows loaded in BeforeOpen. The list is disabled
    // because the screen does not edit.
    stores->Set_DataSource(&m_model.ds1);
    stores->Set_DataField(QStringLiteral("Source_Store_id"));
    stores->setEnabled(false);
    m_boxes.insert(QStringLiteral("cbstore"), stores);
    store->addWidget(stores, 1);
    form->addLayout(store, 3, 1, 1, 3);
    form->addWidget(caption(QStringLiteral("label.Remarks")), 4, 0);
    auto *remarks = edit(QStringLiteral("Remarks"), 100);
    remarks->setFixedSizeStep(0);
    form->addWidget(remarks, 4, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    form->addWidget(caption(QStringLiteral("detail.title")), 5, 0, 1, 4);
    auto *grid = new n47::TsDBGridMod(page);
    grid->setObjectName(QStringLiteral("Grid"));
    // Both languages read the same field and differ only in the column title, which is looked up
    // as "column." plus the field name. A field added here therefore needs a label under that key.
    for (const char *field : {"Trans_id", "Source_id", "Credits", "Debits"}) {
        const QString f = QLatin1String(field);
        n47::Tk47Column *c = grid->Columns().Add();
        c->_BiDiField()->SetFieldName_a(f);
        c->_BiDiField()->SetFieldName_e(f);
        c->Title()->SetCaption_a(listLabels().arabic(QStringLiteral("column.") + f));
        c->Title()->SetCaption_e(listLabels().english(QStringLiteral("column.") + f));
        c->SetWidth(130);
    }
    grid->SetDataSource(&m_model.ds2);
    m_boxes.insert(QStringLiteral("grid"), grid);
    form->addWidget(grid, 6, 0, 1, 4);
    form->setRowStretch(6, 1);
    return page;
}

bool TGrVouchersList::event(QEvent *event)
{
    // Coming back to the list shows what was stored meanwhile.
    if (event->type() == QEvent::WindowActivate && m_model.db1.isActive()
        && !m_model.db1.isEmpty())
        runCardStep([this] { m_model.reopen(); });
    return QWidget::event(event);
}

void OpenGrVouchersList()
{
    // The factory hands over a plain pointer; the list frees itself on closing through
    // WA_DeleteOnClose.
    clientui::OpenScreen(GrVouchersListModel::CommandName, GrVouchersListModel::ScreenKey,
                         clientui::OpenRight::Silent, [] { return new TGrVouchersList(); });
}

void registerGroupedVouchers()
{
    access::RegisterProc(GrVouchersListModel::CommandName, [] { OpenGrVouchersList(); });
    // The English title is passed before the Arabic one, the reverse of the caption calls above.
    access::RegisterScreen(GrVouchersListModel::ScreenKey,
                           listLabels().english(QStringLiteral("title")),
                           listLabels().arabic(QStringLiteral("title")));
    // The collection dialog gets a screen key and titles but no command here, as it is started
    // from the list's Add.
    const auto &collect = frames::card::CardLabels::of(GrVoucherCollectModel::ScreenKey);
    access::RegisterScreen(GrVoucherCollectModel::ScreenKey,
                           collect.english(QStringLiteral("title")),
                           collect.arabic(QStringLiteral("title")));
    registerGroupedReceiptPrint();
}

} // namespace norvane::treasury

#include "moc_GrVouchersList.cpp"
