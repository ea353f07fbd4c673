/*
 * Drives the growth-record screen through a ScreenFixture. The tests seed planting rows in cpzz,
 * type into line edits found by object name, click buttons by name, and then check three things:
 * the prompter's messages, which inputs were cleared or kept, and how many rows with 备注 '实际信息'
 * exist. The file chooser is replaced by a lambda that returns whatever path the test currently
 * holds, so browsing opens no dialog. One test records two photographed surveys, then a refusal
 * for missing input and one for a non-picture file. The other shows that typed text is neither cut
 * nor rounded.
 */
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "test_main.h"

#include "data/db.h"
#include "production/growth_screen.h"
#include "screen_fixture.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

using namespace arv;
using namespace arv::test;

namespace {

// Inserts one planting row (备注 原始种植信息) with everything but number, area and product name fixed.
// These rows never count toward the tests' 实际信息 totals.
void planted(Db& db, const QString& number, double area, const QString& name)
{
    db.insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), number},
                                       {QStringLiteral("所属单位"), QStringLiteral("一分场")},
                                       {QStringLiteral("土地面积"), area},
                                       {QStringLiteral("类型"), QStringLiteral("苗木")},
                                       {QStringLiteral("名称"), name},
                                       {QStringLiteral("规格"), QStringLiteral("一年生")},
                                       {QStringLiteral("数量"), 120.0},
                                       {QStringLiteral("单位"), QStringLiteral("株")},
                                       {QStringLiteral("金额"), 600.0},
                                       {QStringLiteral("种植时间"), QStringLiteral("2024-03-01 08:15:00")},
                                       {QStringLiteral("采收时间"), QStringLiteral("2024-10-01")},
                                       {QStringLiteral("备注"), QStringLiteral("原始种植信息")}});
}

// A real JPEG picture: a green field under a blue sky.
QString photoFile(QTemporaryDir& dir, const QString& name, QColor field)
{
    // A 320x200 picture: sky colour above row 110, then the field colour darkened one more step
    // per row. Row 110 uses darker(100), which leaves the colour unchanged, and row 199 uses
    // darker(189).
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(110, 170, 235));
    for (int y = 110; y < 200; ++y)
        for (int x = 0; x < 320; ++x) image.setPixelColor(x, y, field.darker(100 + (y - 110)));
    const QString path = dir.filePath(name);
    // Saved as real JPEG content, so the screen's picture check accepts these files and refuses
    // the text file written later.
    image.save(path, "JPEG");
    return path;
}

}  // namespace

class TstGrowthScreen : public QObject {
    Q_OBJECT
private slots:
    void recordWithPhotoAndRefusalKeepsInputs();
    void typedDecimalsAndLongTextsStayAsTyped();
};

