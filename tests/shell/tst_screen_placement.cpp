// Every screen of the catalog, opened from the main window as a user opens
// it, lies inside the free room of a small screen (1024x768 unless
// ARV_TEST_SCREEN says another size such as 1366x768) and is centred on the
// main window; the screen opened last is in front of the others.
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "recording_prompter.h"
#include "shell/main_window.h"
#include "shell/screen_catalog.h"
#include "shell/screen_ids.h"
#include "shell/screens.h"
#include "test_db.h"
#include "widgets/fitted_window.h"

using namespace arv;

namespace {

QSize screenSizeUnderTest()
{
    const QStringList parts = qEnvironmentVariable("ARV_TEST_SCREEN", QStringLiteral("1024x768")).split(u'x');
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize(1024, 768);
}

}  // namespace

class TstScreenPlacement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyScreenOpensInsideTheScreen_data();
    void everyScreenOpensInsideTheScreen();
    void openedScreenComesToTheFront();

private:
    std::unique_ptr<test::TestAccountSet> m_set;
    Session m_session;
    test::RecordingPrompter m_prompter;
    ScreenContext m_context;
    std::unique_ptr<Screens> m_screens;
    std::unique_ptr<MainWindow> m_main;
};

void TstScreenPlacement::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), screenSizeUnderTest());
    m_set = std::make_unique<test::TestAccountSet>();
    m_session = m_set->session();
    m_context = {&m_session, &m_prompter};
    m_screens = std::make_unique<Screens>();
    m_main = std::make_unique<MainWindow>(m_context, *m_screens);
    createScreens(*m_screens, m_context);
    m_main->applyLogin();
    m_screens->afterLogin();
    m_main->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TstScreenPlacement::cleanupTestCase()
{
    m_screens.reset();
    m_main.reset();
    m_set.reset();
}

void TstScreenPlacement::everyScreenOpensInsideTheScreen_data()
{
    QTest::addColumn<QString>("id");
    int screens = 0;
    for (const QString& id : m_screens->ids()) {
        if (!m_screens->screen(id)) continue;  // backup and restore are actions
        QTest::newRow(qPrintable(id)) << id;
        ++screens;
    }
    QVERIFY(screens > 30);
}

void TstScreenPlacement::everyScreenOpensInsideTheScreen()
{
    QFETCH(QString, id);
    Screen* screen = m_screens->screen(id);
    QVERIFY(screen);
    QVERIFY(m_screens->open(id));
    QVERIFY(screen->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    const QRect room = screen->screen()->availableGeometry();
    // The window with a real window manager's frame (title bar and borders).
    const QRect outer(screen->frameGeometry().topLeft(), screen->size().grownBy(frameAllowance()));
    const auto where = [&] {
        return QStringLiteral("%1 \"%2\": %3,%4 %5x%6 in %7x%8")
            .arg(id, screen->windowTitle())
            .arg(outer.x())
            .arg(outer.y())
            .arg(outer.width())
            .arg(outer.height())
            .arg(room.width())
            .arg(room.height());
    };
    QVERIFY2(room.contains(outer), qPrintable(where()));
    // Centred on the main window, unless moved to an edge of the room to fit.
    const QPoint offset = screen->frameGeometry().center() - m_main->frameGeometry().center();
    const bool atEdge = outer.top() == room.top() || outer.bottom() == room.bottom() ||
                        outer.left() == room.left() || outer.right() == room.right();
    QVERIFY2(offset.manhattanLength() <= 4 || atEdge, qPrintable(where()));
    QVERIFY(screen->windowFlags() & Qt::WindowStaysOnTopHint);
    screen->hide();
}

void TstScreenPlacement::openedScreenComesToTheFront()
{
    // 资金管理 opened while 产品入库 (kept on top) is open comes in front of it.
    Screen* receipts = m_screens->screen(screen_id::productReceipts);
    Screen* funds = m_screens->screen(screen_id::funds);
    m_screens->open(screen_id::productReceipts);
    QVERIFY(QTest::qWaitForWindowActive(receipts));
    m_screens->open(screen_id::funds);
    QVERIFY(QTest::qWaitForWindowActive(funds));
    // Both stay on top of the main window; the one opened last is active and in front.
    QVERIFY(receipts->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(funds->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(QApplication::activeWindow(), funds);
    receipts->hide();
    funds->hide();
}

int main(int argc, char* argv[])
{
    // The offscreen platform with one screen of the size under test.
    QTemporaryDir dir;
    const QSize size = screenSizeUnderTest();
    const QString config = dir.path() + QStringLiteral("/screen.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(config));
    file.write(QStringLiteral(R"({"screens":[{"name":"test","x":0,"y":0,"width":%1,"height":%2,)"
                              R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    TstScreenPlacement tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_screen_placement.moc"
