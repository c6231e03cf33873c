/*
 * Puts one tree of records in a window and turns its buttons, keys and popup entries into calls on
 * a TreeCardModel or on that model's data set. Posting or cancelling goes straight to the data
 * set, whose handlers in the model do the checking and saving. The model answers with moved, which
 * brings the window back in step through showState. The window owns the model, and the tree and
 * edit boxes are bound to its data source, so the model has to be there as long as they use it.
 */
#include "client/frames/tree/TreeCard.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardRights.h"
#include "client/frames/card/CardToolbar.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dataaware/DbLists.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/skins/SkinnedControls.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>

namespace norvane::frames::tree {

using data::DataSetState;

TreeCard::TreeCard(std::unique_ptr<TreeCardModel> model, QWidget *parent)
    : QWidget(parent), m_model(std::move(model))
{
    const TreeScreen &screen = m_model->screen();
    setObjectName(screen.formName);
    // Closing destroys the window and, through m_model, the model with it, so a pointer kept from
    // openTreeCard is dead after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    const auto &texts = clientui::ScreenTexts::of(screen.texts);
    const auto &labels = card::CardLabels::of(screen.texts);
    auto text = [&labels](const QString &key) {
        return n47::BiStr(labels.arabic(key), labels.english(key));
    };
    setWindowTitle(n47::BiStr(texts.captionA(), texts.captionE()));
    auto *layout = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(labels.arabic(QStringLiteral("title")));
    band->setCaptionE(labels.english(QStringLiteral("title")));
    band->setMinimumHeight(32);
    layout->addWidget(band);

    auto *body = new QHBoxLayout;
    Firms = new n47::Tk47dbTreeView(this);
    Firms->setObjectName(QStringLiteral("Firms"));
    Firms->Set_Node_id(screen.keyField);
    Firms->Set_Parent_id(screen.parentField);
    Firms->Set_NodeText_a(screen.nameA);
    Firms->Set_NodeText_e(screen.nameE);
    Firms->Set_ShowKey(false);
    Firms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Firms->setContextMenuPolicy(Qt::CustomContextMenu);
    body->addWidget(Firms, 1);

    auto *form = new QGridLayout;
    int row = 0;
    // The caption and its box share a row because only the second addWidget advances it. Two boxes
    // fill rows 0 and 1, and row 2 then takes the stretch that keeps them at the top.
    for (const TreeBox &b : screen.boxes) {
        auto *edit = new n47::Tk47dbEdit(this);
        edit->setObjectName(b.name);
        edit->SetDataSource(&m_model->source());
        edit->SetDataField(b.field);
        auto *caption = new n47::Tk47Label(this);
        caption->setCaptionA(labels.arabic(b.label));
        caption->setCaptionE(labels.english(b.label));
        form->addWidget(caption, row, 0);
        form->addWidget(edit, row++, 1);
        m_boxes << edit;
    }
    form->setRowStretch(row, 1);
    body->addLayout(form, 1);
    layout->addLayout(body, 1);

    auto *bar = new QHBoxLayout;
    auto button = [&](const char *name, QKeySequence key, std::function<void()> work) {
        return treeButton(this, bar, labels, name, key, work);
    };
    // The button closures keep this reference. It holds because m_model is set once, at
    // construction, and never replaced.
    data::DataSet &db = m_model->dataSet();
    // In Browse there is nothing to post, so the key does nothing. Otherwise post() runs the
    // model's checks and its save.
    btn_Save = button("btn_Save", Qt::Key_F12, [&db] {
        if (db.state() != DataSetState::Browse)
            db.post();
    });
    btn_Cancel = button("btn_Cancel", Qt::CTRL | Qt::Key_F12, [&db] {
        if (db.state() != DataSetState::Browse)
            db.cancel();
    });
    btn_Main = button("btn_Main", Qt::CTRL | Qt::Key_F4, [this] { m_model->addMain(); });
    btn_Add = button("btn_Add", Qt::Key_F4, [this] { m_model->add(); });
    btn_Del = button("btn_Del", Qt::CTRL | Qt::Key_Delete, [this] { m_model->deleteCurrent(); });
    // Print is kept for its key and does nothing.
    btn_Print = button("btn_Print", Qt::Key_F10, [] {});
    btn_Print->hide();
    // The empty key makes treeButton leave out the shortcut.
    btn_Close = button("btn_Close", {}, [this] { close(); });
    bar->addStretch();
    layout->addLayout(bar);

    pmTaskM = new QMenu(this);
    pmTaskM->setObjectName(QStringLiteral("pmTaskM"));
    mAddMain = pmTaskM->addAction(text(QStringLiteral("mAddMain")));
    mAddMain->setObjectName(QStringLiteral("mAddMain"));
    mAddDept = pmTaskM->addAction(text(QStringLiteral("mAddDept")));
    mAddDept->setObjectName(QStringLiteral("mAddDept"));
    // These entries do not pass through treeButton, so each wraps its own work in runCardStep.
    connect(mAddMain, &QAction::triggered, this,
            [this] { card::runCardStep([this] { m_model->addMain(); }); });
    connect(mAddDept, &QAction::triggered, this,
            [this] { card::runCardStep([this] { m_model->add(); }); });
    // A scroll area reports the click in its viewport's coordinates, so the viewport and not the
    // tree maps it to the screen.
    connect(Firms, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmTaskM->popup(Firms->viewport()->mapToGlobal(at)); });

