/*
 * Fills two panels with buttons made from database rows and leads a press through to the ticket.
 * buildGroups() makes one button per group; clicking it runs pressGroup(), which empties the item
 * panel, reads that group's items, and sets their buttons at computed places; clicking one of
 * those runs pressItem(), which hands the code to the ticket rules. Both kinds share readEntries()
 * and makeButton(), told apart by a flag. No list of buttons is kept: the panels' child widgets
 * are the only record, so clearing and listing both go through buttonsOf().
 */
#include "client/pos/PosMenuButtons.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/theme/MenuPictures.h"
#include "client/foundation/theme/TmsControls.h"
#include "client/pos/PosTicketModel.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedText.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/fontcolor/FontColor.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace norvane::pos {

namespace {

// The property holding an item button's code as it stands (the name cannot hold every code).
const char *const CodeProperty = "itemCode";
const char *const GroupProperty = "groupId";

// Gives the colour as "#rrggbb" text, the form a style sheet takes.
QString rgb(int bgr)
{
    return n47::ToQColor(n47::TColor(bgr)).name();
}

// Buttons in a scroll area must belong to its inner widget to scroll with it. That widget has to
// be set beforehand, as callers use the result unchecked.
QWidget *contentsOf(QWidget *panel)
{
    if (auto *scroll = qobject_cast<QScrollArea *>(panel))
        return scroll->widget();
    return panel;
}

std::vector<QAbstractButton *> buttonsOf(QWidget *panel)
{
    // A separate list is needed because deleting a button changes the parent's own child list,
    // which clearPanel() would otherwise be walking.
    std::vector<QAbstractButton *> out;
    for (QObject *child : contentsOf(panel)->children())
        if (auto *b = qobject_cast<QAbstractButton *>(child))
            out.push_back(b);
    return out;
}

} // namespace

int MenuButtonWidth(const shared::TMenuItemsSpec &look)
{
    return look.iFirstWidth == 0 ? 200 : look.iFirstWidth;
}

std::vector<QPoint> PlaceMenuButtons(int count, int panelWidth, const shared::TMenuItemsSpec &look,
                                     bool rightToLeft)
{
    const int w = MenuButtonWidth(look);
    std::vector<QPoint> places;
    // A negative count would turn into a huge size_t, so it is raised to 0 first.
    places.reserve(size_t(qMax(count, 0)));
    int c = 0;
    int r = 0;
    const int firstLeft = rightToLeft ? panelWidth - w - 5 : 5;
    // With a panel 700 wide and buttons of 200, left to right, the lefts are 5, 220 and 440; a
    // fourth would need 4 x 200 + 40 = 840, so it starts a new row at 5. Right to left the same
    // three stand at 495, 280 and 60.
    for (int i = 0; i < count; ++i) {
        int left = 0;
        // True just for the very first button, which is placed without a width check; a wrapped
        // row places its own first button below. On a panel too narrow for two, each later button
        // wraps, giving one a row.
        if (c == 0) {
            left = firstLeft;
        } else if ((c + 1) * w + 40 > panelWidth) {
            ++r;
            c = 0;
            left = firstLeft;
        } else {
            left = rightToLeft ? panelWidth - 20 * c - (c + 1) * w : c * (w + 20);
        }
        ++c;
        // The separation is added once, above the first row, not between rows: irRowH 60 and
        // irowsep 10 give tops of 10, 70 and 130.
        places.emplace_back(left, r * look.irRowH + look.irowsep);
    }
    return places;
}

// Group 3 with key "A 1#" gives "B_3_A_1_". Codes "A 1" and "A#1" end up with the same name, so a
// name does not identify an item.
QString MenuButtonName(int group, const QString &key)
{
    QString name = QStringLiteral("B_%1_").arg(group) + key;
    name.replace(u' ', u'_');
    name.replace(u'#', u'_');
    return name;
}

QString MenuButtonCaption(const MenuEntry &entry, bool item, const shared::TMenuItemsSpec &look)
{
    QString caption = entry.nameA;
    if (look.ShowItemArEn)
        caption += QStringLiteral("\r\n") + entry.nameE;
    if (item && look.ShowItemPrice)
        caption +=
            QStringLiteral("\r\n") + shared::FormatTotal(QStringLiteral("#.##"), entry.price);
    return caption;
}

// The text is appended to a finished statement, hence the leading blank.
QString MenuItemsOrder(bool glass)
{
    if (glass)
        return QStringLiteral(" order by Item_id");
    return shared::AddItemMenuOrderBy(QString());
}

