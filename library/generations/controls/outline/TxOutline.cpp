/*
 * Holds a tree of text nodes in a scroll area and shows one row for each node that has no
 * collapsed ancestor. Nodes own their children, and callers address them by numbers from 1,
 * parents before their children. The numbers are positions in m_order, which ItemCount() rebuilds
 * after changed() has marked it stale; a change of structure must therefore end in changed(), and
 * m_order may be read only after ItemCount(). New nodes enter through attach(). Painting, keys and
 * mouse work on visible rows, counted from 0, and translate them back to item numbers.
 */
#include "library/generations/controls/outline/TxOutline.h"

#include "library/components/core/Prompt.h"

#include <QApplication>
#include <QIODevice>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

namespace n47 {

namespace {

[[noreturn]] void outlineError(const char *text)
{
    throw ETxOutlineError(QString::fromLatin1(text));
}

constexpr int MaxDepth = 255;
constexpr int MaxLine = 4096;
constexpr int PictureCount = 5;

// Gives the index in m_pictures. SetPicture records the constant itself as a bit and SetData tests
// 1 << slot, so the constants must be 1, 2, 4, 8 and 16 in this slot order.
int pictureSlot(TOutlinePicture which)
{
    switch (which) {
    case opPlus:
        return 0;
    case opMinus:
        return 1;
    case opOpen:
        return 2;
    case opClosed:
        return 3;
    case opLeaf:
        return 4;
    }
    return 0;
}

// The built-in pictures: a boxed plus and minus, an open and a closed folder, a leaf page.
QPixmap defaultPicture(int slot)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The boxed signs use whole pixels and stay sharp without smoothing; the other pictures use
    // half-pixel coordinates.
    p.setRenderHint(QPainter::Antialiasing, slot >= 2);
    const QColor ink(64, 64, 64);
    switch (slot) {
    case 0:
    case 1:
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(3, 3, 9, 9);
        p.drawLine(5, 7, 10, 7);
        // Both signs share the horizontal bar; the vertical one turns the minus into a plus.
        if (slot == 0)
            p.drawLine(7, 5, 7, 10);
        break;
    case 2:
    case 3: {
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5, 3.5, 6, 2));
        p.drawRect(QRectF(1.5, 5.5, 13, 8));
        if (slot == 2) {
            QPainterPath flap;
            flap.moveTo(3.5, 8.5);
            flap.lineTo(15.5, 8.5);
            flap.lineTo(13.5, 13.5);
            flap.lineTo(1.5, 13.5);
            flap.closeSubpath();
            p.setBrush(QColor(255, 225, 130));
            p.drawPath(flap);
        }
        break;
    }
    default:
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
        p.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
        p.drawLine(QPointF(5.5, 11.5), QPointF(9.5, 11.5));
        break;
    }
    return pm;
}

} // namespace

// ---- node

void TxOutlineNode::SetExpanded(bool on)
{
    // The root has no parent; it must stay expanded, so a call on it does nothing.
    if (on == m_expanded || !m_parent)
        return;
    if (on) {
        // A top-level node's parent is the root, which has no parent itself, so the test applies
        // from the second level down.
        if (m_parent->m_parent && !m_parent->m_expanded)
            outlineError("Parent must be expanded");
        // Raised before the flag changes, so the handler still sees the node collapsed, and an
        // exception from it leaves the node that way.
        if (m_outline && m_outline->OnExpand)
            m_outline->OnExpand(Index());
        m_expanded = true;
    } else {
        // The children close first, so no node below a collapsed one stays expanded, and
        // OnCollapse comes for the deepest open nodes before their ancestors.
        for (auto &c : m_children)
            c->SetExpanded(false);
        if (m_outline && m_outline->OnCollapse)
            m_outline->OnCollapse(Index());
        m_expanded = false;
    }
    if (m_outline)
        m_outline->changed();
}