    connect(m_model.get(), &TreeCardModel::moved, this, &TreeCard::showState);
    setLayoutDirection(n47::IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // Comes after the buttons and the popup are made, because showState uses btn_Add and mAddDept
    // without a null test.
    reload();
    resize(640, 420);
}

// Hidden while the model lives: the tree reads its data set as it hides.
TreeCard::~TreeCard()
{
    // m_model is destroyed after this body and the child widgets later still, in QWidget's
    // destructor, so this is the last moment when both exist.
    hide();
}

// Letter case is ignored. When two boxes edit the same field, the first in the screen's order is
// returned.
n47::Tk47dbEdit *TreeCard::box(const QString &field) const
{
    for (n47::Tk47dbEdit *b : m_boxes)
        if (b->DataField().compare(field, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

void TreeCard::reload()
{
    // The tree is detached while the model closes and refills its data set, then attached and
    // rebuilt from the finished rows. The model's result can be dropped because it has shown its
    // own errors.
    Firms->Set_DataSource(nullptr);
    m_model->reload();
    Firms->Set_DataSource(&m_model->source());
    Firms->BuildTree();
    showState();
}

// Runs at every moved signal, so branches the user collapsed open again at the next move. Adding a
// main node stays possible in an empty tree; only adding a child is switched off.
void TreeCard::showState()
{
    // Add needs a node to add under.
    const data::DataSet &db = m_model->dataSet();
    btn_Add->setEnabled(db.isActive() && db.recordCount() > 0);
    mAddDept->setEnabled(btn_Add->isEnabled());
    Firms->expandAll();
}

void TreeCard::keyReleaseEvent(QKeyEvent *event)
{
    // Esc closes the window unless a node is being inserted or edited.
    if (event->key() == Qt::Key_Escape) {
        // During an edit Esc is swallowed here, so the window stays and the typed values are kept.
        if (!m_model->dataSet().isEditing())
            close();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

// The name serves as the key of both captions. Both closures hold their own copy of work, so the
// caller may pass a temporary, and both go away with the window.
n47::Tk47SpeedButton *treeButton(QWidget *window, QBoxLayout *bar, const card::CardLabels &labels,
                                 const char *name, const QKeySequence &key,
                                 const std::function<void()> &work)
{
    const QString caption = QString::fromLatin1(name);
    n47::Tk47SpeedButton *b =
        dialogs::DialogButton(window, name, labels.arabic(caption), labels.english(caption));
    bar->addWidget(b);
    QObject::connect(b, &n47::Tk47SpeedButton::clicked, window,
                     [work] { card::runCardStep(work); });
    if (!key.isEmpty())
        new QShortcut(key, window, [b, work] {
            // The shortcut is an object apart from the button and does not follow its state, so it
            // has to ask. Only the enabled state counts: a hidden button still answers its key.
            if (b->isEnabled())
                card::runCardStep(work);
        });
    return b;
}

// The model is made only when the factory given to OpenScreen is run. An EAbort becomes a null
// result, while other exceptions reach the caller.
TreeCard *openTreeCard(const TreeScreen &screen,
                       const std::function<std::unique_ptr<TreeCardModel>()> &model)
{
    try {
        return qobject_cast<TreeCard *>(
            clientui::OpenScreen(screen.formName, screen.key, clientui::OpenRight::NewInstance,
                                 [&model] { return new TreeCard(model()); }));
    } catch (const n47::EAbort &) {
        return nullptr;
    }
}

} // namespace norvane::frames::tree

#include "moc_TreeCard.cpp"
