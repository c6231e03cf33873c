#pragma once
// The panel of a record's attached files: a grid over dbDocD (G5) under its toolbar (add, delete,
// save and cancel a row; add a file to the current row, add many files, copy the current file
// out [F8]) and the upload's progress bar pb1. Its columns and captions are the kind's. The rules
// are the model's (AttachedDocuments); the panel asks the questions and picks files and folders.
#include "client/custody/AttachedDocuments.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QProgressBar;

namespace n47 {
class TsDBGridMod;
}

namespace norvane::custody {

class AttachedDocumentsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit AttachedDocumentsPanel(AttachedDocuments &model, QWidget *parent = nullptr);

    n47::TsDBGridMod *G5 = nullptr;
    QAbstractButton *btnDocAdd = nullptr;
    QAbstractButton *btnDocDel = nullptr;
    QAbstractButton *btnDocSave = nullptr;
    QAbstractButton *btnDocCancel = nullptr;
    QAbstractButton *btnAddDocFile = nullptr;
    QAbstractButton *btnAddMultipleDoc = nullptr;
    QAbstractButton *btnCopyDoc2 = nullptr;
    QProgressBar *pb1 = nullptr;

    // The file and folder choices (open dialogs by default; tests answer them).
    std::function<QStringList(bool many)> chooseFiles;
    std::function<QString(const QString &caption)> chooseFolder;

protected:
    void changeEvent(QEvent *event) override;

private:
    // The captions in the application's language.
    void retranslate();
    void addDocFile();
    void addMultipleDocs();
    void copyDoc();
    // The row buttons follow the rows: "Doc add Current" needs a current row.
    void showButtonStates();
    QList<QAbstractButton *> buttons() const;

    AttachedDocuments &m_model;
};

} // namespace norvane::custody