void TxOutlineNode::FullExpand()
{
    // The flag is set directly, so OnExpand is not raised and a collapsed parent is no error. The
    // root is left alone, as its flag is set from the start.
    if (m_parent)
        m_expanded = true;
    for (auto &c : m_children)
        c->FullExpand();
    if (m_outline)
        m_outline->changed();
}

int TxOutlineNode::Level() const
{
    // Counts the steps up to the root: the root is 0, a top-level item 1, its child 2.
    int level = 0;
    for (const TxOutlineNode *p = m_parent; p; p = p->m_parent)
        ++level;
    return level;
}

int TxOutlineNode::Index() const
{
    // The root and a node not yet attached have no number and answer 0.
    if (!m_outline || !m_parent)
        return 0;
    m_outline->ItemCount(); // numbers up to date
    const auto &order = m_outline->m_order;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == this)
            return int(i) + 1;
    }
    return 0;
}

// ---- outline

TxCustomOutline::TxCustomOutline(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The root is never shown or numbered; it is the parent of the top-level items, so they need
    // no special case in the child lists.
    m_root.m_outline = this;
    m_root.m_expanded = true;
    _FontMain = font();
    _FontLeaf = font();
    for (int i = 0; i < PictureCount; ++i)
        m_pictures[i] = defaultPicture(i);
    resize(121, 97);
    setFocusPolicy(Qt::StrongFocus);
}

TxCustomOutline::~TxCustomOutline() = default;

void TxCustomOutline::numberFrom(std::vector<TxOutlineNode *> &out, TxOutlineNode *n) const
{
    // Depth first, parent before children: A with children B and C, followed by D, is numbered A
    // 1, B 2, C 3, D 4.
    for (auto &c : n->m_children) {
        out.push_back(c.get());
        numberFrom(out, c.get());
    }
}

int TxCustomOutline::ItemCount() const
{
    // Rebuilt only when stale, so a series of changes costs one numbering at the next use. The
    // list holds plain pointers that do not own the nodes.
    if (m_dirty) {
        m_order.clear();
        numberFrom(m_order, const_cast<TxOutlineNode *>(&m_root));
        m_dirty = false;
    }
    return int(m_order.size());
}

TxOutlineNode *TxCustomOutline::Items(int index) const
{
    if (index <= 0)
        outlineError("Invalid outline index");
    // The call to ItemCount() also brings m_order up to date for the access below.
    if (index > ItemCount())
        outlineError("Outline index not found");
    return m_order[size_t(index - 1)];
}

void TxCustomOutline::changed()
{
    // Marked even between BeginUpdate and EndUpdate, so numbers are right during an update; only
    // the scroll range and the repaint wait.
    m_dirty = true;
    if (m_updateCount == 0) {
        // The scroll bar counts rows, not pixels: 30 rows of height 16 in a viewport of 200 have
        // 12 full rows in view, so the range ends at 18.
        verticalScrollBar()->setRange(0, qMax(0, RowCount() - viewport()->height() / rowHeight()));
        viewport()->update();
    }
}

void TxCustomOutline::EndUpdate()
{
    // Updates nest, and only the last EndUpdate refreshes; one call too many is ignored because
    // the count never falls below 0.
    if (m_updateCount > 0 && --m_updateCount == 0)
        changed();
}

void TxCustomOutline::attach(TxOutlineNode *parent, int position,
                             std::unique_ptr<TxOutlineNode> node)
{
    // Checked before anything is changed: on the error the tree is as it was and the unique_ptr
    // frees the new node. A parent at level 254 still takes a child, at level 255 it does not.
    if (parent != &m_root && parent->Level() >= MaxDepth)
        outlineError("Maximum outline depth exceeded");
    node->m_outline = this;
    node->m_parent = parent;
    // A position of -1, or one past the end, appends.
    if (position < 0 || position > parent->ChildCount())
        position = parent->ChildCount();
    parent->m_children.insert(parent->m_children.begin() + position, std::move(node));
    changed();
}

