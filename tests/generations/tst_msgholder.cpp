/*
 * Exercises the message holder, a list of numbered items with an Arabic and an English text each,
 * and the data store, which saves control properties to an ini file and reads them back. The
 * holder tests fill one object, pass it through a file, a stream list or another holder, and
 * compare items and order. Failures are observed through recorded prompts: an error puts its text
 * there, and the tests match that text along with the exception or the false result. The store
 * tests run against a temporary home and change each control's value between DataWrite and
 * DataRead, so that a passing check shows the value came from the file.
 */
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "library/generations/controls/base/N52Base.h"
#include "library/generations/data/msgholder/Tk52DataStore.h"
#include "library/generations/data/msgholder/Tk52MsgHolder.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestHome.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTest>
#include <QWidget>

namespace msgholder_test {

using n52::MsgHolderItemRec;
using n52::Tk52DataStore;
using n52::Tk52MsgHolder;
using norvane::test::TestHome;

namespace {

// Records the prompts and answers questions with a fixed reply (No until told otherwise).
struct Prompts : norvane::test::PromptRecorder {
    Prompts() { answerYes = false; }
};

// Lists the item numbers in the order the holder keeps them, so that a test can check order and
// content in one comparison.
QList<qint32> ids(const Tk52MsgHolder &h)
{
    QList<qint32> r;
    for (const auto &i : h.items())
        r << i.Item_id;
    return r;
}

// Writes the bytes unchanged: without the Text flag no line ends are converted, which the LF and
// CRLF cases rely on. The function must stay void because QVERIFY leaves it with a bare return.
// The file is closed when f goes out of scope, so the caller can load it at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// A control with one property of each kind the store knows, and one it refuses.
class FakeControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Checked MEMBER checked)
    Q_PROPERTY(int Value MEMBER value)
    Q_PROPERTY(QString Text MEMBER text)
    Q_PROPERTY(double Amount MEMBER amount)
    Q_PROPERTY(Mode Mode MEMBER mode)
    Q_PROPERTY(QStringList Lines MEMBER lines)
public:
    // The store saves an enum property by its value's name, so mdInsert appears in the ini file as
    // that word. Q_ENUM is what makes the names available at run time; renaming a value changes
    // what the file holds.
    enum Mode { mdBrowse, mdEdit, mdInsert };
    Q_ENUM(Mode)
    bool checked = false;
    int value = 0;
    QString text;
    double amount = 0;
    Mode mode = mdBrowse;
    QStringList lines;
};

class TestMsgHolder : public QObject
{
    Q_OBJECT
private slots:
    // Saves four awkward items, loads them into a second holder and saves again. Equal items show
    // that no text was altered, and equal bytes show that writing is repeatable.
    void multiLineSqlFileRoundTrips()
    {
        TestHome home;
        Tk52MsgHolder h;
        h.setObjectName(QStringLiteral("SQLDB1"));
        h.Add(5, QString(), QStringLiteral("Select *\r\nFrom Items\r\nWhere (Item_id = 1)"));
        // Mixes CRLF in one text with bare LF and a trailing LF in the other. The loader has to
        // keep each break as it was, not settle on one kind.
        h.Add(2, QStringLiteral(u"تقرير\r\nالمخزون"),
              QStringLiteral("Select a,\n  b -- LF only\nFrom T\n"));
        // A text that is nothing but a line break must stay distinct from an empty one, so this
        // item has one of each.
        h.Add(9, QStringLiteral("\r\n"), QString());
        // Covers a negative number, outer spaces that must not be trimmed, and the end marker
        // within a longer line, where it is ordinary text. A marker ends a text when it is the
        // entire line.
        h.Add(-1, QStringLiteral(" lead and trail "), QStringLiteral("{$END$} inside a line"));
        const QString path = home.file(QStringLiteral("holder.txt"));
        QVERIFY(h.SaveToFile(path));
        const QByteArray first = norvane::test::readFile(path);
        // The layout is the item count, then for each item its number, the Arabic text, a marker
        // line, the English text and another marker line. Here 4 is the count, 5 the first number,
        // and the blank line is that item's empty Arabic text.
        QVERIFY(first.startsWith("4\r\n5\r\n\r\n{$END$}\r\nSelect *\r\nFrom Items\r\nWhere "
                                 "(Item_id = 1)\r\n{$END$}\r\n"));

        Tk52MsgHolder back;
        QVERIFY(back.LoadFromFile(path));
        QCOMPARE(back.items(), h.items());
        QCOMPARE(ids(back), QList<qint32>({5, 2, 9, -1})); // the file's order, no sort
        QVERIFY(back.SaveToFile(path));
        QCOMPARE(norvane::test::readFile(path), first);
    }

