#pragma once
// The outline tree grid: a tree of text items shown one row per visible item, with plus/minus
// signs and tree lines. Items are numbered from 1 in depth-first order over the whole tree
// (collapsed items keep their numbers).
#include "library/components/core/Exceptions.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace n47 {

class TxCustomOutline;

class ETxOutlineError : public Exception
{
public:
    using Exception::Exception;
};

class TxOutlineNode
{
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

enum TOutlineStyle {
    osText,
    osPlusMinusText,
    osPictureText,
    osPlusMinusPictureText,
    osTreeText,
    osTreePictureText
};
enum TOutlineType { otStandard, otOwnerDraw };
enum TOutlineOption { ooDrawTreeRoot = 1, ooDrawFocusRect = 2, ooStretchBitmaps = 4 };
// The state an owner-drawn row is drawn in.
enum TOwnerDrawStateFlag { odSelected = 1, odFocused = 2 };
// The pictures of an outline, as the bits of its "Data" value.
enum TOutlinePicture { opPlus = 1, opMinus = 2, opOpen = 4, opClosed = 8, opLeaf = 16 };

// The items as lines of text: line i is item i + 1 in its text form ((level - 1) tabs and the
// text), its object the item's data.
class TxOutlineStrings
{
public:
    explicit TxOutlineStrings(TxCustomOutline &outline) : m_outline(outline) {}
    int Count() const;
    QString Strings(int index) const;
    void *Objects(int index) const;
    // Appends a line by its indentation, as the text form is read; answers its line number.
    int Add(const QString &line);
    // Inserts the text as it stands before line index.
    void Insert(int index, const QString &text);
    void Delete(int index);
    void Clear();
    QString Text() const;
    void SetText(const QString &text);

private:
    TxCustomOutline &m_outline;
};

class TxCustomOutline : public QAbstractScrollArea
{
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

    // Text form: one line per item, (level - 1) tabs and the text, lines ended by CR LF.
    QString SaveToText() const;
    void LoadFromText(const QString &text);
    void SaveToStream(QIODevice &stream) const;
    void LoadFromStream(QIODevice &stream);
    TxOutlineStrings &Lines() { return m_lines; }
    // Appends one line of the text form after the last item (see TxOutlineStrings::Add).
    int AddLine(const QString &line);

    // Rows shown (items whose ancestors are all expanded), and the item of a row.
    int RowCount() const;
    int ItemOfRow(int row) const;

    TOutlineStyle OutlineStyle = osTreePictureText;
    TOutlineType Style = otStandard;
    int Options = ooDrawTreeRoot | ooDrawFocusRect;
    // Draws a row in the owner-draw style: the item number, its rectangle and its state flags.
    std::function<void(QWidget *, int, const QRect &, int)> OnDrawItem;
    QString ItemSeparator = QStringLiteral("\\");
    QColor _LineColor = QColor(192, 192, 192);
    QColor _SelColor = QColor(128, 0, 0);
    QColor _UnSelColor = QColor(192, 192, 192);
    QFont _FontMain, _FontLeaf;
    std::function<void(int)> OnExpand, OnCollapse;
    // The selected row's background now (focus in: _SelColor, focus out: _UnSelColor).
    QColor CurrentSelColor() const { return m_selColor; }

    // The row height: in the standard style the font's pixel height plus a fifth.
    int ItemHeight() const { return rowHeight(); }
    void SetItemHeight(int height);

    const QPixmap &Picture(TOutlinePicture which) const;
    // Replaces a picture; the outline's Data then names it among the replaced ones.
    void SetPicture(TOutlinePicture which, const QPixmap &picture);
    const QPixmap &PicturePlus() const { return Picture(opPlus); }
    const QPixmap &PictureMinus() const { return Picture(opMinus); }
    const QPixmap &PictureOpen() const { return Picture(opOpen); }
    const QPixmap &PictureClosed() const { return Picture(opClosed); }
    const QPixmap &PictureLeaf() const { return Picture(opLeaf); }
    // The set of replaced pictures (bits of TOutlinePicture). Setting it keeps the pictures it
    // names and gives every other one its built-in default, as when a stored form is loaded.
    quint8 Data() const { return m_replaced; }
    void SetData(quint8 replaced);

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    friend class TxOutlineNode;
    friend class TxOutlineStrings;
    // Draws a row in the standard style; answers the rectangle of its text.
    QRect drawRow(QPainter &p, const TxOutlineNode *n, const QRect &row, bool selected);
    TxOutlineNode *sibling(TxOutlineNode *n, int step) const;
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
    int m_itemHeight = 0; // 0: from the font
    QColor m_selColor = QColor(128, 0, 0);
    QPixmap m_pictures[5];
    quint8 m_replaced = 0;
    TxOutlineStrings m_lines{*this};
};

class TxOutline : public TxCustomOutline
{
    Q_OBJECT
public:
    explicit TxOutline(QWidget *parent = nullptr) : TxCustomOutline(parent) {}
};

} // namespace n47
