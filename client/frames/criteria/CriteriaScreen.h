#pragma once
// The thin view of a criteria screen: one row per criterion (check box, edit, "..." button,
// echoed name), the unit edit, the options, and the toolbar with OK (F12) and Cancel (Esc).
// Everything it does goes to its CriteriaScreenModel; the view only copies texts both ways.
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace norvane::frames::criteria {

class CriteriaScreenModel;

class CriteriaScreen : public QWidget
{
    Q_OBJECT
public:
    // Takes the model; applies its defaults and shows them.
    explicit CriteriaScreen(std::unique_ptr<CriteriaScreenModel> model, QWidget *parent = nullptr);
    ~CriteriaScreen() override;

    CriteriaScreenModel &model() { return *m_model; }
    QLineEdit *edit(const QString &name) const;
    QCheckBox *check(const QString &name) const;
    QComboBox *dropList(const QString &name) const;
    QToolButton *okButton() const { return m_ok; }

    // OK as the button runs it: false when refused (the refused edit has the focus).
    bool ok();
    // Cancel: the screen closes and frees itself.
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Activation and language changes let the model echo its names again.
    void changeEvent(QEvent *event) override;

private:
    void build();
    void refresh();
    void pick(const QString &edit);

    std::unique_ptr<CriteriaScreenModel> m_model;
    struct Row;
    std::vector<std::unique_ptr<Row>> m_rows;
    QLineEdit *m_unit = nullptr;
    QList<std::pair<QString, QCheckBox *>> m_checks;
    QList<std::pair<QString, QRadioButton *>> m_radios;
    QList<std::pair<QString, QComboBox *>> m_lists;
    QToolButton *m_ok = nullptr;
    QToolButton *m_cancel = nullptr;
    bool m_refreshing = false;
};

// A criteria screen that keeps its model typed, so that a report's window reaches its own
// criteria without a cast:
//
//   auto *screen = new TypedCriteriaScreen<TRep408Model>(std::make_unique<TRep408Model>());
//   addDateRows(*screen, screen->model().dateRanges());
template <class M>
class TypedCriteriaScreen : public CriteriaScreen
{
public:
    explicit TypedCriteriaScreen(std::unique_ptr<M> model, QWidget *parent = nullptr)
        : TypedCriteriaScreen(*model, std::move(model), parent)
    {}

    M &model() { return m_typed; }

private:
    TypedCriteriaScreen(M &typed, std::unique_ptr<M> &&model, QWidget *parent)
        : CriteriaScreen(std::move(model), parent), m_typed(typed)
    {}

    M &m_typed;
};

} // namespace norvane::frames::criteria