    void loadsLfOnlyAndEncryptedFiles()
    {
        TestHome home;
        const QString path = home.file(QStringLiteral("lf.txt"));
        // Uses LF breaks throughout and leaves the last marker without one. Item 1 has an empty
        // Arabic text and a two-line English text, whose inner break must come back as LF; item 3
        // has A and E.
        writeFile(path, "2\n1\n\n{$END$}\nSelect 1\nFrom T\n{$END$}\n3\nA\n{$END$}\nE\n{$END$}");
        Tk52MsgHolder h;
        QVERIFY(h.LoadFromFile(path));
        QCOMPARE(h.Count(), 2);
        QCOMPARE(h.GetStrE(1), QStringLiteral("Select 1\nFrom T"));
        QCOMPARE(h.GetStrA(1), QString());
        QCOMPARE(h.GetStrE(3), QStringLiteral("E"));

        Tk52MsgHolder enc;
        // With Encrypt on, texts go to the file as Base64. The same file is then read twice: with
        // the setting off the encoded text is returned as it stands, with it on the original items
        // come back. Reader and writer must therefore agree on the setting.
        enc.setEncrypt(true);
        enc.Add(1, QStringLiteral(u"نص"), QStringLiteral("Select\r\n1"));
        QVERIFY(enc.SaveToFile(path));
        QVERIFY(!norvane::test::readFile(path).contains("Select"));
        Tk52MsgHolder plain;
        QVERIFY(plain.LoadFromFile(path));
        QCOMPARE(plain.GetStrE(1), n52::Base64Encode(QStringLiteral("Select\r\n1")));
        Tk52MsgHolder decoded;
        decoded.setEncrypt(true);
        QVERIFY(decoded.LoadFromFile(path));
        QCOMPARE(decoded.items(), enc.items());
    }

    void emptyHolderEmptyFile()
    {
        TestHome home;
        const QString path = home.file(QStringLiteral("empty.txt"));
        Tk52MsgHolder h;
        // A holder without items writes a file of zero bytes rather than a count of 0. Both forms
        // must load as an empty list.
        QVERIFY(h.SaveToFile(path));
        QCOMPARE(QFileInfo(path).size(), 0);
        // Adds an item before loading, so that a count of 0 afterwards proves that loading
        // discards the old content.
        h.Add(1, QStringLiteral("a"), QStringLiteral("e"));
        QVERIFY(h.LoadFromFile(path));
        QCOMPARE(h.Count(), 0);
        writeFile(path, "0\r\n");
        h.Add(1, QStringLiteral("a"), QStringLiteral("e"));
        QVERIFY(h.LoadFromFile(path));
        QCOMPARE(h.Count(), 0);
    }

    // Separates two kinds of failure: a missing file raises EAbort after the prompt, while damaged
    // content prompts and returns false.
    void loadFailures()
    {
        TestHome home;
        Prompts prompts;
        Tk52MsgHolder h;
        h.setObjectName(QStringLiteral("Holder"));
        QVERIFY_THROWS_EXCEPTION(n47::EAbort,
                                 h.LoadFromFile(home.file(QStringLiteral("missing.txt"))));
        QCOMPARE(prompts.requests.last().text,
                 QStringLiteral("Holder.LoadFromFile\r\nFile not found."));
        QVERIFY(prompts.requests.last().origin.startsWith(u"N52."));

        const QString path = home.file(QStringLiteral("cut.txt"));
        // The count promises two items. The first is whole, but the second stops after its Arabic
        // text with no marker line, so loading fails there with one item already held.
        writeFile(path, "2\r\n1\r\nA\r\n{$END$}\r\nE\r\n{$END$}\r\n2\r\nA2\r\n");
        QVERIFY(!h.LoadFromFile(path));
        QCOMPARE(h.Count(), 1); // the items read so far stay
        QCOMPARE(prompts.requests.last().kind, norvane::ui::PromptKind::Error);
        QCOMPARE(prompts.requests.last().text,
                 QStringLiteral("Holder.LoadFromFile\r\nMissing line {$END$}."));

        // A first line that is not a number fails as the count. The check covers the message up to
        // the quoted text and leaves its remaining wording open.
        writeFile(path, "x\r\n");
        QVERIFY(!h.LoadFromFile(path));
        QVERIFY(
            prompts.requests.last().text.startsWith(QStringLiteral("Holder.LoadFromFile\r\n'x'")));
    }

