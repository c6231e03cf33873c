/*
 * Attaches a helper object to a top-level window and, through an event filter on it, switches its
 * direction, captions and menu texts, mirrors children placed by coordinates, restores and saves
 * its geometry, and can refuse a close. Loaded runs once, called by the screen or at the first
 * polish or show, and brings the menu table, the geometry and the language into line. After that
 * the show, activate, paint and close events drive the rest. The menu table holds two captions for
 * each action and reads the current language from the form object that owns it.
 */
#include "Tk47Form.h"

#include "N47Boxes.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QAbstractButton>

namespace n47 {

namespace {

// A data set with a changed field, or a data source whose data set is being edited.
bool IsEditing(const QObject *o)
{
    // A data set counts only once a field has changed, but a data source counts as soon as its
    // data set is in edit mode, even with nothing typed yet.
    if (auto *ds = qobject_cast<const norvane::data::DataSet *>(o))
        return ds->isModified();
    if (auto *src = qobject_cast<const norvane::data::DataSource *>(o)) {
        const norvane::data::DataSet *ds = src->dataSet();
        return ds && ds->isEditing();
    }
    return false;
}

// Reads an integer setting; a value that is not a whole number counts as missing.
int ReadIntSetting(const QString &section, const QString &key, int def)
{
    bool ok = false;
    // Blanks around the number are accepted: " 300 " gives 300, while "12.5" or an empty text
    // gives def.
    const int v = ReadSetting(section, key, def).toString().trimmed().toInt(&ok);
    return ok ? v : def;
}

// The whole primary screen, task bar included; without a screen a 1024 x 768 area stands in, so
// the centering still has numbers to work with.
QRect ScreenRect()
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// Widgets that place their own children: mirroring those children is their business.
bool PlacesOwnChildren(const QWidget *w)
{
    // A widget can opt out of the mirroring of its direct children by setting this dynamic
    // property to true.
    if (w->property("n47NoFlip").toBool())
        return true;
    if (w->parentWidget() && qobject_cast<const QAbstractScrollArea *>(w->parentWidget()))
        return true; // a scroll area's viewport
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabWidget *>(w)
           || qobject_cast<const QTabBar *>(w) || qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QToolBar *>(w)
           || qobject_cast<const QMenuBar *>(w) || qobject_cast<const QStatusBar *>(w)
           || qobject_cast<const QSplitter *>(w);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TxBiMenuItems

void TxBiMenuItems::AddMenuItem(QAction *item)
{
    // The object name is the key by which a streamed entry finds its item again, so an item
    // without one is not recorded.
    if (!item || item->objectName().isEmpty())
        return;
    const int i = GetMenuItem(item);
    if (i < 0) {
        // A new entry takes the present text for both languages. Adding the same item again later
        // replaces only the caption of the language shown at that moment, so the other one is
        // kept.
        m_items.push_back({item, item->objectName(), item->text(), item->text()});
        return;
    }
    TxMenuItemRec &rec = m_items[size_t(i)];
    if (m_owner->Language() == Qt::RightToLeft)
        rec.CapA = item->text();
    else
        rec.CapE = item->text();
    rec.ItemName = item->objectName();
}

// Looks the action up by object name anywhere below the form; an unknown name is reported to the
// user and adds nothing.
void TxBiMenuItems::AddMenuItem(const QString &name)
{
    QWidget *form = m_owner->Form();
    QAction *item = form ? form->findChild<QAction *>(name) : nullptr;
    if (!item) {
        ShowError(m_owner->objectName()
                  + QStringLiteral("TxBiMenuItems.AddMenuItem :\nAddItemByName ('") + name
                  + QStringLiteral("'): item not found!."));
        return;
    }
    AddMenuItem(item);
}

// Compares the action itself and not its name, so two actions with the same name are separate
// entries. Gives -1 when the action is not in the table.
int TxBiMenuItems::GetMenuItem(const QAction *item) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].MenuItem == item)
            return int(i);
    }
    return -1;
}

