/*
 * Shows the groups as a tree beside a form for the current group, both fed by the one data source
 * of m_model. Typing goes through the bound controls into the data set, and the buttons post,
 * cancel or call the model. The model answers with signals: aboutToOpen refills the parent list
 * before the data opens, and moved refreshes the icon. The constructor builds the controls first,
 * then connects the signals, and loads last, because the handlers use the controls.
 */
#include "client/stock/items/GroupsTree.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/frames/tree/TreeCard.h"
#include "client/stock/items/ItemIcons.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dataaware/DbLists.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/controls/lookup/AdoLists.h"
#include "library/generations/data/skins/SkinnedControls.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace norvane::stock::items {

namespace {

// Looked up under the same key as the window's ScreenTexts; the captions of fields and buttons
// come from here, the window title and the band from ScreenTexts.
const frames::card::CardLabels &treeLabels()
{
    return frames::card::CardLabels::of(GroupsTreeModel::ScreenKey);
}

} // namespace

TGroupsTree::TGroupsTree(QWidget *parent) : QWidget(parent), m_model(this)
{
    setObjectName(QStringLiteral("GroupsTree"));
    // Closing deletes the window, so a pointer from openGroupsTree() must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    const auto &texts = clientui::ScreenTexts::of(GroupsTreeModel::ScreenKey);
    setWindowTitle(n47::BiStr(texts.captionA(), texts.captionE()));
    auto *layout = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(texts.captionA());
    band->setCaptionE(texts.captionE());
    band->setMinimumHeight(32);
    layout->addWidget(band);

    auto *body = new QHBoxLayout;
    GroouptreeList = new n47::Tk47dbTreeView(this);
    GroouptreeList->setObjectName(QStringLiteral("GroouptreeList"));
    GroouptreeList->Set_Node_id(QStringLiteral("Group_id"));
    GroouptreeList->Set_Parent_id(QStringLiteral("Parent_id"));
    GroouptreeList->Set_NodeText_a(QStringLiteral("Group_name"));
    GroouptreeList->Set_NodeText_e(QStringLiteral("Group_name_e"));
    body->addWidget(GroouptreeList, 1);

    auto *form = new QGridLayout;
    data::DataSource *source = &m_model.source();
    int row = 0;
    // One field name drives the whole row: Group_id gives the box edGroup_id, the bound column and
    // the caption text label.Group_id. A field added here needs that label in the texts.
    for (const char *name : {"Group_id", "Group_name", "Group_name_e"}) {
        auto *edit = new n47::Tk47dbEdit(this);
        edit->setObjectName(QStringLiteral("ed") + QString::fromLatin1(name));
        edit->SetDataSource(source);
        edit->SetDataField(QString::fromLatin1(name));
        auto *caption = new n47::Tk47Label(this);
        caption->setCaptionA(treeLabels().arabic(QStringLiteral("label.") + QLatin1String(name)));
        caption->setCaptionE(treeLabels().english(QStringLiteral("label.") + QLatin1String(name)));
        form->addWidget(caption, row, 0);
        // The row number advances here, after the caption has used it, so both land on the same
        // line of the grid.
        form->addWidget(edit, row++, 1);
    }
    cmbGroups = new n47::Tk52ADOLookupCombo(this);
    cmbGroups->setObjectName(QStringLiteral("cmbGroups"));
    cmbGroups->Set_DataSource(source);
    // Bound to the current group's Parent_id, so choosing another entry changes the group's place
    // in the tree once it is posted.
    cmbGroups->Set_DataField(QStringLiteral("Parent_id"));
    auto *parentCaption = new n47::Tk47Label(this);
    parentCaption->setCaptionA(treeLabels().arabic(QStringLiteral("label.Parent_id")));
    parentCaption->setCaptionE(treeLabels().english(QStringLiteral("label.Parent_id")));
    form->addWidget(parentCaption, row, 0);
    form->addWidget(cmbGroups, row++, 1);
    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(48, 48);
    imgIcon->setScaledContents(true);
    imgIcon->setFrameShape(QFrame::Box);
    // Does not advance the row: the button below takes column 0 of this same row and moves on,
    // leaving the stretch for the empty row after it.
    form->addWidget(imgIcon, row, 1, Qt::AlignLeading);
    btn_Image =
        dialogs::DialogButton(this, "btn_Image", treeLabels().arabic(QStringLiteral("btn_Image")),
                              treeLabels().english(QStringLiteral("btn_Image")));
    form->addWidget(btn_Image, row++, 0);
    form->setRowStretch(row, 1);
    body->addLayout(form, 1);
    layout->addLayout(body, 1);

    auto *bar = new QHBoxLayout;
    auto button = [&](const char *name, QKeySequence key, std::function<void()> work) {
        return frames::tree::treeButton(this, bar, treeLabels(), name, key, work);
    };
    // The button handlers keep this reference; it stays valid because the data set belongs to
    // m_model, a member of this window.
    data::DataSet &db = m_model.dataSet();
    btn_Save = button("btn_Save", Qt::Key_F12, [&db] {
        // In Browse state there is no pending edit to post, so the button or F12 does nothing
        // then.
        if (db.state() != data::DataSetState::Browse)
            db.post();
    });
    btn_Cancel = button("btn_Cancel", Qt::CTRL | Qt::Key_F12, [&db] {
        if (db.state() != data::DataSetState::Browse)
            db.cancel();
    });
    btn_Add = button("btn_Add", Qt::Key_F4, [this] { m_model.add(); });
    btn_Main = button("btn_Main", Qt::CTRL | Qt::Key_F4, [this] { m_model.addMain(); });
    btn_Del = button("btn_Del", Qt::CTRL | Qt::Key_Delete, [this] { m_model.deleteCurrent(); });
    btn_Close = button("btn_Close", {}, [this] { close(); });
    bar->addStretch();
    layout->addLayout(bar);
    connect(btn_Image, &QPushButton::clicked, this,
            [this] { frames::card::runCardStep([this] { m_model.pickIcon(); }); });

    // Connected before the reload() below, so that the first load also fills the parent list and
    // not just later ones.
    connect(&m_model, &GroupsTreeModel::moved, this, &TGroupsTree::showState);
    // Every reload (after a post or delete) fills the parent list first.
    connect(&m_model, &GroupsTreeModel::aboutToOpen, this, &TGroupsTree::fillParents);
    setLayoutDirection(n47::IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    reload();
    resize(640, 420);
}

// Hidden while the model lives: the tree reads its data set as it hides.
TGroupsTree::~TGroupsTree()
{
    // The model is a member and is destroyed right after this body, while QWidget deletes the
    // child controls later still; this is the last moment at which tree and model both exist.
    hide();
}

// Runs the ParentList query of the screen's texts again, so groups added or renamed since the last
// load appear as possible parents.
void TGroupsTree::fillParents()
{
    dialogs::FillADOLookupCombo(
        *cmbGroups,
        clientui::ScreenTexts::of(GroupsTreeModel::ScreenKey).sql(QStringLiteral("ParentList")),
        QStringLiteral("Group_id"), QStringLiteral("Group_name"), QStringLiteral("Group_name_e"),
        true);
}

void TGroupsTree::reload()
{
    // The tree is detached while the model reloads and attached again afterwards, so it does not
    // follow the data set through the reload; BuildTree() then needs the source back in place.
    GroouptreeList->Set_DataSource(nullptr);
    m_model.reload();
    GroouptreeList->Set_DataSource(&m_model.source());
    GroouptreeList->BuildTree();
    GroouptreeList->expandAll();
    showState();
}

void TGroupsTree::showState()
{
    // The field can be null, for which an empty picture name is passed on instead of reading
    // through the pointer.
    const data::Field *picture = m_model.field(QStringLiteral("Picture_NAme"));
    imgIcon->setPixmap(itemIconPixmap(picture ? picture->asString() : QString()));
    GroouptreeList->expandAll();
}

void TGroupsTree::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the window unless a group is being inserted or edited.
    if (event->key() == Qt::Key_Escape) {
        if (m_model.dataSet().state() == data::DataSetState::Browse)
            close();
        // Esc ends here in either case and is not passed to QWidget; during an insert or edit it
        // leaves the window open and the changes pending.
        return;
    }
    QWidget::keyPressEvent(event);
}

// Null when the opener aborts with EAbort, which is swallowed here so that it does not reach the
// command's caller, or when the screen returned is not a TGroupsTree.
TGroupsTree *openGroupsTree()
{
    try {
        return qobject_cast<TGroupsTree *>(
            clientui::OpenScreen(QStringLiteral("GroupsTree"), GroupsTreeModel::ScreenKey,
                                 clientui::OpenRight::Silent, [] { return new TGroupsTree; }));
    } catch (const n47::EAbort &) {
        return nullptr;
    }
}

void registerGroupsTree()
{
    access::RegisterProc(QStringLiteral("GroupTree"), [] { openGroupsTree(); });
    // The English title comes first here, whereas BiStr() takes the Arabic first; both are
    // strings, so a swap would compile unnoticed.
    access::RegisterScreen(GroupsTreeModel::ScreenKey,
                           treeLabels().english(QStringLiteral("title")),
                           treeLabels().arabic(QStringLiteral("title")));
}

} // namespace norvane::stock::items

#include "moc_GroupsTree.cpp"