int TxCustomOutline::addNode(TxOutlineNode *parent, int position, const QString &text, void *data)
{
    auto node = std::make_unique<TxOutlineNode>();
    node->m_text = text;
    node->m_data = data;
    // Taken before the move, which leaves node empty; the parent's child list then owns the
    // object.
    TxOutlineNode *raw = node.get();
    try {
        attach(parent, position, std::move(node));
    } catch (const ETxOutlineError &e) {
        // The new node is dropped; the error is shown and the call answers 0.
        PromptError(e.message(), this);
        return 0;
    }
    return raw->Index();
}

int TxCustomOutline::Add(int index, const QString &text, void *data)
{
    if (index < 0)
        outlineError("Invalid outline index");
    // The new node goes to the end of the item's sibling group, not directly behind the item;
    // index 0 appends at the top level.
    return addNode(index == 0 ? &m_root : Items(index)->m_parent, -1, text, data);
}

int TxCustomOutline::AddChild(int index, const QString &text, void *data)
{
    if (index < 0)
        outlineError("Invalid outline index");
    return addNode(index == 0 ? &m_root : Items(index), -1, text, data);
}

int TxCustomOutline::Insert(int index, const QString &text, void *data)
{
    if (index < 0)
        outlineError("Invalid outline index");
    // With index 0 these values stand and the node is appended at the top level; otherwise it
    // takes the item's place and pushes the item back by one.
    TxOutlineNode *parent = &m_root;
    int position = -1;
    if (index > 0) {
        TxOutlineNode *before = Items(index);
        parent = before->m_parent;
        for (int i = 0; i < parent->ChildCount(); ++i) {
            if (parent->Child(i) == before)
                position = i;
        }
    }
    return addNode(parent, position, text, data);
}

void TxCustomOutline::Delete(int index)
{
    TxOutlineNode *node = Items(index);
    TxOutlineNode *parent = node->m_parent;
    for (auto it = parent->m_children.begin(); it != parent->m_children.end(); ++it) {
        if (it->get() == node) {
            // Erasing destroys the node with its whole subtree. m_order still points to the freed
            // nodes until the numbering is rebuilt, so changed() has to follow before anything
            // reads it.
            parent->m_children.erase(it);
            break;
        }
    }
    changed();
    // A selection beyond the new end moves to the last item, or to 0 when the outline is now
    // empty.
    if (m_selected > ItemCount())
        m_selected = ItemCount();
}

void TxCustomOutline::Clear()
{
    m_root.m_children.clear();
    m_selected = 0;
    changed();
}

void TxCustomOutline::FullExpand()
{
    m_root.FullExpand();
}

void TxCustomOutline::SetSelectedItem(int index)
{
    // Selecting is ignored during an update, for instance while a text is being loaded.
    if (m_updateCount > 0)
        return;
    if (index < 0)
        outlineError("Invalid value for current item");
    const int count = ItemCount();
    if (count == 0) {
        m_selected = 0;
        return;
    }
    // Index 0 selects the first item when there are items; in an empty outline any index that is
    // not negative gives 0.
    if (index == 0)
        index = 1;
    TxOutlineNode *node = Items(index);
    // A hidden item gives its nearest visible ancestor.
    for (TxOutlineNode *p = node->m_parent; p && p != &m_root; p = p->m_parent) {
        // There is no break on purpose: a collapsed ancestor found higher up replaces a lower one,
        // which would itself be hidden.
        if (!p->m_expanded)
            node = p;
    }
    m_selected = node->Index();
    viewport()->update();
}

