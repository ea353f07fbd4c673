/*
 * Drives KeyFilteredEdit and PickList through every way text can reach a Qt line edit and checks
 * what ends up in the field. The ways are typed keys, three paste routes, a middle-click selection
 * paste, drag and drop, and input-method commits. The feed helper turns a Way value into the
 * matching synthetic key, mouse, context-menu, drag or input-method events, so the data-driven
 * textArrives test can pair each KeyRule with each route. Typed text is expected to be filtered
 * key by key, while pasted, dropped or committed text is taken whole or refused whole. Further
 * tests cover copy and select-all, deletion keys, the length limit, input-method attributes, and
 * PickList typing and focus signals.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include "test_main.h"

#include "widgets/input_rules.h"

using namespace arv;

// Registers KeyRule with the meta-type system so QTest data columns can hold it and QFETCH can
// read it back.
Q_DECLARE_METATYPE(arv::KeyRule)

namespace {

// The ways text gets into a field.
enum class Way { Typing, CtrlV, ShiftInsert, ContextMenu, MiddleClick, Drop, InputMethod };

// Finds a context-menu entry by its translated caption, comparing only the part before a tab,
// where menu texts carry their shortcut. It looks the caption up in the QLineEdit translation
// context, so the match also works in a translated build. Returns nullptr when no entry matches.
QAction* menuAction(QMenu* menu, const char* caption)
{
    for (QAction* a : menu->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0) == QCoreApplication::translate("QLineEdit", caption)) return a;
    return nullptr;
}

// Every paste route first puts the text on a clipboard, so running these tests overwrites the
// clipboard contents. A QVERIFY failure inside this void helper only returns from feed, so the
// caller still goes on to its QCOMPARE.
void feed(QLineEdit& edit, Way way, const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (way) {
    case Way::Typing:
        // keyClicks sends one key press per character, so the rule judges each character on its
        // own.
        QTest::keyClicks(&edit, text);
        break;
    case Way::CtrlV:
        clipboard->setText(text);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ShiftInsert:
        clipboard->setText(text);
        QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::ContextMenu: {
        clipboard->setText(text);
        // Sending the event makes the edit open its standard menu, which is then found as a child
        // of the edit.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&edit, &event);
        QMenu* menu = edit.findChild<QMenu*>();
        QVERIFY(menu);
        QAction* paste = menuAction(menu, "&Paste");
        QVERIFY(paste);
        paste->trigger();  // a disabled action does nothing, as a click on it would
        // Processing events after closing the menu lets queued work from the menu finish before
        // the caller reads the text.
        menu->close();
        QApplication::processEvents();
        break;
    }
    case Way::MiddleClick:
        // Middle-click pastes from the selection clipboard, not the main one; textArrives skips
        // this route on platforms that have none.
        clipboard->setText(text, QClipboard::Selection);
        // Pastes where the click lands: after the present text.
        QTest::mouseClick(&edit, Qt::MiddleButton, Qt::NoModifier, QPoint(edit.width() - 2, edit.height() / 2));
        break;
    case Way::Drop: {
        QMimeData mime;
        mime.setText(text);
        const QPointF at(edit.width() - 2, edit.height() / 2);  // after the present text
        // The enter and drop events share one QMimeData on the stack, which outlives both because
        // sendEvent delivers them synchronously.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &drop);
        break;
    }
    case Way::InputMethod: {
        QInputMethodEvent event;
        // Only a commit string is set, so the edit receives finished input-method text with no
        // preedit stage.
        event.setCommitString(text);
        QApplication::sendEvent(&edit, &event);
        break;
    }
    }
}

}  // namespace

// QtTest runs each private slot as one test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TstInputRules : public QObject {
    Q_OBJECT
private slots:
    void textArrives_data();
    void textArrives();
    void copyAndSelectAllAlwaysWork_data();
    void copyAndSelectAllAlwaysWork();
    void removingKeys();
    void inputLimitFollowsTheRule();
    void inputMethodsOffWhereKeysAreLimited();
    void closedPickListIgnoresTyping();
    void editablePickListTakesOnlyBackspace();
    void pickListReportsOnlyUserFocus();
};

// Each row holds the rule, the route, the text already in the field, the text fed in, and the text
// expected afterwards.
void TstInputRules::textArrives_data()
{
    QTest::addColumn<KeyRule>("rule");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // A default QString stands for an empty field, both as start text and as the result of a
    // refused paste.
    const QString none;
    using R = KeyRule;
    // Typing keeps the keys the rule allows and drops the rest one by one.
    QTest::newRow("type any") << R::Any << Way::Typing << none << "a b-1" << "a b-1";
    // Digits keeps only 0-9. From "1a2.3-4 " the letters, point, minus and space are dropped,
    // leaving "1234".
    QTest::newRow("type digits") << R::Digits << Way::Typing << none << "1a2.3-4 " << "1234";
    // Number keeps digits and the point, so "12a.5-x 3" keeps 1, 2, ., 5 and 3.
    QTest::newRow("type number") << R::Number << Way::Typing << none << "12a.5-x 3" << "12.53";
    // Date keeps digits and '-' but drops '/' and letters.
    QTest::newRow("type date") << R::Date << Way::Typing << none << "1990/01-01a" << "199001-01";
    // Phone keeps digits and '-' but drops letters, the point and the space.
    QTest::newRow("type phone") << R::Phone << Way::Typing << none << "0971-a12 34.5" << "0971-12345";
    // IdCard keeps digits, X in either case and the point, but drops 'a' and '-'.
    QTest::newRow("type id card") << R::IdCard << Way::Typing << none << "11010X1x.a-" << "11010X1x.";
    // PickOnly turns all typing away, so the start text set by setText survives unchanged.
    QTest::newRow("type pick-only") << R::PickOnly << Way::Typing << "办公室" << "abc1." << "办公室";

    // Pasting and dropping take the text whole or not at all.
    const QList<std::pair<const char*, Way>> ways{{"ctrl+v", Way::CtrlV},
                                                  {"shift+insert", Way::ShiftInsert},
                                                  {"context menu", Way::ContextMenu},
                                                  {"middle click", Way::MiddleClick},
                                                  {"drop", Way::Drop}};
    // Each paste or drop route gets the same group of rows, with the route name as a prefix so
    // that every row name stays unique.
    for (const auto& [name, way] : ways) {
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(name), QLatin1String(what))));
        };
        row("any") << R::Any << way << none << "a b" << "a b";
        row("number fits") << R::Number << way << none << "1500.25" << "1500.25";
        // Pasted text goes in after the start text: "1" followed by "25" gives "125".
        row("number appended") << R::Number << way << "1" << "25" << "125";
        // Blanks and a trailing newline around a pasted value are trimmed before it is checked.
        row("number blanks around") << R::Number << way << none << " 12.5\n" << "12.5";
        // One bad character refuses the whole paste, so the field keeps "7" rather than filtering
        // the paste down to "7125".
        row("number with letter refused whole") << R::Number << way << "7" << "12a5" << "7";
        row("number negative refused") << R::Number << way << none << "-5" << none;
        row("number with grouping refused") << R::Number << way << none << "1,000" << none;
        // Sixteen digits exceed the Number limit of 15 that inputLimitFollowsTheRule checks, so
        // the paste is refused whole rather than cut short.
        row("number too long refused") << R::Number << way << none << "1234567890123456" << none;
        // A tab inside the value is not trimmed the way outer blanks are, and it refuses the
        // paste.
        row("number control character refused") << R::Number << way << none << "1\t2" << none;
        row("digits with point refused") << R::Digits << way << none << "3.5" << none;
        row("date fits") << R::Date << way << none << "2024-01-05" << "2024-01-05";
        row("date with slashes refused") << R::Date << way << none << "2024/01/05" << none;
        // This phone value is 17 characters long, past the Date limit of 10, and still fits under
        // the Phone rule.
        row("phone longer than a date") << R::Phone << way << none << "0971-12345678-123" << "0971-12345678-123";
        row("phone with letters refused") << R::Phone << way << none << "0971-ABC" << none;
        // An 18-character id card, the IdCard limit, is taken with its final upper-case X.
        row("id card 18") << R::IdCard << way << none << "11010519491231002X" << "11010519491231002X";
        row("id card with letters refused") << R::IdCard << way << none << "ID123" << none;
        row("pick-only refused") << R::PickOnly << way << "办公室" << "财务部" << "办公室";
    }

    // Input-method commits follow the paste rules: Any takes any text, and Number takes a
    // digit-only commit but refuses other text whole.
    QTest::newRow("input method any") << R::Any << Way::InputMethod << none << "中文" << "中文";
    QTest::newRow("input method number digits") << R::Number << Way::InputMethod << none << "12" << "12";
    QTest::newRow("input method number refused") << R::Number << Way::InputMethod << none << "一二" << none;
    QTest::newRow("input method pick-only refused") << R::PickOnly << Way::InputMethod << "办公室" << "财" << "办公室";
}

// The edit is shown in an exposed window and given focus before the keys, clicks and shortcuts are
// sent. The start text is set by setText, which the rule does not filter, as the PickOnly rows
// rely on.
void TstInputRules::textArrives()
{
    QFETCH(KeyRule, rule);
    QFETCH(Way, way);
    QFETCH(QString, start);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // Without a selection clipboard the middle-click row would prove nothing, so it is skipped
    // rather than counted as passed.
    if (way == Way::MiddleClick && !QGuiApplication::clipboard()->supportsSelection())
        QSKIP("this platform has no selection clipboard (run with QT_QPA_PLATFORM=xcb to cover it)");

    QWidget window;
    KeyFilteredEdit edit(rule, &window);
    // The 300-pixel width leaves room for the width-2 click and drop point to land after short
    // text.
    edit.resize(300, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit.setFocus();
    edit.setText(start);
    feed(edit, way, input);
    QCOMPARE(edit.text(), expected);
}

void TstInputRules::copyAndSelectAllAlwaysWork_data()
{
    QTest::addColumn<KeyRule>("rule");
    QTest::addColumn<QString>("text");
    QTest::newRow("any") << KeyRule::Any << "备注 1";
    QTest::newRow("digits") << KeyRule::Digits << "42";
    QTest::newRow("number") << KeyRule::Number << "1500.25";
    QTest::newRow("date") << KeyRule::Date << "2024-01-05";
    QTest::newRow("id card") << KeyRule::IdCard << "11010519491231002X";
    QTest::newRow("pick-only") << KeyRule::PickOnly << "购买生产资料";
}

// Ctrl+A and Ctrl+C must work under every rule, PickOnly included. The clipboard is first set to
// other text, so matching it afterwards proves that Ctrl+C wrote it, and the field text must be
// unchanged.
void TstInputRules::copyAndSelectAllAlwaysWork()
{
    QFETCH(KeyRule, rule);
    QFETCH(QString, text);
    KeyFilteredEdit edit(rule);
    edit.setText(text);
    edit.setCursorPosition(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit.selectedText(), text);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(edit.text(), text);
}

// After setText the cursor sits at the end, so Backspace removes the final '5', and Delete at Home
// removes the '1', leaving "23.4".
void TstInputRules::removingKeys()
{
    KeyFilteredEdit number(KeyRule::Number);
    number.setText(QStringLiteral("123.45"));
    QTest::keyClick(&number, Qt::Key_Backspace);
    QTest::keyClick(&number, Qt::Key_Home);
    QTest::keyClick(&number, Qt::Key_Delete);
    QCOMPARE(number.text(), QStringLiteral("23.4"));
    // Ctrl+X on a full selection empties the field and puts the cut text on the clipboard.
    number.selectAll();
    QTest::keyClick(&number, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(number.text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("23.4"));

    // A pick-only text changes by Backspace alone.
    KeyFilteredEdit pick(KeyRule::PickOnly);
    pick.setText(QStringLiteral("购买生产资料"));
    // Delete at the start, Ctrl+X on the first two characters and Ctrl+K are all ignored for
    // PickOnly.
    QTest::keyClick(&pick, Qt::Key_Home);
    QTest::keyClick(&pick, Qt::Key_Delete);
    QTest::keyClick(&pick, Qt::Key_End);
    pick.setSelection(0, 2);
    QTest::keyClick(&pick, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&pick, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(pick.text(), QStringLiteral("购买生产资料"));
    // End clears the selection, so Backspace removes exactly the last character.
    QTest::keyClick(&pick, Qt::Key_End);
    QTest::keyClick(&pick, Qt::Key_Backspace);
    QCOMPARE(pick.text(), QStringLiteral("购买生产资"));
}

// Typing stops at the rule's limit: 15 of the 17 digits are kept under Number, and inputLimit
// reports 10 for Date and 18 for IdCard.
void TstInputRules::inputLimitFollowsTheRule()
{
    KeyFilteredEdit edit(KeyRule::Number);
    QTest::keyClicks(&edit, QStringLiteral("12345678901234567"));
    QCOMPARE(edit.text(), QStringLiteral("123456789012345"));
    edit.setRule(KeyRule::Date);
    QCOMPARE(edit.inputLimit(), 10);
    edit.setRule(KeyRule::IdCard);
    QCOMPARE(edit.inputLimit(), 18);
    // The field's own maximum length holds under every rule; the shorter one wins.
    edit.setMaxLength(2);
    edit.setRule(KeyRule::Number);
    // With maxLength 2 below the Number limit of 15, inputLimit gives the smaller value, 2.
    QCOMPARE(edit.inputLimit(), 2);
    edit.setRule(KeyRule::Any);
    // Changing the rule does not overwrite the field's own maxLength of 2.
    QCOMPARE(edit.maxLength(), 2);

    // A longer value the screen shows is kept whole, not cut to the limit.
    KeyFilteredEdit amount(KeyRule::Number);
    amount.setText(QStringLiteral("1234567.123456789"));
    QCOMPARE(amount.text(), QStringLiteral("1234567.123456789"));
    // The 17-character value is already past the Number limit, so a typed 5 is refused while the
    // existing text stays whole.
    QTest::keyClick(&amount, Qt::Key_5);
    QCOMPARE(amount.text(), QStringLiteral("1234567.123456789"));
    // Pasting into a selection counts the selection as gone.
    amount.selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    // All 17 selected characters are replaced, so only the 2 new ones count and "99" fits.
    QTest::keyClick(&amount, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(amount.text(), QStringLiteral("99"));
}

// Input methods stay enabled only under Any and are turned off for every other rule. A PickList in
// backspace-edit mode turns them off on both the combo box and its line edit.
void TstInputRules::inputMethodsOffWhereKeysAreLimited()
{
    for (KeyRule rule : {KeyRule::Any, KeyRule::Digits, KeyRule::Number, KeyRule::Date, KeyRule::IdCard,
                         KeyRule::PickOnly}) {
        KeyFilteredEdit edit(rule);
        QCOMPARE(edit.testAttribute(Qt::WA_InputMethodEnabled), rule == KeyRule::Any);
    }
    PickList list;
    list.setBackspaceEdits(true);
    QVERIFY(!list.testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(!list.lineEdit()->testAttribute(Qt::WA_InputMethodEnabled));
}

// A non-editable PickList ignores letters, spaces and Backspace, where a plain drop-down would
// jump to a matching item. Down still moves to the next item and emits picked exactly once.
void TstInputRules::closedPickListIgnoresTyping()
{
    PickList list;
    list.fill({QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3")}, 0);
    QSignalSpy picked(&list, &PickList::picked);
    QTest::keyClicks(&list, QStringLiteral("c b"));  // would jump to c3 in a plain drop-down
    QTest::keyClick(&list, Qt::Key_Backspace);
    QCOMPARE(list.currentText(), QStringLiteral("a1"));
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.currentText(), QStringLiteral("b2"));
    QCOMPARE(picked.count(), 1);
}

// With setBackspaceEdits the list's line edit is a KeyFilteredEdit under PickOnly. Typing, Ctrl+V,
// a drop and Return leave both the text and the item count unchanged, and only Backspace shortens
// the text.
void TstInputRules::editablePickListTakesOnlyBackspace()
{
    QWidget window;
    PickList list(&window);
    list.setBackspaceEdits(true);
    list.fill({QStringLiteral("办公室"), QStringLiteral("财务部")}, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    list.setFocus();
    auto* edit = qobject_cast<KeyFilteredEdit*>(list.lineEdit());
    QVERIFY(edit);
    QCOMPARE(edit->rule(), KeyRule::PickOnly);

    QTest::keyClicks(&list, QStringLiteral("abc"));
    QGuiApplication::clipboard()->setText(QStringLiteral("任意"));
    QTest::keyClick(&list, Qt::Key_V, Qt::ControlModifier);
    feed(*edit, Way::Drop, QStringLiteral("任意"));
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(list.currentText(), QStringLiteral("办公室"));
    QCOMPARE(list.count(), 2);  // nothing added
    // end(false) moves the cursor to the end without selecting, so Backspace removes one character
    // rather than a selection.
    edit->end(false);
    QTest::keyClick(&list, Qt::Key_Backspace);
    QCOMPARE(list.currentText(), QStringLiteral("办公"));
}

// entered fires once when Tab moves focus into the list, and left fires once when Tab moves it
// away. Focus events whose reason is a popup or window activation emit neither signal.
void TstInputRules::pickListReportsOnlyUserFocus()
{
    QWidget window;
    PickList list(&window);
    KeyFilteredEdit other(&window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on the other edit, so setFocus on the list is a real focus change that delivers
    // a FocusIn.
    other.setFocus();
    QSignalSpy entered(&list, &PickList::entered);
    QSignalSpy left(&list, &PickList::left);
    list.setFocus(Qt::TabFocusReason);
    QCOMPARE(entered.count(), 1);
    // These hand-sent events mimic a popup opening and closing and the window being reactivated,
    // all while the user stays in the list.
    QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&list, &popupOut);
    QFocusEvent popupIn(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(&list, &popupIn);
    QFocusEvent windowIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&list, &windowIn);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(left.count(), 0);
    other.setFocus(Qt::TabFocusReason);
    QCOMPARE(left.count(), 1);
}

ARV_TEST_MAIN(TstInputRules)
#include "tst_input_rules.moc"
