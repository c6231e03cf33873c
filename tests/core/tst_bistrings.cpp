/*
 * Checks a list of Arabic and English text pairs keyed by integer id, plus the index error of a
 * plain string list. The lists are built inside each test; what tests share is global, namely the
 * right-to-left flag and the prompt service. Where a call is expected to prompt, a recorder is
 * created first, so the test can compare both the outcome (return value or EAbort) and the prompt
 * that was raised.
 */
#include "library/components/core/BiDi.h"
#include "library/components/core/BiStrings.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace bistrings_test {

using namespace n47;

namespace {

// Records what the prompt service was asked and answers questions with a fixed reply.
struct PromptRecorder : norvane::test::PromptRecorder {
    // Starts every recorder at No, so a confirmation replaces nothing until a test sets answerYes.
    PromptRecorder() { answerYes = false; }
};

// Reads ids in stored order without sorting, so comparing the result also checks the order of the
// list.
QList<qint32> ids(const TxBiStrings &t)
{
    QList<qint32> r;
    for (const auto &item : t.items())
        r << item.ID;
    return r;
}

} // namespace

class TestBiStrings : public QObject
{
    Q_OBJECT
private slots:
    void keepsIdOrder()
    {
        TxBiStrings t;
        QCOMPARE(t.GetNextID(), 1);
        t.Add(7, QStringLiteral(u"سبعة"), QStringLiteral("seven"));
        t.Add(1, QStringLiteral(u"واحد"), QStringLiteral("one"));
        t.Add(3, QStringLiteral(u"ثلاثة"), QStringLiteral("three"));
        t.Add(5, QStringLiteral(u"خمسة"), QStringLiteral("five"));
        QCOMPARE(ids(t), QList<qint32>({1, 3, 5, 7}));
        // One past the highest id, 7 + 1; the free ids 2, 4 and 6 are not reused.
        QCOMPARE(t.GetNextID(), 8);
        QCOMPARE(t.IndexOf(5), 2);
        QCOMPARE(t.IndexOf(4), -1);
        // Delete takes an id, not a position: Delete(3) still finds its item when only 3, 5 and 7
        // remain.
        t.Delete(1);
        t.Delete(3);
        t.Delete(7);
        QCOMPARE(ids(t), QList<qint32>({5}));
        t.Delete(5);
        QCOMPARE(t.GetCount(), 0);
        // With no items left, numbering starts again at 1, so ids of deleted items can come back.
        QCOMPARE(t.GetNextID(), 1);
    }

