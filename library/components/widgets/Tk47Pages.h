#pragma once
// Tabbed pages whose tab captions and fonts follow the language.
#include "BiLang.h"

#include <QPointer>
#include <QTabWidget>

namespace n47 {

class Tk47PageControl;

class Tk47TabSheet : public QWidget {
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
    QString captionA() const { return m_texts.captionA; }
    QString captionE() const { return m_texts.captionE; }
    QFont fontA() const { return m_texts.fontA; }
    QFont fontE() const { return m_texts.fontE; }
    void setCaptionA(const QString &t);
    void setCaptionE(const QString &t);
    void setFontA(const QFont &f);
    void setFontE(const QFont &f);
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool on);
    Tk47PageControl *PageControl() const { return m_pageControl; }
    // Moves the sheet to the end of another page control's pages.
    void SetPageControl(Tk47PageControl *pc);
    int PageIndex() const;

protected:
    void changeEvent(QEvent *e) override;

private:
    BiTexts m_texts;
    QString m_caption;
    bool m_tabVisible = true;
    QPointer<Tk47PageControl> m_pageControl;
};

class Tk47PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit Tk47PageControl(QWidget *parent = nullptr);
    int PageCount() const { return count(); }
    Tk47TabSheet *Pages(int index) const;
    Tk47TabSheet *ActivePage() const;
    void SetActivePage(Tk47TabSheet *sheet);
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index);
    // The sheet's text as its tab shows it.
    QString TabText(const Tk47TabSheet *sheet) const;
};

} // namespace n47