QString TxCustomOutline::SaveToText() const
{
    QStringList lines;
    for (int i = 1; i <= ItemCount(); ++i) {
        const TxOutlineNode *n = m_order[size_t(i - 1)];
        // An item at level 3 gets two tabs. The line break also follows the last line, and
        // LoadFromText takes it off again.
        lines << QString(n->Level() - 1, u'\t') + n->m_text;
    }
    return lines.isEmpty() ? QString()
                           : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

int TxCustomOutline::AddLine(const QString &line)
{
    if (line.size() > MaxLine)
        outlineError("Line too long");
    int indent = 0;
    // Each leading tab or space counts as one level.
    while (indent < line.size() && (line[indent] == u'\t' || line[indent] == u' '))
        ++indent;
    const int count = ItemCount();
    TxOutlineNode *last = count ? m_order[size_t(count - 1)] : nullptr;
    // With no items this is -1, so the first line must have no indentation; a later line may go at
    // most one step deeper than the last item.
    const int lastIndent = last ? last->Level() - 1 : -1;
    if (indent > lastIndent + 1)
        outlineError("File load error");
    // One step deeper: a child of the last item; otherwise a sibling of the ancestor at that
    // indentation.
    TxOutlineNode *parent = &m_root;
    if (last) {
        parent = last;
        // With the last item at indentation 2 and a line at 1, two steps lead to the level 1
        // ancestor, and the new node becomes its child at level 2. One step deeper runs the loop
        // not at all and keeps the last item as parent.
        for (int i = lastIndent; i >= indent; --i)
            parent = parent->m_parent;
    }
    auto node = std::make_unique<TxOutlineNode>();
    node->m_text = line.mid(indent);
    attach(parent, -1, std::move(node));
    // The new node is attached on the path of the last item and appended, so it is the last in
    // order and its number is the count.
    return ItemCount();
}

void TxCustomOutline::LoadFromText(const QString &text)
{
    QStringList lines = text.split(u'\n');
    // A final line break leaves an empty element after the split; only that one is dropped, so
    // blank lines in the middle become items without text.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    BeginUpdate();
    Clear();
    try {
        for (QString line : std::as_const(lines)) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            AddLine(line);
        }
    } catch (...) {
        // Without this the update count would stay above 0, and the outline would no longer
        // repaint or accept a selection. The items read before the bad line stay.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TxCustomOutline::SaveToStream(QIODevice &stream) const
{
    stream.write(SaveToText().toUtf8());
}

void TxCustomOutline::LoadFromStream(QIODevice &stream)
{
    LoadFromText(QString::fromUtf8(stream.readAll()));
}

// ---- lines

int TxOutlineStrings::Count() const
{
    return m_outline.ItemCount();
}

QString TxOutlineStrings::Strings(int index) const
{
    // Lines count from 0 and items from 1, hence the shift by one in this class.
    const TxOutlineNode *n = m_outline.Items(index + 1);
    return QString(n->Level() - 1, u'\t') + n->Text();
}

void *TxOutlineStrings::Objects(int index) const
{
    return m_outline.Items(index + 1)->Data();
}

int TxOutlineStrings::Add(const QString &line)
{
    return m_outline.AddLine(line) - 1;
}

void TxOutlineStrings::Insert(int index, const QString &text)
{
    m_outline.Insert(index + 1, text);
}

void TxOutlineStrings::Delete(int index)
{
    m_outline.Delete(index + 1);
}

void TxOutlineStrings::Clear()
{
    m_outline.Clear();
}

QString TxOutlineStrings::Text() const
{
    return m_outline.SaveToText();
}

void TxOutlineStrings::SetText(const QString &text)
{
    m_outline.LoadFromText(text);
}

// ---- pictures and row height

const QPixmap &TxCustomOutline::Picture(TOutlinePicture which) const
{
    return m_pictures[pictureSlot(which)];
}

void TxCustomOutline::SetPicture(TOutlinePicture which, const QPixmap &picture)
{
    m_pictures[pictureSlot(which)] = picture;
    m_replaced |= quint8(which);
    viewport()->update();
}

void TxCustomOutline::SetData(quint8 replaced)
{
    // Only five bits have a slot. A slot whose bit is clear gets its built-in picture back, and
    // one whose bit is set keeps its present picture; SetData(0) restores all five.
    m_replaced = replaced & 0x1f;
    for (int i = 0; i < PictureCount; ++i)
        if (!(m_replaced & (1 << i)))
            m_pictures[i] = defaultPicture(i);
    viewport()->update();
}

void TxCustomOutline::SetItemHeight(int height)
{
    // At least 1, because 0 means that rowHeight() works the height out from the font.
    m_itemHeight = qMax(1, height);
    changed();
}

void TxCustomOutline::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    // The standard style follows the font; a height set for owner drawing stays.
    if (e->type() == QEvent::FontChange && Style == otStandard) {
        // Forgets a fixed height; changed() then fits the scroll range to the new row height.
        m_itemHeight = 0;
        changed();
    } else if (e->type() == QEvent::LayoutDirectionChange) {
        viewport()->update();
    }
}

void TxCustomOutline::visibleItems(std::vector<TxOutlineNode *> &out) const
{
    // Called for its effect: it rebuilds m_order if needed before the loop reads it.
    ItemCount();
    for (TxOutlineNode *n : m_order) {
        bool shown = true;
        // One collapsed ancestor at any depth hides the node. The root is left out of the walk, as
        // it is not an item.
        for (TxOutlineNode *p = n->m_parent; p && p != &m_root; p = p->m_parent) {
            if (!p->m_expanded) {
                shown = false;
                break;
            }
        }
        if (shown)
            out.push_back(n);
    }
}

int TxCustomOutline::RowCount() const
{
    std::vector<TxOutlineNode *> rows;
    visibleItems(rows);
    return int(rows.size());
}

int TxCustomOutline::ItemOfRow(int row) const
{
    std::vector<TxOutlineNode *> rows;
    visibleItems(rows);
    // A row outside the visible ones gives 0, which no item has.
    return row >= 0 && row < int(rows.size()) ? rows[size_t(row)]->Index() : 0;
}

int TxCustomOutline::rowHeight() const
{
    if (m_itemHeight > 0)
        return m_itemHeight;
    const QFont f = font();
    // pixelSize() is -1 for a font set in points. A 10 point font at 96 dpi gives 13 pixels and,
    // with a fifth added in whole numbers, a row height of 15.
    const int pixels =
        f.pixelSize() > 0 ? f.pixelSize() : qRound(f.pointSizeF() * logicalDpiY() / 72.0);
    return qMax(8, pixels * 120 / 100);
}

void TxCustomOutline::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().base());
    std::vector<TxOutlineNode *> rows;
    visibleItems(rows);
    const int h = rowHeight();
    // The scroll bar value is the index of the first row to paint, so the loop starts there and
    // ends below the viewport.
    const int first = verticalScrollBar()->value();
    const bool focused = hasFocus();
    // m_order is current here because visibleItems() has just refreshed it.
    const TxOutlineNode *selected = m_selected > 0 && m_selected <= int(m_order.size())
                                        ? m_order[size_t(m_selected - 1)]
                                        : nullptr;
    for (int row = first; row < int(rows.size()); ++row) {
        const int y = (row - first) * h;
        if (y > viewport()->height())
            break;
        const TxOutlineNode *n = rows[size_t(row)];
        const QRect rect(0, y, viewport()->width(), h);
        // The owner-draw style without a handler falls back to the built-in drawing.
        const bool ownerDrawn = Style == otOwnerDraw && OnDrawItem;
        QRect focusRect = rect;
        if (ownerDrawn)
            OnDrawItem(this, n->Index(), rect,
                       (n == selected ? odSelected : 0)
                           | (n == selected && focused ? odFocused : 0));
        else
            focusRect = drawRow(p, n, rect, n == selected);
        // The focus frame surrounds the text in a built-in row and the whole row in an owner-drawn
        // one.
        if (n == selected && focused && (Options & ooDrawFocusRect)) {
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = focusRect;
            if (!ownerDrawn)
                o.backgroundColor = m_selColor;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
    }
}