// On a bad index the user gets a message, the result is false and rec is left as it was.
bool TxBiMenuItems::GetMenuItemRec(int index, TxMenuItemRec &rec) const
{
    if (index < 0 || index >= Count()) {
        ShowError(m_owner->objectName()
                  + QStringLiteral("TxBiMenuItems.GetMenuItemRec\nIndex out of range."));
        return false;
    }
    rec = m_items[size_t(index)];
    return true;
}

// Copies the two captions only: the entry keeps its own action and name, whatever rec holds there.
void TxBiMenuItems::SetMenuItemRec(int index, const TxMenuItemRec &rec)
{
    if (index < 0 || index >= Count()) {
        ShowError(m_owner->objectName()
                  + QStringLiteral("TxBiMenuItems.SetMenuItemRec: \nIndex out of range.")
                  + QString::number(index));
        return;
    }
    TxMenuItemRec &item = m_items[size_t(index)];
    item.CapA = rec.CapA;
    item.CapE = rec.CapE;
    // Shown at once: a screen adds its own entries after its form was loaded.
    if (item.MenuItem)
        item.MenuItem->setText(m_owner->Language() == Qt::RightToLeft ? item.CapA : item.CapE);
}

// Collects the form's named actions, leaving out separators and "-" items. As it goes through
// AddMenuItem, entries already present get their caption for the current language overwritten with
// the text now shown.
void TxBiMenuItems::GetAllMenuItems()
{
    QWidget *form = m_owner->Form();
    if (!form)
        return;
    for (QAction *a : form->findChildren<QAction *>()) {
        if (!a->isSeparator() && a->text() != QLatin1String("-"))
            AddMenuItem(a);
    }
    // Drops entries whose name no longer belongs to any object of the form, such as those left
    // from a removed menu.
    std::erase_if(m_items, [form](const TxMenuItemRec &r) {
        return r.ItemName.isEmpty() || !form->findChild<QObject *>(r.ItemName);
    });
}

void TxBiMenuItems::ResolveMenuItems()
{
    QWidget *form = m_owner->Form();
    if (!form)
        return;
    // Only entries known by name alone (read from a stream) look for their item: an entry added
    // with its item keeps it, also where another menu of the form has an item of the same name.
    for (TxMenuItemRec &r : m_items) {
        if (r.MenuItem)
            continue;
        if (QAction *a = form->findChild<QAction *>(r.ItemName))
            r.MenuItem = a;
    }
}

void TxBiMenuItems::UpdateAllMenus()
{
    const bool rtl = m_owner->Language() == Qt::RightToLeft;
    for (TxMenuItemRec &r : m_items) {
        if (r.MenuItem)
            r.MenuItem->setText(rtl ? r.CapA : r.CapE);
    }
}

// A flat list: the number of entries, then name, CapA and CapE for each, so two entries give 1 + 2
// x 3 = 7 values. fromStreamList relies on this order.
QVariantList TxBiMenuItems::toStreamList() const
{
    QVariantList list{int(m_items.size())};
    for (const TxMenuItemRec &r : m_items) {
        list << (r.MenuItem ? r.MenuItem->objectName() : r.ItemName) << r.CapA << r.CapE;
    }
    return list;
}

void TxBiMenuItems::fromStreamList(const QVariantList &list)
{
    // The old entries go first, so an empty list leaves an empty table.
    m_items.clear();
    if (list.isEmpty())
        return;
    const int count = list.at(0).toInt();
    // Entry i takes the values 3i+1 to 3i+3. The second test stops at the last complete entry when
    // the list is shorter than its count says: a count of 2 with only 6 values gives one entry.
    for (int i = 0; i < count && 3 * i + 3 < list.size() + 0; ++i) {
        // The action stays null until ResolveMenuItems finds it by name; until then the caption
        // switches pass over the entry.
        m_items.push_back({nullptr, list.at(3 * i + 1).toString(), list.at(3 * i + 2).toString(),
                           list.at(3 * i + 3).toString()});
    }
}