// The item panel is the parent and deletes this object with itself. The rules and the group panel
// are only referred to and must stay alive while it is in use.
PosMenuButtons::PosMenuButtons(PosTicketRules &rules, QWidget *groupPanel, QWidget *itemPanel)
    : QObject(itemPanel), m_rules(rules), m_groupPanel(groupPanel), m_itemPanel(itemPanel)
{}

std::vector<QAbstractButton *> PosMenuButtons::groupButtons() const
{
    return buttonsOf(m_groupPanel);
}

std::vector<QAbstractButton *> PosMenuButtons::itemButtons() const
{
    return buttonsOf(m_itemPanel);
}

// The viewport leaves out the scroll bar and frame, so rows are measured by what can be seen.
int PosMenuButtons::itemPanelWidth() const
{
    if (auto *scroll = qobject_cast<QScrollArea *>(m_itemPanel))
        return scroll->viewport()->width();
    return m_itemPanel->width();
}

// Deletes at once, so it must not run on a panel from a click on one of that panel's own buttons.
// Clearing the items from a group's click is fine, as the sender is in the other panel.
void PosMenuButtons::clearPanel(QWidget *panel)
{
    for (QAbstractButton *b : buttonsOf(panel))
        delete b;
}

std::vector<MenuEntry> PosMenuButtons::readGroups()
{
    return readEntries(m_rules.doc.sqlText(QStringLiteral("MenuGroups")), false);
}

std::vector<MenuEntry> PosMenuButtons::readItems(int group)
{
    return readEntries(
        m_rules.doc.sqlText(QStringLiteral("MenuItems"), {{QStringLiteral("group"), group}})
            + MenuItemsOrder(shared::SetupData().UseglassButton),
        true);
}

std::vector<MenuEntry> PosMenuButtons::readEntries(const QString &sql, bool items)
{
    data::DataSet ds;
    std::vector<MenuEntry> out;
    // A failed read gives the same empty list as a statement without rows.
    if (!dataaccess::ReadQuery(ds, QStringLiteral("CreateMenuControls1"), sql))
        return out;
    const data::Field *key = ds.fieldByName(items ? u"Item_id" : u"Group_id");
    const data::Field *nameA = ds.fieldByName(items ? u"Name_a" : u"Group_name");
    const data::Field *nameE = ds.fieldByName(items ? u"Name_e" : u"Group_name_e");
    const data::Field *picture = ds.fieldByName(u"Picture_NAme");
    // Groups have no price column; the null pointer makes their price zero below.
    const data::Field *price = items ? ds.fieldByName(fld::Price) : nullptr;
    for (int row = 0; row < ds.recordCount(); ++row)
        ds.withRow(row, [&] {
            // Trimming makes a blank picture value empty, which makeButton() takes as no picture.
            out.push_back({key->asString(), nameA->asString(), nameE->asString(),
                           picture->asString().trimmed(),
                           price ? price->asCurrency() : Currency()});
        });
    return out;
}

