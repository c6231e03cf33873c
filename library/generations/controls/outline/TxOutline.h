#pragma once
// The outline tree grid: a tree of text items shown one row per visible item, with plus/minus
// signs and tree lines. Items are numbered from 1 in depth-first order over the whole tree
// (collapsed items keep their numbers).
#include "library/components/core/Exceptions.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <functional>
#include <memory>
#include <vector>

namespace n47 {

class TxCustomOutline;

class ETxOutlineError : public Exception {
public:
    using Exception::Exception;
};

class TxOutlineNode {
public:
    const QString &Text() const { return m_text; }
    void SetText(const QString &t) { m_text = t; }
    void *Data() const { return m_data; }
    void SetData(void *d) { m_data = d; }
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool on);
    void Expand() { SetExpanded(true); }
    void Collapse() { SetExpanded(false); }
    void FullExpand();
    bool HasItems() const { return !m_children.empty(); }
    // Top-level items have level 1.
    int Level() const;
    // The item number.
    int Index() const;
    TxOutlineNode *Parent() const { return m_parent; }
    int ChildCount() const { return int(m_children.size()); }
    TxOutlineNode *Child(int i) const { return m_children[size_t(i)].get(); }

private:
    friend class TxCustomOutline;
    TxCustomOutline *m_outline = nullptr;
    TxOutlineNode *m_parent = nullptr;
    std::vector<std::unique_ptr<TxOutlineNode>> m_children;
    QString m_text;
    void *m_data = nullptr;
    bool m_expanded = false;
};

enum TOutlineStyle { osText, osPlusMinusText, osPictureText, osPlusMinusPictureText, osTreeText,
                     osTreePictureText };

class TxCustomOutline : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TxCustomOutline(QWidget *parent = nullptr);
    ~TxCustomOutline() override;

    int ItemCount() const;
    // The node of an item number; "Outline index not found" / "Invalid outline index".
    TxOutlineNode *Items(int index) const;
    int SelectedItem() const { return m_selected; }
    void SetSelectedItem(int index);

    // New item as the last child of the parent of item index (0: top level).
    int Add(int index, const QString &text, void *data = nullptr);
    // New last child of item index (0: top level).
    int AddChild(int index, const QString &text, void *data = nullptr);
    // New item before item index among its siblings (0: top level, at the end).
    int Insert(int index, const QString &text, void *data = nullptr);
    void Delete(int index);
    void Clear();
    void FullExpand();
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();

    // Text form: one line per item, (level - 1) tabs and the text.
    QString SaveToText() const;
    void LoadFromText(const QString &text);

    // Rows shown (items whose ancestors are all expanded), and the item of a row.
    int RowCount() const;
    int ItemOfRow(int row) const;

    TOutlineStyle OutlineStyle = osTreePictureText;
    QString ItemSeparator = QStringLiteral("\\");
    QColor _LineColor = QColor(192, 192, 192);
    QColor _SelColor = QColor(128, 0, 0);
    QColor _UnSelColor = QColor(192, 192, 192);
    QFont _FontMain, _FontLeaf;
    std::function<void(int)> OnExpand, OnCollapse;
    // The selected row's background now (focus in: _SelColor, focus out: _UnSelColor).
    QColor CurrentSelColor() const { return m_selColor; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class TxOutlineNode;
    void changed();
    void attach(TxOutlineNode *parent, int position, std::unique_ptr<TxOutlineNode> node);
    int addNode(TxOutlineNode *parent, int position, const QString &text, void *data);
    int rowHeight() const;
    void visibleItems(std::vector<TxOutlineNode *> &out) const;
    void numberFrom(std::vector<TxOutlineNode *> &out, TxOutlineNode *n) const;
    TxOutlineNode m_root;
    mutable std::vector<TxOutlineNode *> m_order; // index i: item i + 1
    mutable bool m_dirty = true;
    int m_selected = 0;
    int m_updateCount = 0;
    QColor m_selColor = QColor(128, 0, 0);
};

class TxOutline : public TxCustomOutline {
    Q_OBJECT
public:
    explicit TxOutline(QWidget *parent = nullptr) : TxCustomOutline(parent) {}
};

} // namespace n47