void TstGrowthScreen::recordWithPhotoAndRefusalKeepsInputs()
{
    ScreenFixture<GrowthScreen> f;
    planted(f.db(), QStringLiteral("12"), 2.5, QStringLiteral("红富士苹果苗"));
    planted(f.db(), QStringLiteral("13"), 3, QStringLiteral("巨峰葡萄苗"));
    QTemporaryDir dir;
    const QString first = photoFile(dir, QStringLiteral("a.jpg"), QColor(60, 160, 60));
    const QString second = photoFile(dir, QStringLiteral("b.jpg"), QColor(200, 160, 40));
    GrowthScreen& screen = f.screen();
    QString chosen = first;
    // The lambda captures chosen by reference, so each later assignment to chosen decides what the
    // next browse click returns.
    screen.setFileChooser([&] { return chosen; });
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Only the fixed prefix of the title up to the full-width bracket is checked, not what follows
    // it.
    QVERIFY(screen.windowTitle().startsWith(QStringLiteral("规格或产量变化记录     （")));

    auto* spec = f.child<QLineEdit>("specEdit");
    auto* quantity = f.child<QLineEdit>("quantityEdit");
    auto* unit = f.child<QLineEdit>("unitEdit");
    auto* path = f.child<QLineEdit>("photoPathEdit");
    // Two surveys of plot 12 with photos, one of 13 without.
    const auto survey = [&](const QString& s, const QString& q, const QString& photo) {
        spec->setText(s);
        quantity->setText(q);
        unit->setText(QStringLiteral("株"));
        chosen = photo;
        // Clearing the path first means a survey without a photo records with an empty path, not
        // the previous survey's file.
        path->clear();
        // Browse is clicked only when a photo is given; the chooser then hands it the current
        // value of chosen.
        if (!photo.isEmpty()) QVERIFY(f.click("browseButton"));
        QVERIFY(f.click("recordButton"));
    };
    survey(QStringLiteral("高1.2米"), QStringLiteral("118"), first);
    // Moving the fixture clock between the two surveys gives the second a later survey time, which
    // the grid order check below relies on.
    f.set().clock().set(QDateTime(QDate(2024, 6, 20), QTime(10, 12, 0)));
    survey(QStringLiteral("高1.5米"), QStringLiteral("116"), second);
    // No message at all after two successful records: success prompts nothing.
    QCOMPARE(f.prompter().informed.join(QLatin1Char('|')), QString());
    // A successful record empties the specification and photo path fields.
    QCOMPARE(spec->text(), QString());
    QCOMPARE(path->text(), QString());

    // A refused survey says why and keeps what was typed.
    spec->setText(QStringLiteral("高1.8米"));
    // An empty quantity makes the input incomplete, so recording is refused.
    quantity->clear();
    unit->setText(QStringLiteral("株"));
    QVERIFY(f.click("recordButton"));
    // informed is compared whole; the single entry shows the refusal was the only message so far.
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("请输入全部相关信息！")});
    QCOMPARE(spec->text(), QStringLiteral("高1.8米"));
    // A file that is not a picture is refused with a clear message.
    QFile text(dir.filePath(QStringLiteral("notes.jpg")));
    text.open(QIODevice::WriteOnly);
    text.write("not a picture");
    text.close();
    // The text file carries a .jpg name, so the refusal that follows is based on its content.
    chosen = text.fileName();
    QVERIFY(f.click("browseButton"));
    // Browsing a non-picture is refused at once with the format message.
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("所选文件不是JPEG或PNG格式的照片，请重新选择！"));
    quantity->setText(QStringLiteral("110"));
    QVERIFY(f.click("recordButton"));
    // With the quantity filled in, the record is still not written (the count below stays 2), and
    // the format message is again the last one shown.
    QCOMPARE(f.prompter().informed.last(), QStringLiteral("所选文件不是JPEG或PNG格式的照片，请重新选择！"));
    QCOMPARE(quantity->text(), QStringLiteral("110"));
    // Two actual rows: the two successful surveys. Neither refused click wrote one.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM cpzz WHERE 备注 = '实际信息'")).toInt(), 2);

    // The first row shows its photo and time; the list is by survey time.
    ListGrid* grid = screen.grid();
    QCOMPARE(grid->rowModel()->rowCount(), 2);
    // Selecting row 1 and then row 0 gives row 0 a real change of current index, so its photo and
    // time are shown.
    grid->setCurrentIndex(grid->rowModel()->index(1, 0));
    grid->setCurrentIndex(grid->rowModel()->index(0, 0));
    // Row 0 carries the first survey's photo time, taken before the clock was moved, so the list
    // runs by ascending survey time.
    QCOMPARE(f.child<QLabel>("photoTime")->text(), QStringLiteral("照片拍摄时间为：2024-05-20 09:30:00"));
    // The fields are emptied before the screenshot so the saved picture holds no leftover typing.
    path->clear();
    spec->clear();
    quantity->clear();
    unit->clear();
    saveShot(screen, QStringLiteral("growth.png"));
}

// Typing is never changed silently: a yield with a point keeps it, and a
// specification longer than its column is refused with the length message.
void TstGrowthScreen::typedDecimalsAndLongTextsStayAsTyped()
{
    ScreenFixture<GrowthScreen> f;
    planted(f.db(), QStringLiteral("12"), 2.5, QStringLiteral("红富士苹果苗"));
    f.screen().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen()));
    auto* spec = f.child<QLineEdit>("specEdit");
    auto* quantity = f.child<QLineEdit>("quantityEdit");
    // 41 characters: one more than the 40 that the expected length message allows for 规格.
    const QString longSpec(41, QChar(u'高'));
    spec->setFocus();
    // typeText enters the Chinese string, and the check after it shows the field keeps all 41
    // characters.
    test::typeText(spec, longSpec);
    QCOMPARE(spec->text(), longSpec);
    quantity->setFocus();
    // Typed key by key, so any input rule on the quantity field sees each character; the point
    // survives.
    QTest::keyClicks(quantity, QStringLiteral("2.5"));
    QCOMPARE(quantity->text(), QStringLiteral("2.5"));
    f.child<QLineEdit>("unitEdit")->setText(QStringLiteral("公斤"));
    QVERIFY(f.click("recordButton"));
    // The specification is the only fault here, so the single message is the 规格 length refusal.
    QCOMPARE(f.prompter().informed, QStringList{QStringLiteral("“规格”的内容太长，最多 40 个字符！")});
    // The refused record wrote no actual row.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM cpzz WHERE 备注 = '实际信息'")).toInt(), 0);
    spec->setText(QStringLiteral("高1.2米"));
    QVERIFY(f.click("recordButton"));
    // After the specification is shortened, the same typed quantity is stored as exactly 2.5.
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT 数量 FROM cpzz WHERE 备注 = '实际信息'")).toDouble(), 2.5);
}

ARV_TEST_MAIN(TstGrowthScreen)
#include "tst_growth_screen.moc"