QAbstractButton *PosMenuButtons::makeButton(QWidget *panel, const MenuEntry &entry, int group,
                                            bool item)
{
    const auto &setup = shared::SetupData();
    const shared::TMenuItemsSpec &look = setup.ItemSpecs;
    auto *b = new QToolButton(contentsOf(panel));
    // A group button carries "0" as its code, which pressItem() refuses.
    const QString key = item ? entry.key : QStringLiteral("0");
    b->setObjectName(MenuButtonName(group, key));
    b->setProperty(CodeProperty, key);
    b->setProperty(GroupProperty, group);
    b->setToolTip(QString());
    b->setText(MenuButtonCaption(entry, item, look)
                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setContextMenuPolicy(Qt::NoContextMenu);
    b->setLayoutDirection(n47::IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    QFont font = n47::ToQFont(setup.fontbutton);
    font.setBold(true);
    b->setFont(font);
    b->setFixedHeight(qMax(look.irRowH, 20));
    if (setup.UseglassButton) {
        // Glass: a rounded rectangle in the settings' button colour with the main colour as its
        // rim (the style's own where a colour is not set).
        const int radius = qMin(22, b->height() / 2);
        // The radius stops at half the height, so a button 30 high gets 15 and one 60 high gets
        // 22. The look is applied before the own colours because those are added to the sheet it
        // sets.
        theme::ApplyTmsLook(b, setup.MSStyle, QStringLiteral("glass"), radius);
        QString own;
        // The stops at 0.48 and 0.52 give a lighter upper half and a plain lower half with a short
        // blend between them.
        if (setup.buttonColors != 0) {
            const QColor back = n47::ToQColor(n47::TColor(setup.buttonColors));
            own += QStringLiteral(" background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1,"
                                  " stop:0.48 %1, stop:0.52 %2, stop:1 %2);")
                       .arg(back.lighter(135).name(), back.name());
        }
        if (setup.Maincolor != 0)
            own += QStringLiteral(" border: 2px solid %1;").arg(rgb(setup.Maincolor));
        if (!own.isEmpty())
            b->setStyleSheet(
                b->styleSheet()
                + QStringLiteral("QToolButton[nvLook=\"glass\"] {%1 border-radius: %2px; }")
                      .arg(own, QString::number(radius)));
    } else {
        // Glow: the component style with a single border.
        theme::ApplyTmsLook(b, setup.MSStyle, QStringLiteral("glass"), 3);
    }
    // Without this check an empty value would convert to 0 and ask for picture number 0.
    if (!entry.picture.isEmpty()) {
        try {
            theme::LoadMenuButtonPicture(b, n47::ProgPath() + QStringLiteral("Graphics/Items/"),
                                         shared::PadNumber(5, entry.picture.toLongLong()),
                                         QStringLiteral("Item"), QStringLiteral(".bmp"), false);
        } catch (const std::exception &) {
            // The button stays without a picture.
        }
    }
    // The item click reads its code from the button when pressed, while the group click carries
    // its number along. The captured button pointer stays valid because the connection ends when
    // the button is deleted.
    if (item)
        connect(b, &QAbstractButton::clicked, this,
                [this, b] { n47::ShowingErrors([this, b] { pressItem(b); }); });
    else
        connect(b, &QAbstractButton::clicked, this, [this, group] { pressGroup(group); });
    return b;
}

void PosMenuButtons::buildGroups()
{
    clearPanel(m_groupPanel);
    QWidget *contents = contentsOf(m_groupPanel);
    // The layout is made on the first call and reused later; deleted buttons drop out of it by
    // themselves. Its closing stretch keeps the buttons at the top.
    auto *column = qobject_cast<QVBoxLayout *>(contents->layout());
    if (!column) {
        column = new QVBoxLayout(contents);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addStretch(1);
    }
    try {
        for (const MenuEntry &entry : readGroups()) {
            // Stacked under the previous ones across the full width.
            QAbstractButton *b = makeButton(m_groupPanel, entry, entry.key.toInt(), false);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // Inserting before the last entry keeps the stretch at the end: with two buttons the
            // count is 3 and the next goes in at 2.
            column->insertWidget(column->count() - 1, b);
        }
    } catch (const std::exception &) {
        // The buttons made so far stay.
    }
}

void PosMenuButtons::pressGroup(int group)
{
    // Cleared before reading, so a failed read leaves an empty panel rather than another group's
    // items.
    clearPanel(m_itemPanel);
    const shared::TMenuItemsSpec &look = shared::SetupData().ItemSpecs;
    const bool rightToLeft = n47::IsRightToLeft();
    QWidget *contents = contentsOf(m_itemPanel);
    contents->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    try {
        const std::vector<MenuEntry> items = readItems(group);
        const int width = itemPanelWidth();
        // One place comes back per item, so the same index serves both lists below.
        const std::vector<QPoint> places =
            PlaceMenuButtons(int(items.size()), width, look, rightToLeft);
        int bottom = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            QAbstractButton *b = makeButton(m_itemPanel, items[i], group, true);
            b->setGeometry(places[i].x(), places[i].y(), MenuButtonWidth(look), b->height());
            // A widget added to a parent already on screen stays hidden until it is shown.
            b->show();
            bottom = qMax(bottom, places[i].y() + b->height());
        }
        // The buttons are placed by hand, so no layout reports their extent; this height lets a
        // scrolling panel reach the last row. With no items it is 0, dropping the previous group's
        // height.
        contents->setMinimumHeight(bottom);
    } catch (const std::exception &) {
        // The buttons made so far stay.
    }
}

bool PosMenuButtons::pressItem(QAbstractButton *button)
{
    // A button without the property yields empty text and is refused like a group's "0".
    const QString code = button->property(CodeProperty).toString().trimmed();
    if (code.isEmpty() || code == u'0')
        return false;
    return m_rules.addItemToTicket(code);
}

} // namespace norvane::pos

#include "moc_PosMenuButtons.cpp"
