// The real message and question boxes: each belongs to the window that asks
// and comes in front of every window, those kept on top included.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include "test_main.h"

#include "widgets/prompter.h"

using namespace arv;

namespace {

struct SeenBox {
    QWidget* owner = nullptr;
    bool onTop = false;
    bool active = false;
    QString text;
    QString title;
};

// Looks at the box once it is up, then presses `button` in it.
void answerBox(SeenBox& seen, QMessageBox::StandardButton button)
{
    QTimer::singleShot(50, [&seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        QVERIFY(QTest::qWaitForWindowActive(box));
        seen.owner = box->parentWidget();
        seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.active = box->isActiveWindow();
        seen.text = box->text();
        seen.title = box->windowTitle();
        box->button(button)->click();
    });
}

}  // namespace

class TstPrompter : public QObject {
    Q_OBJECT
private slots:
    void boxesBelongToTheAskingWindowAndComeToTheFront_data();
    void boxesBelongToTheAskingWindowAndComeToTheFront();
};

void TstPrompter::boxesBelongToTheAskingWindowAndComeToTheFront_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("message") << QStringLiteral("inform");
    QTest::newRow("error") << QStringLiteral("error");
    QTest::newRow("question, OK") << QStringLiteral("ask");
    QTest::newRow("no asking window: the active one owns it") << QStringLiteral("none");
    QTest::newRow("asking window just closed: the active one owns it") << QStringLiteral("closed");
}

void TstPrompter::boxesBelongToTheAskingWindowAndComeToTheFront()
{
    QFETCH(QString, kind);
    // A screen that does not stay on top asks while a screen kept on top is open.
    QWidget asking(nullptr, Qt::Window);
    asking.setWindowTitle(QStringLiteral("资金管理"));
    auto* input = new QLineEdit(&asking);
    QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    onTop.setWindowTitle(QStringLiteral("产品入库"));
    asking.show();
    onTop.show();
    asking.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&asking));

    DialogPrompter prompter;
    SeenBox seen;
    if (kind == QStringLiteral("ask")) {
        answerBox(seen, QMessageBox::Ok);
        QVERIFY(prompter.ask(input, QStringLiteral("你确定？"), QStringLiteral("确定全部破损吗？")));
        QCOMPARE(seen.title, QStringLiteral("你确定？"));
    } else if (kind == QStringLiteral("error")) {
        answerBox(seen, QMessageBox::Ok);
        prompter.error(input, QStringLiteral("数据库操作失败：x"));
    } else if (kind == QStringLiteral("closed")) {
        // 深加工: the sales screen closes and says so while the receipt screen is in front.
        QWidget closing(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        closing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&closing));
        closing.close();
        asking.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&asking));
        answerBox(seen, QMessageBox::Ok);
        prompter.inform(&closing, QStringLiteral("新的产品有新的信息，别忘记修改哦！"));
    } else {
        answerBox(seen, QMessageBox::Ok);
        prompter.inform(kind == QStringLiteral("none") ? nullptr : input, QStringLiteral("请选择一条库存信息！"));
    }
    QVERIFY(!seen.text.isEmpty());
    // Owned by the asking window itself (not the input inside it), in front and active.
    QCOMPARE(seen.owner, &asking);
    QVERIFY(seen.onTop);
    QVERIFY(seen.active);
}

ARV_TEST_MAIN(TstPrompter)
#include "tst_prompter.moc"