QRect TxCustomOutline::drawRow(QPainter &p, const TxOutlineNode *n, const QRect &row,
                               bool selected)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int w = row.width();
    // Rectangles are laid out from the leading edge and mirrored in a right-to-left outline.
    auto place = [&](QRect r) {
        // In a row 200 wide, a cell from 20 with width 16 has its right edge at 35 and moves to
        // 164, which leaves the same 20 pixels at the other side.
        return rtl ? QRect(w - r.right() - 1, r.top(), r.width(), r.height()) : r;
    };
    const int h = row.height();
    const int y = row.top();
    const int level = n->Level();
    const bool tree = OutlineStyle == osTreeText || OutlineStyle == osTreePictureText;
    const bool signs = OutlineStyle == osPlusMinusText || OutlineStyle == osPlusMinusPictureText;
    const bool pictures = OutlineStyle == osPictureText || OutlineStyle == osPlusMinusPictureText
                          || OutlineStyle == osTreePictureText;
    // Without the root lines the top-level items take no line column.
    const int skip = tree && !(Options & ooDrawTreeRoot) ? 1 : 0;
    int x = (level - 1 - skip) * h;
    if (tree) {
        p.setPen(_LineColor);
        auto vline = [&](int column, int top, int bottom) {
            const QRect r = place(QRect(column * h + h / 2, top, 1, bottom - top));
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        };
        // Ancestors with later siblings continue their line through this row.
        int column = level - 2 - skip;
        // An ancestor at level L has its line in column L - 1 while root lines are drawn. The loop
        // ends before the root, and an ancestor that is the last child has no line to continue.
        for (const TxOutlineNode *a = n->m_parent; a && a->m_parent; a = a->m_parent, --column) {
            const TxOutlineNode *parent = a->m_parent;
            if (column >= 0 && parent->m_children.back().get() != a)
                vline(column, y, y + h);
        }
        if (level - 1 - skip >= 0) {
            const bool later = n->m_parent->m_children.back().get() != n;
            // The last child's line stops at mid-row and forms a corner; with later siblings it
            // runs on to the next row.
            vline(level - 1 - skip, y, later ? y + h : y + h / 2 + 1);
            const QFontMetrics fm(n->HasItems() ? _FontMain : _FontLeaf);
            const QRect hl = place(QRect(x + h / 2, y + h / 2, qMax(1, fm.height() / 2), 1));
            p.drawLine(hl.left(), hl.top(), hl.right(), hl.top());
            x += h;
        }
    }
    auto picture = [&](const QPixmap &pm) {
        // A picture takes a square cell as wide as the row is high. Each call moves x on by one
        // cell, so the order of the calls is the order on the screen.
        const QRect cell = place(QRect(x, y, h, h));
        if (Options & ooStretchBitmaps) {
            p.drawPixmap(cell, pm);
        } else {
            p.save();
            // An unstretched picture keeps its size and is centred; the clip keeps a larger one
            // out of the neighbouring cells.
            p.setClipRect(cell);
            p.drawPixmap(cell.left() + (h - pm.width()) / 2, y + (h - pm.height()) / 2, pm);
            p.restore();
        }
        x += h;
    };
    if (signs) {
        // An item without children shows no sign but still uses the column, so texts of one level
        // stay aligned.
        if (n->HasItems())
            picture(n->m_expanded ? PictureMinus() : PicturePlus());
        else
            x += h;
    }
    if (pictures)
        picture(!n->HasItems() ? PictureLeaf() : n->m_expanded ? PictureOpen() : PictureClosed());
    p.setFont(n->HasItems() ? _FontMain : _FontLeaf);
    const int tw = QFontMetrics(p.font()).horizontalAdvance(n->m_text) + 1;
    const QRect textRect = place(QRect(x + 2, y, tw, h));
    // The highlight covers the text only, not the lines and pictures before it.
    if (selected) {
        p.fillRect(textRect, m_selColor);
        p.setPen(Qt::white);
    } else {
        p.setPen(palette().text().color());
    }
    // The outline's direction orders the text, not its first letter ("12: الرياض").
    p.drawText(textRect,
               int(Qt::AlignHCenter | Qt::AlignVCenter
                   | (rtl ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight)),
               n->m_text);
    return textRect;
}

