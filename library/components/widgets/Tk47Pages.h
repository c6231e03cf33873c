/*
 * Declares a page widget with a caption of its own and the tab widget that holds such pages. The
 * sheet points to its control, while the control keeps no list of sheets and finds them by casting
 * QTabWidget's pages.
 */
#pragma once
// Tabbed pages whose tab captions and fonts follow the language.
#include "BiLang.h"

#include <QPointer>
#include <QTabWidget>

namespace n47 {

class Tk47PageControl;

class Tk47TabSheet : public QWidget, public BiCaption
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString _Caption_a READ captionA WRITE setCaptionA)
    Q_PROPERTY(QString _Caption_e READ captionE WRITE setCaptionE)
    Q_PROPERTY(QFont _Font_a READ fontA WRITE setFontA)
    Q_PROPERTY(QFont _Font_e READ fontE WRITE setFontE)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
public:
    explicit Tk47TabSheet(Tk47PageControl *pageControl = nullptr);
    ~Tk47TabSheet() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool on);
    Tk47PageControl *PageControl() const { return m_pageControl; }
    // Moves the sheet to the end of another page control's pages.
    void SetPageControl(Tk47PageControl *pc);
    int PageIndex() const;

protected:
    void changeEvent(QEvent *e) override;
    // Goes through SetCaption, so m_caption and the tab text change together and Caption() gives
    // the text last shown.
    void showCaption(const QString &text) override { SetCaption(text); }

private:
    QString m_caption;
    // Kept in the sheet because without a page control there is no tab to hold it.
    bool m_tabVisible = true;
    // Turns null when the page control is destroyed, so the setters then only store their values.
    QPointer<Tk47PageControl> m_pageControl;
};

class Tk47PageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit Tk47PageControl(QWidget *parent = nullptr);
    // Hidden tabs are counted too.
    int PageCount() const { return count(); }
    Tk47TabSheet *Pages(int index) const;
    Tk47TabSheet *ActivePage() const;
    void SetActivePage(Tk47TabSheet *sheet);
    // The index is -1 when there are no pages.
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index);
    // The sheet's text as its tab shows it.
    QString TabText(const Tk47TabSheet *sheet) const;
};

} // namespace n47
