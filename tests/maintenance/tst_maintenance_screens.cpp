/*
 * Drives the maintenance screens through a ScreenFixture whose prompter records what is shown. The
 * tests cover the account-set screen's create and delete, the import screen's refusals and
 * confirmation, the summary screen's totals, export and column width, and the backup and restore
 * actions. Each test first points the session's settings at the engine under test with configure,
 * then clicks buttons or calls screen methods and checks the messages recorded in informed, asked
 * and errors. Yes/no questions take their replies from prompter().answers in order. The restore
 * tests replace the context's releaseMainConnection and endProgram hooks with flag setters, so a
 * restore can be seen to drop the connection and end the program while the test run goes on.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include "test_main.h"

#include "data/backup_file.h"
#include "maintenance/account_set_screen.h"
#include "maintenance/backup_actions.h"
#include "maintenance/import_screen.h"
#include "maintenance/summary_screen.h"
#include "screen_fixture.h"
#include "test_env.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// The settings of the engine under test, as the program would read them.
void configure(Session& s)
{
    // SQLite keeps its files under the scratch directory; PostgreSQL takes host and port from
    // PGHOST and PGPORT, and an unset PGPORT gives port 0 through toInt.
    if (engineUnderTest() == Engine::Sqlite) {
        s.settings.engineKey = QStringLiteral("sqlite");
        s.settings.dataDir = scratchDir() + QStringLiteral("/data");
    } else {
        s.settings.engineKey = QStringLiteral("postgresql");
        s.settings.serverAddress = qEnvironmentVariable("PGHOST");
        s.settings.port = qEnvironmentVariable("PGPORT").toInt();
    }
}

// Row whose first column equals name, or -1; tests use -1 to prove a set is gone from a grid and
// >= 0 to prove it is listed.
int rowOf(ListGrid* grid, const QString& name)
{
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == name) return r;
    return -1;
}

// With ARV_SCREENSHOT_DIR set (under Xvfb), the shown screen is photographed.
void photograph(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ARV_SCREENSHOT_DIR");
    // Without the variable nothing is shown or captured, so ordinary runs stay hidden.
    if (dir.isEmpty()) return;
    w->show();
    w->raise();
    // The wait lets the window be drawn before the external import command captures the whole root
    // window, not just w.
    QTest::qWait(600);
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 dir + QLatin1Char('/') + name + QStringLiteral(".png")});
}

}  // namespace

class TstMaintenanceScreens : public QObject {
    Q_OBJECT
private slots:
    void init() { ARV_REQUIRE_ENGINE(); }
    void accountSets();
    void importRefusals();
    void summary();
    void backupAndRestoreActions();
    void restoreOfAnotherSetsBackupAsksFirst();
};

void TstMaintenanceScreens::accountSets()
{
    ScreenFixture<AccountSetScreen> f;
    configure(f.session());
    AccountSetScreen& s = f.screen();
    s.show();
    QVERIFY(rowOf(s.grid(), f.set().name()) >= 0);
    QCOMPARE(s.grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("帐套"));
    QCOMPARE(s.heading()->text(), QStringLiteral("当前使用的帐套：") + f.session().accountSet);

    // Create with an empty name only informs; no set is made.
    s.createButton()->click();
    QCOMPARE(f.prompter().informed.takeLast(), QStringLiteral("请输入帐套名称！"));
    const QString typed = uniqueAccountSetName(QStringLiteral("屏幕"));
    s.nameEdit()->setText(typed);
    s.createButton()->click();
    // The created set is named with the 种植业_ prefix before the typed name, as made below repeats.
    QCOMPARE(f.prompter().informed.takeLast(), QStringLiteral("成功创建新帐套：种植业_%1！初始用户'系统管理员'密码为'1'").arg(typed));
    // The name field is cleared after a successful create.
    QVERIFY(s.nameEdit()->text().isEmpty());
    const QString made = QStringLiteral("种植业_") + typed;
    QVERIFY(rowOf(s.grid(), made) >= 0);
    photograph(&s, QStringLiteral("m-account-sets"));

    // The current account set is never deleted; no question is asked.
    s.grid()->setCurrentIndex(s.grid()->model()->index(rowOf(s.grid(), f.set().name()), 0));
    s.deleteButton()->click();
    QCOMPARE(f.prompter().informed.takeLast(), QStringLiteral("不能删除当前正在使用的帐套！"));
    // asked stays empty: the refusal comes before any yes/no question.
    QVERIFY(f.prompter().asked.isEmpty());
    // No: nothing deleted. Yes: deleted and gone from the list.
    s.grid()->setCurrentIndex(s.grid()->model()->index(rowOf(s.grid(), made), 0));
    // Answers are used in order: false turns down the first delete, true confirms the second.
    f.prompter().answers = {false, true};
    s.deleteButton()->click();
    // A recorded question is its title and text joined by '|'.
    QCOMPARE(f.prompter().asked.takeLast(), QStringLiteral("是否删除此帐套？|你确定删除此帐套吗？"));
    QVERIFY(rowOf(s.grid(), made) >= 0);
    s.grid()->setCurrentIndex(s.grid()->model()->index(rowOf(s.grid(), made), 0));
    s.deleteButton()->click();
    QCOMPARE(f.prompter().informed.takeLast(), QStringLiteral("删除帐套%1成功！").arg(made));
    QCOMPARE(rowOf(s.grid(), made), -1);
}

void TstMaintenanceScreens::importRefusals()
{
    ScreenFixture<ImportScreen> f;
    configure(f.session());
    ImportScreen& s = f.screen();
    s.show();
    // Nine item check boxes, matching the nine import items; index 4 must carry this caption.
    QCOMPARE(s.itemBoxes().size(), 9);
    QCOMPARE(s.itemBoxes().at(4)->text(), QStringLiteral("零工信息"));
    QVERIFY(s.sourceBox()->findText(f.set().name()) >= 0);
    s.sourceBox()->setCurrentIndex(s.sourceBox()->findText(f.set().name()));
    s.targetBox()->setCurrentIndex(s.targetBox()->findText(f.set().name()));
    s.itemBoxes().at(0)->setChecked(true);
    // importChosen does what the import button does; source and target are the same set here.
    s.importChosen();
    // Refused before any question.
    QCOMPARE(f.prompter().informed.takeLast(), QStringLiteral("请选择不同的帐套！"));
    QVERIFY(f.prompter().asked.isEmpty());
    {
        // A second set that lives only in this block; its fixture connection stays open until
        // other.closeConnection() below.
        TestAccountSet other;
        s.hide();
        // Showing again lets the boxes list the set made just now, which findText below relies on.
        s.show();
        s.sourceBox()->setCurrentIndex(s.sourceBox()->findText(f.set().name()));
        s.targetBox()->setCurrentIndex(s.targetBox()->findText(other.name()));
        s.itemBoxes().at(0)->setChecked(false);
        s.importChosen();
        QCOMPARE(f.prompter().informed.takeLast(), QStringLiteral("请选择要导入的项目！"));
        s.itemBoxes().at(1)->setChecked(true);
        // No to the confirmation: nothing is informed and nothing imported.
        f.prompter().answers = {false};
        s.importChosen();
        QCOMPARE(f.prompter().asked.takeLast(), QStringLiteral("你确定？|导入数据，目标帐套原数据将丢失！"));
        QVERIFY(f.prompter().informed.isEmpty());
        // The other set is open in another client (the fixture's connection): refused.
        s.importChosen();
        // startsWith, because the message may go on to name the connections.
        QVERIFY(f.prompter().informed.takeLast().startsWith(QStringLiteral("帐套正在被其他用户使用，无法导入！")));
        other.closeConnection();
        s.importChosen();
        QCOMPARE(f.prompter().informed.takeLast(), QStringLiteral("导入完成！"));
        // Into the set this session works in: refused before the question.
        s.sourceBox()->setCurrentIndex(s.sourceBox()->findText(other.name()));
        s.targetBox()->setCurrentIndex(s.targetBox()->findText(f.set().name()));
        // The number of questions so far, to prove the next refusal asks none.
        const qsizetype asked = f.prompter().asked.size();
        s.importChosen();
        QCOMPARE(f.prompter().informed.takeLast(), QStringLiteral("不能导入到当前正在使用的帐套！请登录其他帐套后再导入。"));
        QCOMPARE(f.prompter().asked.size(), asked);
        photograph(&s, QStringLiteral("m-import"));
    }
}

void TstMaintenanceScreens::summary()
{
    ScreenFixture<SummaryScreen> f;
    configure(f.session());
    SummaryScreen& s = f.screen();
    // One land row and two fund rows, one positive and one negative, feed the summary.
    f.db().exec(QStringLiteral("INSERT INTO td (土地编号, 面积, 土地类型, 每生产周期租金) VALUES ('A1', 12.5, '租入地', 300)"));
    f.db().exec(QStringLiteral("INSERT INTO zj (类型, 金额) VALUES ('销售', 1000.5), ('其它', -200.2)"));
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // Opened, with the account sets listed, none is chosen: 汇总数据 says so.
    QVERIFY(s.setGrid()->model()->rowCount() > 0);
    // No account set is selected when the screen opens.
    QVERIFY(s.setGrid()->selectionModel()->selectedRows().isEmpty());
    QPushButton* run = nullptr;
    for (QPushButton* b : s.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("汇总数据")) run = b;
    QVERIFY(run);
    QTest::mouseClick(run, Qt::LeftButton);
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("请选择要汇总的帐套！")});
    QVERIFY(s.chosenBox()->toPlainText().isEmpty());
    // Clears the prompter's records so later checks see only new messages.
    f.prompter().clear();
    s.setGrid()->selectRow(rowOf(s.setGrid(), f.set().name()));
    s.summarize();
    QVERIFY2(f.prompter().errors.isEmpty(), qPrintable(f.prompter().errors.join(QLatin1Char('\n'))));
    QCOMPARE(s.chosenBox()->toPlainText(), f.set().name());
    // Eleven tabs; tab 5 is the funds tab, where 1000.5 is income, -200.2 expense and 1000.5 -
    // 200.2 = 800.3 the balance, each shown with two decimals.
    QCOMPARE(s.tabs()->count(), 11);
    QCOMPARE(s.tabs()->tabText(5), QStringLiteral("资金信息"));
    QCOMPARE(s.totalsLabel(5)->text(), QStringLiteral("合计收入：1000.50元    合计支出：-200.20元      资金结余：800.30元"));
    // The exported list writes the money sums as shown, a negative one unguarded.
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("资金.csv"));
        QVERIFY(s.resultGrid(5)->exportCsv(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(file.readAll());
        QVERIFY2(csv.contains(QStringLiteral("销售,1000.50\r\n")), qPrintable(csv));
        QVERIFY2(csv.contains(QStringLiteral("其它,-200.20\r\n")), qPrintable(csv));
    }
    // Tab 0 counts one person, though this test added no zgxx row.
    QCOMPARE(s.totalsLabel(0)->text(), QStringLiteral("合计人数：1人"));
    // A tab's list shows its longest text whole once it is in view.
    const QString longType = QStringLiteral("一个很长很长很长很长很长的资金类型");
    f.db().exec(QStringLiteral("INSERT INTO zj (类型, 金额) VALUES (?, 1)"), {longType});
    s.summarize();
    s.tabs()->setCurrentIndex(5);
    // Several event passes let the tab now shown lay out its grid before the width is read.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ListGrid* funds = s.resultGrid(5);
    // The first column must be at least as wide as the long text's pixel advance in the grid's
    // font.
    QVERIFY(funds->columnWidth(0) >= funds->fontMetrics().horizontalAdvance(longType));
    // Tab 2 is made current only for the photograph.
    s.tabs()->setCurrentIndex(2);
    photograph(&s, QStringLiteral("m-summary"));
}

void TstMaintenanceScreens::backupAndRestoreActions()
{
    ScreenFixture<AccountSetScreen> f;
    configure(f.session());
    const QString file = scratchDir() + QStringLiteral("/screen.mdf");
    // Cancelling the dialog: nothing happens.
    backupCurrentSet(f.context(), nullptr, [](QWidget*) { return QString(); });
    QVERIFY(f.prompter().informed.isEmpty() && f.prompter().errors.isEmpty());
    backupCurrentSet(f.context(), nullptr, [&](QWidget*) { return file; });
    QCOMPARE(f.prompter().informed.takeLast(), QStringLiteral("数据库已经成功备份到“%1”！").arg(file));
    // An empty problem means the written file reads back as a valid backup.
    QVERIFY(backupFileProblem(file).isEmpty());

    bool released = false, ended = false;
    // Records the release and drops the session's and the set's connections, so no connection from
    // the test stays open during the restore.
    f.context().releaseMainConnection = [&] {
        released = true;
        f.session().db = nullptr;
        f.set().closeConnection();
    };
    // Records the end instead of ending the process.
    f.context().endProgram = [&] { ended = true; };
    // A file that is no backup: refused, the program goes on with its connection.
    restoreCurrentSet(f.context(), nullptr, [](QWidget*) { return QStringLiteral("/etc/hostname"); });
    QVERIFY(f.prompter().informed.takeLast().contains(QStringLiteral("不是本系统的帐套备份文件")));
    QVERIFY(!released && !ended);
    // Cancelled at the question: nothing.
    f.prompter().answers = {false};
    restoreCurrentSet(f.context(), nullptr, [&](QWidget*) { return file; });
    QVERIFY(!released && !ended);
    // bm is emptied after the backup, so finding 4 rows afterwards proves the data came from the
    // file.
    f.db().exec(QStringLiteral("DELETE FROM bm"));
    restoreCurrentSet(f.context(), nullptr, [&](QWidget*) { return file; });
    QVERIFY(released && ended);
    QCOMPARE(f.prompter().asked.last(),
             QStringLiteral("恢复数据库？|请在服务端计算机运行此功能！\n\n请先确认现在没有任何客户端正在使用数据库！\n\n"
                            "请选择你当前帐套的相应备份文件！\n\n是否现在进行恢复？"));
    QCOMPARE(f.prompter().informed.takeLast(), QStringLiteral("数据库恢复完成,现在重新启动本系统"));
    // reconnect is needed because the release hook closed the set's connection.
    QCOMPARE(f.set().reconnect().scalar(QStringLiteral("SELECT count(*) FROM bm")).toInt(), 4);
}

void TstMaintenanceScreens::restoreOfAnotherSetsBackupAsksFirst()
{
    ScreenFixture<AccountSetScreen> f;
    configure(f.session());
    TestAccountSet other;
    // Leaves other's bm with only its lowest-rid row, so its backup can be told from the current
    // set's 4 rows.
    other.db().exec(QStringLiteral("DELETE FROM bm WHERE rid <> (SELECT min(rid) FROM bm)"));
    const QString file = scratchDir() + QStringLiteral("/other-set.mdf");
    other.store().backup(other.name(), file);
    bool released = false, ended = false;
    f.context().releaseMainConnection = [&] {
        released = true;
        f.session().db = nullptr;
        f.set().closeConnection();
    };
    f.context().endProgram = [&] { ended = true; };
    // The expected second question uses the backup's set, the time read from the file, and the
    // current set three times through %3.
    const QString question = QStringLiteral("恢复其他帐套的备份？|这是帐套“%1”的备份（%2备份），不是帐套“%3”的备份。\n\n"
                                            "恢复后，帐套“%3”现有的全部数据将被这份备份的数据替换，不能撤销。\n\n"
                                            "确实要用这份备份恢复帐套“%3”吗？")
                                 .arg(other.name(), readBackupInfo(file).time, f.set().name());
    // No to the second question: nothing changes, the program goes on.
    f.prompter().answers = {true, false};
    // The first answer (yes) takes the general restore question, the second (no) the other-set
    // question, which is the last one asked.
    restoreCurrentSet(f.context(), nullptr, [&](QWidget*) { return file; });
    QCOMPARE(f.prompter().asked.last(), question);
    QVERIFY(!released && !ended);
    // The current set still has its 4 bm rows.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM bm")).toInt(), 4);
    // Yes: restored.
    f.prompter().answers = {true, true};
    // Yes to both questions: both hooks run and the backup replaces the data.
    restoreCurrentSet(f.context(), nullptr, [&](QWidget*) { return file; });
    QCOMPARE(f.prompter().asked.last(), question);
    QVERIFY(released && ended);
    QCOMPARE(f.prompter().informed.takeLast(), QStringLiteral("数据库恢复完成,现在重新启动本系统"));
    // After reconnecting, bm holds the single row of the other set's backup.
    QCOMPARE(f.set().reconnect().scalar(QStringLiteral("SELECT count(*) FROM bm")).toInt(), 1);
}

ARV_TEST_MAIN(TstMaintenanceScreens)
#include "tst_maintenance_screens.moc"