    void streamSortsAndAsksOnRepeats()
    {
        Prompts prompts;
        Tk52MsgHolder h;
        // A stream list is flat: the count, then number, Arabic text and English text for each
        // item. Unlike a file load, this sorts by number, so 5, 2, 9 becomes 2, 5, 9 and is
        // written back in that order.
        h.fromStreamList({3, 5, "a5", "e5", 2, "a2", "e2", 9, "a9", "e9"});
        QCOMPARE(ids(h), QList<qint32>({2, 5, 9}));
        // GetItemRec takes a position, not an item number: position 0 is item 2 after the sort.
        QCOMPARE(h.GetItemRec(0).Item_id, 2);
        QCOMPARE(h.toStreamList(), QVariantList({3, 2, "a2", "e2", 5, "a5", "e5", 9, "a9", "e9"}));

        prompts.answerYes = false;
        // Number 4 comes twice. The question is asked once, and the answer No keeps the first
        // texts.
        h.fromStreamList({2, 4, "first", "first", 4, "second", "second"});
        QCOMPARE(h.GetStrE(4), QStringLiteral("first"));
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(prompts.requests[0].text,
                 QStringLiteral("Item number 4 already exists. Do you want to replace ?"));
        QCOMPARE(prompts.requests[0].defaultAnswer, norvane::ui::PromptAnswer::No);

        Tk52MsgHolder enc;
        enc.setEncrypt(true);
        enc.Add(1, QStringLiteral(u"عربي"), QStringLiteral("Select 1"));
        const QVariantList s = enc.toStreamList();
        // In the list the count is at 0, the number at 1 and the texts at 2 and 3, so index 3 is
        // the encoded English text.
        QCOMPARE(s.at(3).toString(), n52::Base64Encode(QStringLiteral("Select 1")));
        Tk52MsgHolder back;
        back.setEncrypt(true);
        back.fromStreamList(s);
        QCOMPARE(back.items(), enc.items());
        // The count says two items, but the list ends before the first one's English text; the
        // short list must throw.
        QVERIFY_THROWS_EXCEPTION(n47::Exception, back.fromStreamList({2, 1, "a"}));
    }

    // Adding a number already held asks first. No leaves the old texts, Yes overwrites them at the
    // same position, so the order stays 1, 2, 3.
    void addReplaceAnswers()
    {
        Prompts prompts;
        Tk52MsgHolder h;
        h.Add(1, "a1", "e1");
        h.Add(2, "a2", "e2");
        h.Add(3, "a3", "e3");
        prompts.answerYes = false;
        h.Add(2, "x", "x");
        QCOMPARE(h.GetStrE(2), QStringLiteral("e2"));
        prompts.answerYes = true;
        h.Add(2, "y", "y");
        QCOMPARE(h.GetStrE(2), QStringLiteral("y"));
        QCOMPARE(h.GetIndex(2), 1); // replaced in place
        QCOMPARE(ids(h), QList<qint32>({1, 2, 3}));
    }

    void lookupsAndEdits()
    {
        Prompts prompts;
        QObject owner;
        owner.setObjectName(QStringLiteral("TDM"));
        auto *h = new Tk52MsgHolder(&owner);
        h->setObjectName(QStringLiteral("SQLDB1"));
        h->Add(1, QStringLiteral(u"عربي"), QStringLiteral("English"));
        // The owner is a plain object with no layout direction, so the global flag decides:
        // GetItem returns the Arabic text when it is on and the English one when it is off.
        const norvane::test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, true);
        QCOMPARE(h->GetItem(1), QStringLiteral(u"عربي"));
        language.set(false);
        QCOMPARE(h->GetItem(1), QStringLiteral("English"));
        QCOMPARE(h->About(), QStringLiteral("v7.XE.2013-10-21"));
        // The property accepts a write but keeps its value, so the version text cannot be changed
        // from outside.
        h->setProperty("About", QStringLiteral("changed"));
        QCOMPARE(h->property("About").toString(), QStringLiteral("v7.XE.2013-10-21"));

