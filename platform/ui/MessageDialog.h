#pragma once
// The message and question box of every generation: an icon, the text and a bar of four buttons
// (Ok, Cancel, Yes, No) of which the request's buttons show. Right-to-left requests mirror the box
// and use the Arabic captions.
#include "platform/ui/Prompt.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace norvane::ui {

class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MessageDialog(const PromptRequest &request, QWidget *parent = nullptr);

    // The answer after exec(): Yes/Ok when accepted, No/Cancel when rejected.
    PromptAnswer answer() const;
    // Creates, shows modally and frees the box.
    static PromptAnswer run(const PromptRequest &request);

    QLabel *info() const { return m_info; }
    // The text as the box shows it: without the bracketed routine tags a service puts on lines
    // of their own before its message ("[OuTfrxomStock]"), each paragraph laid out in the
    // reading direction of the interface language whatever its first letter is.
    static QString shownText(const QString &text, bool rightToLeft);
    QWidget *toolbar() const { return m_toolbar; }
    QPushButton *button(PromptButton which) const;

    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonHeight = 32;
    static constexpr int kBarHeight = 34;
    static constexpr int kIconSize = 64;

private:
    void layoutBox(const PromptRequest &request);
    void placeButtons();

    PromptRequest m_request;
    QWidget *m_toolbar = nullptr;
    QWidget *m_client = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_icon = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    PromptAnswer m_answer = PromptAnswer::None;
};

} // namespace norvane::ui