// ---------------------------------------------------------------------------------------------
// Tk47Form

Tk47Form::Tk47Form(QWidget *form, const QString &name) : QObject(nullptr), m_menuItems(this)
{
    setObjectName(name);
    InstallWidgetPrompts();
    if (!form || !form->isWindow())
        RaiseError(name + QStringLiteral(".Create: Only Allowed for TForm classes."));
    // Must come before setParent: Find looks among the form's direct children and would otherwise
    // find this very object.
    if (Find(form))
        RaiseError(name
                   + QStringLiteral(".Create: Only one TxForm class is allowed for each form."));
    // The form now owns this object, and Find can reach it from the form alone.
    setParent(form);
    m_form = form;
    // Taken once, as part of the settings section; renaming the form later does not move its saved
    // settings.
    m_formName = form->objectName();
    const bool mdi = qobject_cast<QMdiSubWindow *>(form->parentWidget())
                     || form->findChild<QMdiArea *>(QString(), Qt::FindDirectChildrenOnly);
    // A main window with an MDI area, or a form inside an MDI sub-window, remembers its place and
    // size by default; other forms are centered.
    m_options = mdi ? (FoSavePosition | FoSaveSize) : FoAutoCenter;
    // The title set at design time belongs to the direction the form has now; the caption of the
    // other language has to come through SetCapA or SetCapE.
    if (form->layoutDirection() == Qt::RightToLeft) {
        m_language = Qt::RightToLeft;
        m_capA = form->windowTitle();
    } else {
        m_language = Qt::LeftToRight;
        m_capE = form->windowTitle();
    }
    form->installEventFilter(this);
}

Tk47Form::~Tk47Form()
{
    if (m_form) {
        m_form->removeEventFilter(this);
        DoSavePos();
        DoSaveSize();
    }
}

// Searches direct children only, so the helper of a dialog owned by this form is not mistaken for
// the form's own.
Tk47Form *Tk47Form::Find(const QWidget *form)
{
    if (!form)
        return nullptr;
    return form->findChild<Tk47Form *>(QString(), Qt::FindDirectChildrenOnly);
}