TxOutlineNode *TxCustomOutline::sibling(TxOutlineNode *n, int step) const
{
    // The node must have a parent, so the root may not be passed in. A step past either end gives
    // null.
    const auto &list = n->m_parent->m_children;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == n) {
            const qsizetype at = qsizetype(i) + step;
            return at >= 0 && at < qsizetype(list.size()) ? list[size_t(at)].get() : nullptr;
        }
    }
    return nullptr;
}

void TxCustomOutline::keyPressEvent(QKeyEvent *e)
{
    std::vector<TxOutlineNode *> rows;
    visibleItems(rows);
    if (rows.empty())
        return;
    // With no selected row found, the first row counts as the current one.
    int row = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->Index() == m_selected)
            row = int(i);
    }
    TxOutlineNode *cur = rows[size_t(row)];
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    // In a right-to-left outline the arrows point the other way.
    int key = e->key();
    // After the swap the code below can read Right as inward and Left as outward in both
    // directions.
    if (layoutDirection() == Qt::RightToLeft && key == Qt::Key_Left)
        key = Qt::Key_Right;
    else if (layoutDirection() == Qt::RightToLeft && key == Qt::Key_Right)
        key = Qt::Key_Left;
    if (ctrl && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // With Ctrl the move stays among siblings and skips their children; at either end it beeps
        // and the selection stays.
        if (TxOutlineNode *next = sibling(cur, key == Qt::Key_Up ? -1 : 1))
            SetSelectedItem(next->Index());
        else
            QApplication::beep();
        return;
    }
    // Tested before the switch, where an asterisk expands only the current item and what is below
    // it.
    if (ctrl && keypad && key == Qt::Key_Asterisk) {
        FullExpand();
        return;
    }
    switch (key) {
    case Qt::Key_Up:
        row = qMax(0, row - 1);
        break;
    case Qt::Key_Down:
        row = qMin(int(rows.size()) - 1, row + 1);
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        row = int(rows.size()) - 1;
        break;
    case Qt::Key_Plus:
        // The cases that return have done their work or set the selection themselves; those that
        // break have only changed row, which is applied at the end.
        cur->Expand();
        return;
    case Qt::Key_Minus:
        cur->Collapse();
        return;
    case Qt::Key_Asterisk:
        cur->FullExpand();
        return;
    case Qt::Key_Right:
        // The first press opens a closed item and the next one moves to its first child.
        if (!cur->HasItems())
            QApplication::beep();
        else if (!cur->Expanded())
            cur->Expand();
        else
            SetSelectedItem(cur->Child(0)->Index());
        return;
    case Qt::Key_Left:
        // An open item closes first; a closed one hands the selection to its parent. A top-level
        // item's parent is the root, which cannot be selected, so there it beeps.
        if (cur->Expanded() && cur->HasItems())
            cur->Collapse();
        else if (cur->Parent() && cur->Parent()->Parent())
            SetSelectedItem(cur->Parent()->Index());
        else
            QApplication::beep();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    SetSelectedItem(rows[size_t(row)]->Index());
}

void TxCustomOutline::mousePressEvent(QMouseEvent *e)
{
    // A click at y 40 with rows of 16, scrolled by 5, gives row 5 + 2 = 7. Below the last row the
    // item is 0 and the selection stays.
    const int row = verticalScrollBar()->value() + int(e->position().y()) / rowHeight();
    if (const int item = ItemOfRow(row))
        SetSelectedItem(item);
}

void TxCustomOutline::mouseDoubleClickEvent(QMouseEvent *e)
{
    mousePressEvent(e);
    // Items() throws for 0, so the test is needed while nothing is selected.
    if (m_selected > 0) {
        TxOutlineNode *n = Items(m_selected);
        n->SetExpanded(!n->Expanded());
    }
}

void TxCustomOutline::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    // drawRow reads only m_selColor, which is switched between the two colours as the focus comes
    // and goes.
    m_selColor = _SelColor;
    viewport()->update();
}

void TxCustomOutline::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    m_selColor = _UnSelColor;
    viewport()->update();
}

void TxCustomOutline::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    // The scroll range depends on how many rows fit, so it has to be worked out again for the new
    // height.
    changed();
}

} // namespace n47

#include "moc_TxOutline.cpp"