        struct Case {
            std::function<void()> call;
            QString text;
        };
        // GetStrA and GetStrE put the owner's name before the holder's; the other three give the
        // holder's name alone. The holder has one item at this point, so index 1 is the first
        // position past the end.
        const QList<Case> cases = {
            {[&] { h->GetStrA(7); },
             QStringLiteral("TDM.SQLDB1.GetStrA\r\nItem ID (7) not found.")},
            {[&] { h->GetStrE(7); },
             QStringLiteral("TDM.SQLDB1.GetStrE\r\nItem ID (7) not found.")},
            {[&] { h->GetItem(7); }, QStringLiteral("SQLDB1.GetItem\r\nItem ID (7) not found.")},
            {[&] { h->GetItemRec(1); },
             QStringLiteral("SQLDB1.GetItemRec\r\nIndex (1) out of range.")},
            {[&] { h->Replace(-1, {}); },
             QStringLiteral("SQLDB1.Replace\r\nIndex (-1) out of range.")},
        };
        for (const Case &c : cases) {
            QVERIFY_THROWS_EXCEPTION(n47::EAbort, c.call());
            QCOMPARE(prompts.requests.last().text, c.text);
        }

        h->Add(2, "a2", "e2");
        // Replace works by position and may change the number as well: position 0 held item 1 and
        // now holds item 7.
        h->Replace(0, {7, "a7", "e7"});
        QCOMPARE(h->GetStrE(7), QStringLiteral("e7"));
        // Delete takes an item number and DeleteAt a position. Both ignore a value that matches
        // nothing, as 99 and 5 show here.
        h->Delete(99);
        h->Delete(7);
        QCOMPARE(ids(*h), QList<qint32>({2}));
        h->DeleteAt(5);
        h->DeleteAt(0);
        QCOMPARE(h->Count(), 0);