void Tk47Form::Loaded()
{
    if (m_loaded || !m_form)
        return;
    m_loaded = true;
    // Menu entries are resolved before SetLang, which writes their captions, and the size is
    // restored before it too, so that children are mirrored in the final width.
    m_menuItems.ResolveMenuItems();
    // Decided here once from the options: without FoAutoCenter at this point, window activation
    // does not lead to MyOnActivate.
    m_activateHooked = (m_options & FoAutoCenter) != 0;
    AdjustFormPos();
    SetLang(IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

QString Tk47Form::GetBiMsg(int id) const
{
    return m_biStrings.GetItem(id);
}

QString Tk47Form::SettingsSection() const
{
    return m_formName + QLatin1Char('.') + objectName();
}

// The caption is always stored, but the title changes only while this language is shown; SetLang
// applies it at the next switch.
void Tk47Form::SetCapA(const QString &value)
{
    if (value == m_capA)
        return;
    m_capA = value;
    if (m_form && m_language == Qt::RightToLeft)
        m_form->setWindowTitle(value);
}

void Tk47Form::SetCapE(const QString &value)
{
    if (value == m_capE)
        return;
    m_capE = value;
    if (m_form && m_language != Qt::RightToLeft)
        m_form->setWindowTitle(value);
}

void Tk47Form::SetTexture(const QPixmap &picture)
{
    m_texture = picture;
    if (m_form)
        m_form->update();
}

void Tk47Form::SetTile(bool tile)
{
    m_tile = tile;
    if (m_form)
        m_form->update();
}

// Runs at load and again when the form is shown, since the form may have been put into a frame in
// between.
void Tk47Form::AdjustFormPos()
{
    if (!m_form)
        return;
    const QString section = SettingsSection();
    QRect r = m_form->geometry();
    int left = r.x(), top = r.y(), width = r.width(), height = r.height();
    if (m_options & FoSaveSize) {
        // With no saved width the minimum width is used; a 0, also from a form without a minimum,
        // means that the present width stays.
        const int w = ReadIntSetting(section, QStringLiteral("Width"), m_form->minimumWidth());
        if (w != 0)
            width = w;
        const int h = ReadIntSetting(section, QStringLiteral("Height"), m_form->minimumHeight());
        if (h != 0)
            height = h;
    }
    if (!m_form->isWindow()) {
        // A form shown inside a frame (a sub-window of the main window's area) is placed by
        // its frame: a place on the screen would push it out of the frame.
        if (width != r.width() || height != r.height())
            m_form->resize(width, height);
        return;
    }
    if (m_options & FoSavePosition) {
        // Missing values read as 0, and the place 0,0 is taken as "none saved", so the form is
        // centered below.
        left = ReadIntSetting(section, QStringLiteral("Left"), 0);
        top = ReadIntSetting(section, QStringLiteral("Top"), 0);
    }
    // FoAutoCenter wins over a saved place. A form of 800 x 600 on a 1920 x 1080 screen goes to
    // left 560 and top 160: centered across, a third of the free height above it.
    if ((m_options & FoAutoCenter) || (left == 0 && top == 0)) {
        const QRect screen = ScreenRect();
        left = screen.x() + (screen.width() - width) / 2;
        top = screen.y() + (screen.height() - height) / 3;
    }
    m_form->setGeometry(left, top, width, height);
    if (m_options & FoSaveSize) {
        const QString maximized =
            ReadSetting(section, QStringLiteral("Maximized"), QStringLiteral("False"))
                .toString()
                .trimmed();
        // Maximized comes after setGeometry, so the window has the restored place and size to
        // return to.
        if (maximized.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || maximized == QLatin1String("1"))
            m_form->setWindowState(m_form->windowState() | Qt::WindowMaximized);
    }
}

void Tk47Form::DoSavePos()
{
    if (!m_form || !(m_options & FoSavePosition))
        return;
    // For a maximized window the normal geometry is stored; otherwise the next start would restore
    // the full screen size as its ordinary size.
    const QRect r = m_form->isMaximized() ? m_form->normalGeometry() : m_form->geometry();
    SaveSetting(SettingsSection(), QStringLiteral("Left"), QString::number(r.x()));
    SaveSetting(SettingsSection(), QStringLiteral("Top"), QString::number(r.y()));
}

void Tk47Form::DoSaveSize()
{
    if (!m_form || !(m_options & FoSaveSize))
        return;
    const bool max = m_form->isMaximized();
    const QRect r = max ? m_form->normalGeometry() : m_form->geometry();
    SaveSetting(SettingsSection(), QStringLiteral("Width"), QString::number(r.width()));
    SaveSetting(SettingsSection(), QStringLiteral("Height"), QString::number(r.height()));
    SaveSetting(SettingsSection(), QStringLiteral("Maximized"),
                max ? QStringLiteral("True") : QStringLiteral("False"));
}

void Tk47Form::SetLang(Qt::LayoutDirection value)
{
    if (!m_form || m_langLocked)
        return;
    const bool rtl = value == Qt::RightToLeft;
    const bool formRtl = m_form->layoutDirection() == Qt::RightToLeft;
    // A window made with a right-to-left owner (a dialog of the Arabic main window) inherits
    // the direction while its children still stand where they were placed, left to right:
    // they are mirrored all the same.
    if (value == m_language && rtl == formRtl && rtl == m_childrenMirrored)
        return;
    // Set before the captions are written, because the menu table asks its owner for the language.
    m_language = value;
    // Qt mirrors laid-out children and every control follows its direction (captions, fonts,
    // hints, items); the form's own caption and menus are switched here.
    m_form->setLayoutDirection(value);
    m_form->setWindowTitle(rtl ? m_capA : m_capE);
    m_menuItems.UpdateAllMenus();
    // A popup menu is a window of its own, and Qt does not pass a changed direction on to child
    // windows.
    for (QMenu *menu : m_form->findChildren<QMenu *>())
        menu->setLayoutDirection(value);
    // Flips only on a real change: a second left-to-right pass would find no stored x and mirror
    // the children from where they stand.
    if (rtl != m_childrenMirrored) {
        FlipChildren(m_form, rtl);
        m_childrenMirrored = rtl;
    }
    // A form in the background is switched without this call.
    if (OnLangChange && QApplication::activeWindow() == m_form)
        OnLangChange(this);
}

// Goes through the whole tree below parent, also through widgets whose own children are not moved,
// because a panel deeper down may still place its children by coordinates.
void Tk47Form::FlipChildren(QWidget *parent, bool rtl)
{
    // Children placed by coordinates are mirrored inside their parent (children in layouts are
    // mirrored by the layout itself). Each keeps its left-to-right x, so a parent that gets its
    // final size later (a page shown for the first time, a resized form) places it again.
    const bool flipHere = !parent->layout() && !PlacesOwnChildren(parent);
    // These parents are watched for resizing. The form is left out because the constructor already
    // installed the filter on it.
    if (flipHere && parent != m_form && !m_mirrored.contains(parent)) {
        m_mirrored.append(parent);
        parent->installEventFilter(this);
    }
    for (QObject *o : parent->children()) {
        if (!o->isWidgetType())
            continue;
        auto *w = static_cast<QWidget *>(o);
        // Dialogs and menus owned by the form have positions on the screen, not inside the parent.
        if (w->isWindow())
            continue;
        if (flipHere) {
            const QVariant ltrX = w->property("n47LtrX");
            if (rtl) {
                // An x already stored is kept, since the widget may stand at its mirrored place by
                // now and w->x() would be the wrong side.
                if (!ltrX.isValid())
                    w->setProperty("n47LtrX", w->x());
                PlaceMirrored(w);
            } else {
                // Returns to the stored x. A child added while the form was mirrored has none, so
                // its left-to-right place is worked out from its present one.
                w->move(ltrX.isValid() ? ltrX.toInt() : parent->width() - w->x() - w->width(),
                        w->y());
                w->setProperty("n47LtrX", QVariant());
            }
        }
        FlipChildren(w, rtl);
    }
}

// In a parent 400 wide, a child 100 wide with a stored x of 10 goes to 400 - 10 - 100 = 290; when
// the parent grows to 500 it goes to 390. A child without a stored x stays put.
void Tk47Form::PlaceMirrored(QWidget *w)
{
    const QVariant ltrX = w->property("n47LtrX");
    if (ltrX.isValid() && w->parentWidget())
        w->move(w->parentWidget()->width() - ltrX.toInt() - w->width(), w->y());
}

void Tk47Form::PlaceMirroredChildren(QWidget *parent)
{
    for (QObject *o : parent->children()) {
        if (o->isWidgetType() && !static_cast<QWidget *>(o)->isWindow())
            PlaceMirrored(static_cast<QWidget *>(o));
    }
}

void Tk47Form::MyOnShow()
{
    AdjustFormPos();
    if (BeforeOpen) {
        bool cancel = false;
        BeforeOpen(this, cancel);
        if (cancel) {
            // Queued because the form is still in the middle of its show event. The close then
            // takes the usual path, including MyOnCloseQuery.
            QMetaObject::invokeMethod(m_form, "close", Qt::QueuedConnection);
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
        }
    }
}

void Tk47Form::MyOnActivate()
{
    if (!m_firstStart)
        return;
    // Cleared before the work below, so a message box that takes and returns the activation does
    // not start it again. It also ends the MyOnShow calls for later shows.
    m_firstStart = false;
    if (m_options & FoRefreshData) {
        for (norvane::data::DataSet *ds : m_form->findChildren<norvane::data::DataSet *>()) {
            // A data set with changed fields is not refreshed, so the changes stay as they are.
            if (ds->isModified())
                continue;
            try {
                ds->refresh();
            } catch (...) {
                // A failed refresh leaves that data set as it is.
            }
        }
    }
    if (OnActivate)
        OnActivate();
}

// Pending edits are checked first, and the first one found refuses the close with a message,
// without asking OnCloseQuery. Without FoCheckModified only OnCloseQuery decides, and with no
// handler the form may close.
bool Tk47Form::MyOnCloseQuery()
{
    if (m_options & FoCheckModified) {
        for (QObject *o : m_form->findChildren<QObject *>()) {
            if (IsEditing(o)) {
                const bool rtl = m_form->layoutDirection() == Qt::RightToLeft;
                ShowError(o->objectName() + QLatin1Char('\n')
                          + (rtl ? QStringLiteral("من فضلك قم بحفظ أو إهمال التعديلات أولاً.")
                                 : QStringLiteral("Please save or cancel changes first.")));
                return false;
            }
        }
    }
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(canClose);
    return canClose;
}

// Runs from the event filter, before the form handles the same paint event, so whatever the form
// paints itself lies over the texture.
void Tk47Form::MyPaint()
{
    if (m_texture.isNull() || !m_form)
        return;
    QPainter p(m_form);
    const QRect client = m_form->rect();
    if (!m_tile) {
        // Without tiling, the picture is stretched to the form's area and its proportions are not
        // kept.
        p.drawPixmap(client, m_texture);
        return;
    }
    const int w = m_texture.width(), h = m_texture.height();
    // The sizes are the loop steps below; a step of 0 would never end.
    if (w <= 0 || h <= 0)
        return;
    for (int y = 0; y <= client.height(); y += h) {
        for (int x = 0; x <= client.width(); x += w)
            p.drawPixmap(x, y, m_texture);
    }
}

bool Tk47Form::eventFilter(QObject *watched, QEvent *event)
{
    // Comes before the test for the form, as the mirrored panels share this filter and need their
    // children placed again at each resize.
    if (event->type() == QEvent::Resize && m_language == Qt::RightToLeft && watched->isWidgetType()
        && (watched == m_form || m_mirrored.contains(watched)))
        PlaceMirroredChildren(static_cast<QWidget *>(watched));
    if (watched != m_form)
        return false;
    switch (event->type()) {
    case QEvent::Polish:
        // Screens that did not call Loaded() get it before their first show.
        if (!m_loaded)
            Loaded();
        break;
    case QEvent::Show:
        if (!m_loaded)
            Loaded();
        if (m_firstStart)
            MyOnShow();
        break;
    case QEvent::WindowActivate:
        if (m_activateHooked)
            MyOnActivate();
        break;
    case QEvent::Paint:
        MyPaint();
        break;
    case QEvent::Close:
        if (!MyOnCloseQuery()) {
            // ignore() makes Qt keep the window open, and returning true keeps the event from the
            // form's own handler, which could accept it again.
            event->ignore();
            return true;
        }
        // Set only once the close is allowed, so a refused close does not leave the form marked
        // for deletion.
        if (m_options & FoAutoFree)
            m_form->setAttribute(Qt::WA_DeleteOnClose);
        if (OnClose)
            OnClose();
        DoSavePos();
        DoSaveSize();
        break;
    default:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

void FocusOnControl(QWidget *control)
{
    if (!control)
        return;
    auto qualifies = [](QWidget *w) {
        return w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus);
    };
    if (qualifies(control)) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *w = control;
    // The chain is a ring: coming back to the start means that nothing qualifies, and the focus
    // stays where it was. The limit ends the search in any case.
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == control)
            return;
        if (w->window() == control->window() && qualifies(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace n47

#include "moc_Tk47Form.cpp"
