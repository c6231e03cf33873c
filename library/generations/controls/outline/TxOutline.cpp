#include "library/generations/controls/outline/TxOutline.h"

#include "library/components/core/Prompt.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace n47 {

namespace {

[[noreturn]] void outlineError(const char *text)
{
    throw ETxOutlineError(QString::fromLatin1(text));
}

constexpr int MaxDepth = 255;
constexpr int MaxLine = 4096;

} // namespace

// ---- node

void TxOutlineNode::SetExpanded(bool on)
{
    if (on == m_expanded || !m_parent)
        return;
    if (on) {
        if (m_parent->m_parent && !m_parent->m_expanded)
            outlineError("Parent must be expanded");
        if (m_outline && m_outline->OnExpand)
            m_outline->OnExpand(Index());
        m_expanded = true;
    } else {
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
    if (m_parent)
        m_expanded = true;
    for (auto &c : m_children)
        c->FullExpand();
    if (m_outline)
        m_outline->changed();
}

int TxOutlineNode::Level() const
{
    int level = 0;
    for (const TxOutlineNode *p = m_parent; p; p = p->m_parent)
        ++level;
    return level;
}

int TxOutlineNode::Index() const
{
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
    m_root.m_outline = this;
    m_root.m_expanded = true;
    _FontMain = font();
    _FontLeaf = font();
    resize(121, 97);
    setFocusPolicy(Qt::StrongFocus);
}

TxCustomOutline::~TxCustomOutline() = default;

void TxCustomOutline::numberFrom(std::vector<TxOutlineNode *> &out, TxOutlineNode *n) const
{
    for (auto &c : n->m_children) {
        out.push_back(c.get());
        numberFrom(out, c.get());
    }
}

int TxCustomOutline::ItemCount() const
{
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
    if (index > ItemCount())
        outlineError("Outline index not found");
    return m_order[size_t(index - 1)];
}

void TxCustomOutline::changed()
{
    m_dirty = true;
    if (m_updateCount == 0) {
        verticalScrollBar()->setRange(0, qMax(0, RowCount() - viewport()->height() / rowHeight()));
        viewport()->update();
    }
}

void TxCustomOutline::EndUpdate()
{
    if (m_updateCount > 0 && --m_updateCount == 0)
        changed();
}

void TxCustomOutline::attach(TxOutlineNode *parent, int position, std::unique_ptr<TxOutlineNode> node)
{
    if (parent != &m_root && parent->Level() >= MaxDepth)
        outlineError("Maximum outline depth exceeded");
    node->m_outline = this;
    node->m_parent = parent;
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
            parent->m_children.erase(it);
            break;
        }
    }
    changed();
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
    if (m_updateCount > 0)
        return;
    if (index < 0)
        outlineError("Invalid value for current item");
    const int count = ItemCount();
    if (count == 0) {
        m_selected = 0;
        return;
    }
    if (index == 0)
        index = 1;
    TxOutlineNode *node = Items(index);
    // A hidden item gives its nearest visible ancestor.
    for (TxOutlineNode *p = node->m_parent; p && p != &m_root; p = p->m_parent) {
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
        lines << QString(n->Level() - 1, u'\t') + n->m_text;
    }
    return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TxCustomOutline::LoadFromText(const QString &text)
{
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    BeginUpdate();
    Clear();
    try {
        TxOutlineNode *last = nullptr;
        int lastIndent = -1;
        for (QString line : std::as_const(lines)) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.size() > MaxLine)
                outlineError("Line too long");
            int indent = 0;
            while (indent < line.size() && (line[indent] == u'\t' || line[indent] == u' '))
                ++indent;
            if (indent > lastIndent + 1)
                outlineError("File load error");
            TxOutlineNode *parent = &m_root;
            if (last) {
                // Climb from the previous item to the parent of this line's level.
                parent = last;
                for (int i = lastIndent; i >= indent; --i)
                    parent = parent->m_parent;
                if (!parent)
                    outlineError("File load error");
            }
            auto node = std::make_unique<TxOutlineNode>();
            node->m_text = line.mid(indent);
            TxOutlineNode *raw = node.get();
            attach(parent, -1, std::move(node));
            last = raw;
            lastIndent = indent;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TxCustomOutline::visibleItems(std::vector<TxOutlineNode *> &out) const
{
    ItemCount();
    for (TxOutlineNode *n : m_order) {
        bool shown = true;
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
    return row >= 0 && row < int(rows.size()) ? rows[size_t(row)]->Index() : 0;
}

int TxCustomOutline::rowHeight() const
{
    return qMax(8, QFontMetrics(font()).height() * 120 / 100);
}

void TxCustomOutline::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().base());
    std::vector<TxOutlineNode *> rows;
    visibleItems(rows);
    const int h = rowHeight();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int w = viewport()->width();
    auto mirror = [&](QRect r) { return rtl ? QRect(w - r.right() - 1, r.top(), r.width(), r.height()) : r; };
    const int first = verticalScrollBar()->value();
    for (int row = first; row < int(rows.size()); ++row) {
        const int y = (row - first) * h;
        if (y > viewport()->height())
            break;
        const TxOutlineNode *n = rows[size_t(row)];
        const int indent = (n->Level() - 1) * h;
        p.setPen(_LineColor);
        if (OutlineStyle == osTreeText || OutlineStyle == osTreePictureText) {
            const QRect v = mirror(QRect(indent + h / 2, y, 1, h / 2));
            p.drawLine(v.topLeft(), v.bottomLeft());
            const QRect hl = mirror(QRect(indent + h / 2, y + h / 2, h / 2, 1));
            p.drawLine(hl.topLeft(), hl.topRight());
        }
        if (n->HasItems() && OutlineStyle != osText && OutlineStyle != osTreeText) {
            const QRect box = mirror(QRect(indent + 2, y + h / 2 - 4, 9, 9));
            p.setPen(palette().text().color());
            p.drawRect(box);
            p.drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
            if (!n->m_expanded)
                p.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
        }
        p.setFont(n->HasItems() ? _FontMain : _FontLeaf);
        const QRect textRect = mirror(QRect(indent + h + 2, y, w - indent - h - 2, h));
        const bool selected = n->Index() == m_selected;
        if (selected) {
            const int tw = QFontMetrics(p.font()).horizontalAdvance(n->m_text) + 1;
            p.fillRect(mirror(QRect(indent + h + 2, y, tw, h)), m_selColor);
            p.setPen(Qt::white);
        } else {
            p.setPen(palette().text().color());
        }
        p.drawText(textRect, int((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter), n->m_text);
    }
}

void TxCustomOutline::keyPressEvent(QKeyEvent *e)
{
    std::vector<TxOutlineNode *> rows;
    visibleItems(rows);
    if (rows.empty())
        return;
    int row = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->Index() == m_selected)
            row = int(i);
    }
    TxOutlineNode *cur = rows[size_t(row)];
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int key = e->key();
    if (rtl && key == Qt::Key_Left)
        key = Qt::Key_Right;
    else if (rtl && key == Qt::Key_Right)
        key = Qt::Key_Left;
    switch (key) {
    case Qt::Key_Up: row = qMax(0, row - 1); break;
    case Qt::Key_Down: row = qMin(int(rows.size()) - 1, row + 1); break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = int(rows.size()) - 1; break;
    case Qt::Key_Plus: cur->Expand(); return;
    case Qt::Key_Minus: cur->Collapse(); return;
    case Qt::Key_Asterisk: cur->FullExpand(); return;
    case Qt::Key_Right:
        if (cur->HasItems() && !cur->Expanded())
            cur->Expand();
        else if (cur->HasItems())
            SetSelectedItem(cur->Child(0)->Index());
        return;
    case Qt::Key_Left:
        if (cur->Expanded() && cur->HasItems())
            cur->Collapse();
        else if (cur->Parent() && cur->Parent()->Parent())
            SetSelectedItem(cur->Parent()->Index());
        return;
    default:
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    SetSelectedItem(rows[size_t(row)]->Index());
}

void TxCustomOutline::mousePressEvent(QMouseEvent *e)
{
    const int row = verticalScrollBar()->value() + int(e->position().y()) / rowHeight();
    if (const int item = ItemOfRow(row))
        SetSelectedItem(item);
}

void TxCustomOutline::mouseDoubleClickEvent(QMouseEvent *e)
{
    mousePressEvent(e);
    if (m_selected > 0) {
        TxOutlineNode *n = Items(m_selected);
        n->SetExpanded(!n->Expanded());
    }
}

void TxCustomOutline::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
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
    changed();
}

} // namespace n47