        Tk52MsgHolder src;
        src.setEncrypt(true);
        src.Add(3, "a3", "e3");
        src.Add(1, "a1", "e1");
        h->Add(8, "x", "x");
        // Assign replaces the whole list, so item 8 is gone, but leaves the target's own Encrypt
        // setting alone. Assigning null changes nothing, hence the count of 2 below.
        h->Assign(&src);
        QCOMPARE(h->items(), src.items());
        QCOMPARE(h->Encrypt(), false);
        h->Assign(nullptr);
        QCOMPARE(h->Count(), 2);
    }

    // When the owner is a window, its layout direction outranks the global flag. Both halves set
    // the two against each other, so following the flag would return the wrong text.
    void itemFollowsTheOwningWindow()
    {
        QWidget form;
        Tk52MsgHolder h(&form);
        h.Add(1, QStringLiteral(u"عربي"), QStringLiteral("English"));
        const norvane::test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, false);
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(h.GetItem(1), QStringLiteral(u"عربي"));
        language.set(true);
        form.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(h.GetItem(1), QStringLiteral("English"));
    }

    void dataStoreWritesAndReads()
    {
        TestHome home;
        n47::SetProgramHome(home.path());
        Prompts prompts;
        QObject form;
        form.setObjectName(QStringLiteral("FrmItems"));
        Tk52DataStore store(&form);
        store.setObjectName(QStringLiteral("Store1"));
        QCOMPARE(store.SectionName(), QStringLiteral("FrmItems"));
        store.setSectionName(QStringLiteral("Mine"));
        QCOMPARE(store.SectionName(), QStringLiteral("Mine"));
        // A section name of blanks counts as unset, and the owner's object name is used again.
        store.setSectionName(QStringLiteral("   "));
        QCOMPARE(store.SectionName(), QStringLiteral("FrmItems"));

        auto *c = new FakeControl;
        c->setObjectName(QStringLiteral("chkActive"));
        c->checked = true;
        c->value = -42;
        c->text = QStringLiteral(u"نص");
        c->amount = 2.5;
        c->mode = FakeControl::mdInsert;
        store.AddControl(c, QStringLiteral("Checked"));
        // A string list is not a type the store can save. The refusal registers nothing, which the
        // count of 5 further down confirms.
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, store.AddControl(c, QStringLiteral("Lines")));
        QCOMPARE(
            prompts.requests.last().text,
            QStringLiteral("Store1.AddControl ()\r\nchkActive.Lines: not of accepted data type."));
        store.DataWrite();
        QCOMPARE(n47::IniFile(n47::ConfigFile())
                     .readString(QStringLiteral("FrmItems"), QStringLiteral("chkActive")),
                 QStringLiteral("True"));
        c->checked = false;
        store.DataRead();
        QVERIFY(c->checked);
        // Lookup by control name ignores letter case. A boolean comes back as the text True,
        // whereas the integer and the double below come back typed.
        QCOMPARE(store.ReadItemData(QStringLiteral("CHKACTIVE")),
                 QVariant(QStringLiteral("True")));

        // One key per control: the other kinds each on a control of their own.
        const QList<QPair<QString, QString>> props = {
            {"edValue", "Value"}, {"edText", "Text"}, {"edAmount", "Amount"}, {"cbMode", "Mode"}};
        QList<FakeControl *> others;
        for (const auto &p : props) {
            auto *o = new FakeControl;
            o->setParent(&form);
            o->setObjectName(p.first);
            o->value = -42;
            o->text = QStringLiteral(u"نص");
            o->amount = 2.5;
            o->mode = FakeControl::mdInsert;
            store.AddControl(o, p.second);
            others << o;
        }
        store.DataWrite();
        const n47::IniFile ini(n47::ConfigFile());
        QCOMPARE(ini.readString(QStringLiteral("FrmItems"), QStringLiteral("edValue")),
                 QStringLiteral("-42"));
        QCOMPARE(ini.readString(QStringLiteral("FrmItems"), QStringLiteral("edText")),
                 QStringLiteral(u"نص"));
        QCOMPARE(ini.readString(QStringLiteral("FrmItems"), QStringLiteral("edAmount")),
                 QStringLiteral("2.5"));
        QCOMPARE(ini.readString(QStringLiteral("FrmItems"), QStringLiteral("cbMode")),
                 QStringLiteral("mdInsert"));
        QCOMPARE(store.ReadItemData(QStringLiteral("edValue")), QVariant(-42));
        QCOMPARE(store.ReadItemData(QStringLiteral("edAmount")), QVariant(2.5));
        // Wipes the controls so that the values checked after DataRead can come from nowhere but
        // the file.
        for (FakeControl *o : others) {
            o->value = 0;
            o->text.clear();
            o->amount = 0;
            o->mode = FakeControl::mdBrowse;
        }
        store.DataRead();
        QCOMPARE(others[0]->value, -42);
        QCOMPARE(others[1]->text, QStringLiteral(u"نص"));
        QCOMPARE(others[2]->amount, 2.5);
        QCOMPARE(others[3]->mode, FakeControl::mdInsert);

        // SetData puts the value straight into the control's property, with no DataWrite or
        // DataRead needed.
        store.SetData(QStringLiteral("edValue"), 7);
        QCOMPARE(others[0]->value, 7);
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, store.SetData(QStringLiteral("nope"), 1));
        QCOMPARE(prompts.requests.last().text,
                 QStringLiteral("Store1.SetControl\r\nThe control [nope] not found."));
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, store.ReadItemData(QStringLiteral("nope")));
        QCOMPARE(prompts.requests.last().text,
                 QStringLiteral("Store1.ReadItemData\r\nThe control [nope] not found."));

        // A destroyed control is dropped; a name is removed once.
        QCOMPARE(store.registrationCount(), 5);
        // Five registrations are c and the four in the list. Destroying one makes the store forget
        // it, leaving 4; takeLast also removes the pointer from the list. Deleting by name, again
        // in any letter case, leaves 3.
        delete others.takeLast();
        QCOMPARE(store.registrationCount(), 4);
        store.DeleteControl(QStringLiteral("EDTEXT"));
        QCOMPARE(store.registrationCount(), 3);
        // This control was given no parent, unlike the others, which form owns, so the test
        // deletes it.
        delete c;
    }

    void dataStoreReadReportsAndGoesOn()
    {
        TestHome home;
        n47::SetProgramHome(home.path());
        Prompts prompts;
        QObject form;
        form.setObjectName(QStringLiteral("Frm"));
        Tk52DataStore store(&form);
        store.setObjectName(QStringLiteral("DS"));
        FakeControl chk, ed;
        chk.setObjectName(QStringLiteral("chk"));
        ed.setObjectName(QStringLiteral("ed"));
        store.AddControl(&chk, QStringLiteral("Checked"));
        store.AddControl(&ed, QStringLiteral("Value"));
        // Saves a value for ed alone. The check box, registered first, finds an empty text, which
        // is no boolean; that gives one prompt, and the reading must still go on to ed.
        n47::SaveSetting(QStringLiteral("Frm"), QStringLiteral("ed"), 12);
        store.DataRead();
        QCOMPARE(ed.value, 12); // processed after the failing check box
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(prompts.requests[0].text,
                 QStringLiteral(
                     "DS.DataRead:\r\nInvalid property value \"\"\r\nProperty: chk.Checked"));
        store.DeleteControl(&chk);
        store.DeleteControl(&ed);
        QCOMPARE(store.registrationCount(), 0);
    }
};

} // namespace msgholder_test

// The window test creates a QWidget, which Qt permits only once a QApplication exists, so this
// program needs the main that provides one.
NV_TEST_MAIN(msgholder_test::TestMsgHolder)
#include "tst_msgholder.moc"