    void textFollowsLanguage()
    {
        const TxBiStrings t{{1, QStringLiteral(u"حفظ"), QStringLiteral("Save")}};
        // GetItem consults this flag at call time: the same const list answers in Arabic, then in
        // English once the flag is cleared.
        const norvane::test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, true);
        QCOMPARE(t.GetItem(1), QStringLiteral(u"حفظ"));
        language.set(false);
        QCOMPARE(t.GetItem(1), QStringLiteral("Save"));
        // An explicit second argument overrides the global flag, which is false here.
        QCOMPARE(t.GetItem(1, true), QStringLiteral(u"حفظ"));
    }

    void replaceActions()
    {
        PromptRecorder prompts;
        TxBiStrings t{{2, QStringLiteral("a2"), QStringLiteral("e2")}};
        // RaAbort turns a duplicate down silently: -1 comes back and the old texts stay.
        QCOMPARE(t.Add(2, QStringLiteral("x"), QStringLiteral("y"), RaAbort), -1);
        QCOMPARE(t.GetBilingualItem(0).StrEnglish, QStringLiteral("e2"));
        // RaNothing overwrites the existing texts without asking and returns the id.
        QCOMPARE(t.Add(2, QStringLiteral("a"), QStringLiteral("b"), RaNothing), 2);
        QCOMPARE(t.GetBilingualItem(0).StrEnglish, QStringLiteral("b"));
        QVERIFY(prompts.requests.isEmpty());

        prompts.answerYes = false;
        // A declined question gives the same result as RaAbort, -1 with the old texts kept, but
        // leaves one recorded request.
        QCOMPARE(t.Add(2, QStringLiteral("n"), QStringLiteral("no"), RaConfirm), -1);
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(prompts.requests.at(0).kind, norvane::ui::PromptKind::Question);
        QCOMPARE(prompts.requests.at(0).defaultAnswer, norvane::ui::PromptAnswer::No);
        QCOMPARE(prompts.requests.at(0).text,
                 QStringLiteral("TxBiStrings.Add\r\nItem ID already exists. Do you want to "
                                "replace existing item?"));
        QCOMPARE(t.GetBilingualItem(0).StrEnglish, QStringLiteral("b"));
        prompts.answerYes = true;
        t.Add(2, QStringLiteral("y"), QStringLiteral("yes"), RaConfirm);
        QCOMPARE(t.GetBilingualItem(0).StrEnglish, QStringLiteral("yes"));

        // RaNewID keeps the earlier item and stores the new texts under a fresh id.
        QCOMPARE(t.Add(2, QStringLiteral("f"), QStringLiteral("fresh"), RaNewID), 3);
        QCOMPARE(ids(t), QList<qint32>({2, 3}));
        QCOMPARE(t.GetItem(2, false), QStringLiteral("yes"));
        QCOMPARE(t.GetItem(3, false), QStringLiteral("fresh"));

        // Requests accumulate over the recorder's life; without clearing, the earlier
        // confirmations would spoil the count below.
        prompts.requests.clear();
        QVERIFY_THROWS_EXCEPTION(EAbort, t.Add(2, QString(), QString(), RaError));
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(prompts.requests.at(0).kind, norvane::ui::PromptKind::Error);
        QCOMPARE(prompts.requests.at(0).text,
                 QStringLiteral("TxBiStrings.Add\r\nItem ID already exists."));
    }

    // The number in "which" selects the switch case in the test slot, so rows and cases must be
    // changed together.
    void failuresShowAndAbort_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("GetItem") << 0 << "The item (9) does not exist.";
        QTest::newRow("Delete") << 1 << "Item (9) does not exist.";
        QTest::newRow("GetBilingualItem")
            << 2 << "TxBiStrings.GetBilingualItem: item index out of range.";
        QTest::newRow("GetString") << 3 << "Msgs.GetString: Index out of range.";
    }
    void failuresShowAndAbort()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        PromptRecorder prompts;
        TxBiStrings t{{1, QStringLiteral("a"), QStringLiteral("e")}};
        Tk47Strings strings;
        // The object name becomes the prefix of the expected message, "Msgs.GetString".
        strings.setObjectName(QStringLiteral("Msgs"));
        strings.setStrings({QStringLiteral("only")});
        bool aborted = false;
        try {
            switch (which) {
            case 0:
                t.GetItem(9);
                break;
            case 1:
                t.Delete(9);
                break;
            case 2:
                // This takes a position, unlike GetItem, which takes an id. With one item only 0
                // is valid, so 1 is the first bad index.
                t.GetBilingualItem(1);
                break;
            case 3:
                strings.GetString(1);
                break;
            }
        } catch (const EAbort &e) {
            aborted = true;
            // The exception carries only this general text; the specific reason reaches the user
            // through the prompt checked below.
            QCOMPARE(e.message(), QStringLiteral("Operation aborted"));
        }
        QVERIFY(aborted);
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(prompts.requests.at(0).text, message);
        // A failed call must leave both lists as they were.
        QCOMPARE(t.GetCount(), 1);
        QCOMPARE(strings.GetString(0), QStringLiteral("only"));
    }

    void streamForm()
    {
        TxBiStrings t;
        QCOMPARE(t.toStreamList(), QVariantList({0}));
        t.Add(4, QStringLiteral(u"أربعة"), QStringLiteral("four"));
        t.Add(2, QString(), QStringLiteral("two"));
        // The flat form is the item count, then id, Arabic and English for each item in id order.
        // Two items give 1 + 2 * 3 = 7 entries.
        QCOMPARE(t.toStreamList(),
                 QVariantList({2, 2, QString(), "two", 4, QStringLiteral(u"أربعة"), "four"}));

        TxBiStrings back;
        back.fromStreamList(t.toStreamList());
        QCOMPARE(back, t);

        // A repeated id keeps the first texts.
        back.fromStreamList({3, 4, "a1", "e1", 4, "a2", "e2", 1, "a", "e"});
        // Three entries are read but two items remain, sorted by id. The former id 2 is gone too,
        // so loading replaces the old contents.
        QCOMPARE(ids(back), QList<qint32>({1, 4}));
        QCOMPARE(back.GetItem(4, false), QStringLiteral("e1"));

        // The count promises two items but only one follows; the next call lacks even the count.
        QVERIFY_THROWS_EXCEPTION(Exception, back.fromStreamList({2, 1, "a", "e"}));
        QVERIFY_THROWS_EXCEPTION(Exception, back.fromStreamList({}));
    }

    void assignAndExchange()
    {
        TxBiStrings a{{1, "a1", "e1"}, {2, "a2", "e2"}};
        TxBiStrings b;
        b.Assign(a);
        QCOMPARE(b, a);
        // Exchange swaps by position and may break the id order, which Sort then restores.
        b.Exchange(0, 1);
        QCOMPARE(ids(b), QList<qint32>({2, 1}));
        b.Sort();
        QCOMPARE(b, a);
        b.Clear();
        QCOMPARE(b.GetCount(), 0);
        // Clearing the copy leaves the source intact, so Assign does not share items.
        QCOMPARE(a.GetCount(), 2);
    }
};

} // namespace bistrings_test

NV_TEST_GUILESS_MAIN(bistrings_test::TestBiStrings)
#include "tst_bistrings.moc"
