/*
 * Exercises GrowthService against the database engine under test. Each case builds a
 * TestAccountSet, seeds planting rows in cpzz (备注 原始种植信息), and calls record, photo, remove and the
 * list helpers through a Session. Each survey becomes a cpzz row with 备注 实际信息. A plot keeps one
 * row per survey, while a number planted with area 0 keeps a single actual row that later surveys
 * overwrite. Refusals are checked with ARV_COMPARE_REFUSED or refusal(), and through row counts
 * showing that a refused call leaves cpzz as it was.
 */
#include "test_main.h"

#include "data/db.h"
#include "data/errors.h"
#include "data/paged_list.h"
#include "production/growth_service.h"
#include "refusal.h"
#include "test_db.h"

using namespace arv;
using namespace arv::test;

namespace {

// The unit written into every planting, compared again on the survey row to show it is copied
// there.
const QString kUnit = QStringLiteral("一分场");

// A planting record as the planting screen writes it.
qint64 planted(Db& db, const QString& number, double area, const QString& name = QStringLiteral("红富士苹果苗"))
{
    // Returns the new row's rid; removeTakesOnlyActualRows passes it to remove as a key that is
    // not an actual row.
    return db.insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), number},
                                              {QStringLiteral("所属单位"), kUnit},
                                              {QStringLiteral("土地面积"), area},
                                              {QStringLiteral("类型"), QStringLiteral("苗木")},
                                              {QStringLiteral("名称"), name},
                                              {QStringLiteral("规格"), QStringLiteral("一年生")},
                                              {QStringLiteral("数量"), 100.0},
                                              {QStringLiteral("单位"), QStringLiteral("株")},
                                              {QStringLiteral("金额"), 500.0},
                                              {QStringLiteral("种植时间"), QStringLiteral("2024-03-01 08:15:00")},
                                              {QStringLiteral("采收时间"), QStringLiteral("2024-10-01")},
                                              {QStringLiteral("备注"), QStringLiteral("原始种植信息")}});
}

// Counts every cpzz row, planting and survey alike. A non-empty where is appended after WHERE with
// its values bound from params.
int count(Db& db, const QString& where = {}, const QVariantList& params = {})
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM cpzz") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                     params)
        .toInt();
}

QString writeFile(QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    // The QFile is closed by its destructor when the function returns, so the data is on disk
    // before the caller uses the path.
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

// Bytes of a picture file: the signature, then every byte value (NUL and 0xFF
// included) many times over, as a real photo has.
QByteArray pictureBytes(const QByteArray& signature, int size)
{
    // The signature comes first; filler bytes are appended only while the array is shorter than
    // size, so a longer signature is returned unchanged.
    QByteArray d = signature;
    // Each filler byte is (i*7919) & 0xFF: i=0 gives 0 and i=1 gives 239 (7919 - 30*256). The
    // values repeat over the whole file, so NUL and 0xFF both occur.
    for (int i = 0; d.size() < size; ++i) d.append(char((i * 7919) & 0xFF));
    return d;
}

// A complete input in the order number, product, spec, quantity, unit, photo path; quantity "95"
// is the value later read back as 95.0.
SurveyInput survey(const QString& number, const QString& spec, const QString& photo = {})
{
    return {number, QStringLiteral("红富士苹果苗"), spec, QStringLiteral("95"), QStringLiteral("株"), photo};
}

}  // namespace

class TstGrowthService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    void plotKeepsEverySurveyWithTheSourceValues();
    void singlePlantKeepsOneActualRow();
    void singlePlantWithExtraRowsRefusedUnchanged();
    void photoStoredFromTheFileByteEqual_data();
    void photoStoredFromTheFileByteEqual();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void listsAndChoices();
    void removeTakesOnlyActualRows();
    void withoutRightRefused();
};

void TstGrowthService::plotKeepsEverySurveyWithTheSourceValues()
{
    TestAccountSet set;
    Session s = set.session();
    planted(set.db(), QStringLiteral("12"), 2.5);
    GrowthService growth(s);
    // The padded " 12 " still finds plot 12, so the number is trimmed. A plot survey adds a row,
    // so updated is false.
    const SurveyOutcome first = growth.record(survey(QStringLiteral(" 12 "), QStringLiteral("1.2米")));
    QVERIFY(!first.updated);
    // A later clock gives the second survey its own survey time.
    set.clock().set(QDateTime(QDate(2024, 6, 3), QTime(14, 5, 9)));
    growth.record(survey(QStringLiteral("12"), QStringLiteral("1.5米")));
    const RowSet rs = set.db().select(QStringLiteral("SELECT 土地编号, 规格, 数量, 调查时间, 种植时间, 采收时间, 类型, 土地面积, "
                                                     "所属单位, 金额 FROM cpzz WHERE 备注 = '实际信息' ORDER BY rid"));
    // Both surveys are kept as separate rows, read back in rid order.
    QCOMPARE(rs.size(), 2);
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("12"));
    QCOMPARE(rs.value(0, 1).toString(), QStringLiteral("1.2米"));
    QCOMPARE(rs.value(0, 2).toDouble(), 95.0);
    // The first survey carries the clock's starting value, and the second carries the time set on
    // the clock, to the second.
    QCOMPARE(rs.value(0, 3).toString(), QStringLiteral("2024-05-20 09:30:00"));
    QCOMPARE(rs.value(1, 3).toString(), QStringLiteral("2024-06-03 14:05:09"));
    QCOMPARE(rs.value(1, 4).toString(), QStringLiteral("2024-03-01 08:15:00"));  // with its time of day
    // Only the first ten characters, the date, are compared for the copied harvest time.
    QCOMPARE(rs.value(1, 5).toString().left(10), QStringLiteral("2024-10-01"));
    QCOMPARE(rs.value(1, 6).toString(), QStringLiteral("苗木"));
    // Area, type, unit and planting time come from the planting row. 金额 from the planting is not
    // carried over.
    QCOMPARE(rs.value(1, 7).toDouble(), 2.5);
    QCOMPARE(rs.value(1, 8).toString(), kUnit);
    QVERIFY(rs.value(1, 9).isNull());  // 金额 not written
}

void TstGrowthService::singlePlantKeepsOneActualRow()
{
    TestAccountSet set;
    Session s = set.session();
    // Area 0 makes S-7 a single plant for record.
    planted(set.db(), QStringLiteral("S-7"), 0);
    GrowthService growth(s);
    growth.record({QStringLiteral("S-7"), QStringLiteral("红富士苹果苗"), QStringLiteral("冠幅1米"), QStringLiteral("1"),
                   QStringLiteral("株"), {}});
    set.clock().set(QDateTime(QDate(2024, 7, 1), QTime(10, 0, 0)));
    const SurveyOutcome second = growth.record({QStringLiteral("S-7"), QStringLiteral("红富士苹果苗"),
                                                QStringLiteral("冠幅2米"), QStringLiteral("3"), QStringLiteral("棵"), {}});
    // The second survey of a single plant reports updated, because it overwrites the one actual
    // row.
    QVERIFY(second.updated);
    const RowSet rs = set.db().select(QStringLiteral("SELECT 规格, 数量, 单位, 调查时间, rid FROM cpzz WHERE 备注 = '实际信息'"));
    QCOMPARE(rs.size(), 1);
    QCOMPARE(rs.value(0, 0).toString(), QStringLiteral("冠幅2米"));
    // The quantity keeps the first survey's 1 although 3 was given, while spec, unit and survey
    // time take the new values.
    QCOMPARE(rs.value(0, 1).toDouble(), 1.0);  // the quantity stays
    QCOMPARE(rs.value(0, 2).toString(), QStringLiteral("棵"));
    QCOMPARE(rs.value(0, 3).toString(), QStringLiteral("2024-07-01 10:00:00"));
    // The outcome's key is the rid of the overwritten row.
    QCOMPARE(rs.value(0, 4).toLongLong(), second.key);
}

void TstGrowthService::singlePlantWithExtraRowsRefusedUnchanged()
{
    TestAccountSet set;
    Session s = set.session();
    planted(set.db(), QStringLiteral("S-8"), 0);
    GrowthService growth(s);
    growth.record(survey(QStringLiteral("S-8"), QStringLiteral("a")));
    // A second actual row written by another program version: three rows of area 0.
    set.db().insert(QStringLiteral("cpzz"), {{QStringLiteral("土地编号"), QStringLiteral("S-8")},
                                            {QStringLiteral("土地面积"), 0.0},
                                            {QStringLiteral("名称"), QStringLiteral("红富士苹果苗")},
                                            {QStringLiteral("备注"), QStringLiteral("实际信息")}});
    // With two actual rows for S-8, record refuses with plantRowsMessage rather than overwrite one
    // of them.
    ARV_COMPARE_REFUSED(growth.record(survey(QStringLiteral("S-8"), QStringLiteral("b"))), GrowthService::plantRowsMessage());
    QCOMPARE(count(set.db(), QStringLiteral("规格 = 'b'")), 0);
    // Three rows remain: the planting, the first survey and the hand-inserted row.
    QCOMPARE(count(set.db()), 3);
}

void TstGrowthService::photoStoredFromTheFileByteEqual_data()
{
    QTest::addColumn<QByteArray>("data");
    // The jpeg row is 300 KiB (307200 bytes) and the png row 5000 bytes, each starting with its
    // row's signature.
    QTest::newRow("jpeg") << pictureBytes(QByteArray::fromHex("ffd8ffe000104a464946"), 300 * 1024);
    QTest::newRow("png") << pictureBytes(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"), 5000);
}

void TstGrowthService::photoStoredFromTheFileByteEqual()
{
    QFETCH(QByteArray, data);
    TestAccountSet set;
    Session s = set.session();
    planted(set.db(), QStringLiteral("12"), 2);
    planted(set.db(), QStringLiteral("S-1"), 0);
    QTemporaryDir dir;
    // Both rows use a .jpg name with a space and Chinese characters, so the png content is
    // accepted by content, whatever the extension.
    const QString path = writeFile(dir, QStringLiteral("照片 1.jpg"), data);
    GrowthService growth(s);
    const SurveyOutcome plot = growth.record(survey(QStringLiteral("12"), QStringLiteral("1米"), path));
    // photo(key).data must equal the file byte for byte, including NUL and 0xFF bytes.
    QCOMPARE(growth.photo(plot.key).data, data);
    // takenAt is the record's survey time, the clock's starting value.
    QCOMPARE(growth.photo(plot.key).takenAt, QStringLiteral("2024-05-20 09:30:00"));
    // A single plant's overwrite replaces the photo; one without a path keeps it.
    const SurveyOutcome plant = growth.record(survey(QStringLiteral("S-1"), QStringLiteral("1米")));
    // A single plant's first survey without a path stores no photo.
    QVERIFY(growth.photo(plant.key).data.isEmpty());
    growth.record(survey(QStringLiteral("S-1"), QStringLiteral("2米"), path));
    // The overwrite with a path sets the photo on the same key.
    QCOMPARE(growth.photo(plant.key).data, data);
    growth.record(survey(QStringLiteral("S-1"), QStringLiteral("3米")));
    // A later overwrite without a path leaves the stored photo as it was.
    QCOMPARE(growth.photo(plant.key).data, data);
}

void TstGrowthService::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QByteArray>("file");  // written to the photo path; "-" for a missing file
    QTest::addColumn<QString>("message");
    const QString incomplete = GrowthService::incompleteMessage();
    const QString badNumber = GrowthService::badQuantityMessage();
    // A null QByteArray means no photo path at all. QByteArray("") below is empty but not null, so
    // that row writes an empty file.
    const QByteArray none;
    // A blank number, like the blank quantity two rows down, counts as missing, so inputs are
    // trimmed before the completeness check.
    QTest::newRow("no number") << " " << "1米" << "5" << "株" << none << incomplete;
    QTest::newRow("no spec") << "12" << "" << "5" << "株" << none << incomplete;
    QTest::newRow("no quantity") << "12" << "1米" << "  " << "株" << none << incomplete;
    QTest::newRow("no unit") << "12" << "1米" << "5" << "" << none << incomplete;
    // A lone point, text, a negative value and 1e400, which is beyond the double range, all get
    // the bad-quantity message.
    QTest::newRow("lone point") << "12" << "1米" << "." << "株" << none << badNumber;
    QTest::newRow("text quantity") << "12" << "1米" << "五" << "株" << none << badNumber;
    QTest::newRow("negative") << "12" << "1米" << "-5" << "株" << none << badNumber;
    QTest::newRow("huge") << "12" << "1米" << "1e400" << "株" << none << badNumber;
    QTest::newRow("text file as photo") << "12" << "1米" << "5" << "株" << QByteArray("not a picture") << GrowthService::notAnImageMessage();
    QTest::newRow("empty file as photo") << "12" << "1米" << "5" << "株" << QByteArray("") << GrowthService::notAnImageMessage();
    // Nine characters against the eight allowed for 单位.
    QTest::newRow("unit too long") << "12" << "1米" << "5" << "株株株株株株株株株" << none << "“单位”的内容太长，最多 8 个字符！";
    // A tab inside the specification is refused as a control character.
    QTest::newRow("control character") << "12" << QStringLiteral("1\t米") << "5" << "株" << none
                                       << "“规格”中含有不允许的控制字符（如换行、制表符或空字符）！";
    // A number with no planting row gets the shared row-gone message.
    QTest::newRow("number not planted") << "99" << "1米" << "5" << "株" << none << rowGoneMessage();
}

void TstGrowthService::refusalsWriteNothing()
{
    QFETCH(QString, number);
    QFETCH(QString, spec);
    QFETCH(QString, quantity);
    QFETCH(QString, unit);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    TestAccountSet set;
    Session s = set.session();
    planted(set.db(), QStringLiteral("12"), 2);
    QTemporaryDir dir;
    // Null file: no path. Otherwise the bytes go to x.jpg, even when they are empty.
    const QString path = file.isNull() ? QString() : writeFile(dir, QStringLiteral("x.jpg"), file);
    ARV_COMPARE_REFUSED(GrowthService(s).record({number, QStringLiteral("红富士苹果苗"), spec, quantity, unit, path}), message);
    // Only the seeded planting row remains after any refusal.
    QCOMPARE(count(set.db()), 1);
    // A path to nothing is refused naming the file.
    const QString missing = dir.filePath(QStringLiteral("无.jpg"));
    // refusal() returns the thrown message. It must start with the read-failure text followed by
    // the full missing path.
    QVERIFY(refusal([&] { GrowthService(s).record(survey(QStringLiteral("12"), QStringLiteral("1米"), missing)); })
                .startsWith(QStringLiteral("无法读取照片文件“") + missing));
    QCOMPARE(count(set.db()), 1);
}

void TstGrowthService::listsAndChoices()
{
    TestAccountSet set;
    Session s = set.session();
    planted(set.db(), QStringLiteral("B"), 1);
    planted(set.db(), QStringLiteral("A"), 1, QStringLiteral("梨"));
    planted(set.db(), QStringLiteral("A"), 1, QStringLiteral("桃"));
    set.db().insert(QStringLiteral("td"), {{QStringLiteral("土地编号"), QStringLiteral("A")}, {QStringLiteral("备注"), QStringLiteral("单株编号")}});
    GrowthService growth(s);
    // Each number appears once although A has two plantings, and B comes before A.
    QCOMPARE(growth.landNumbers(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    QCOMPARE(growth.products(QStringLiteral("A")), (QStringList{QStringLiteral("梨"), QStringLiteral("桃")}));
    // A counts as a single plant because of its td row with 备注 单株编号, though its plantings have
    // area 1; B has no such row.
    QVERIFY(growth.isSinglePlant(QStringLiteral("A")));
    QVERIFY(!growth.isSinglePlant(QStringLiteral("B")));
    growth.record({QStringLiteral("A"), QStringLiteral("梨"), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("个"), {}});
    growth.record({QStringLiteral("A"), QStringLiteral("桃"), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("个"), {}});
    // A time before the clock's starting value makes B's survey the earliest, although it is
    // recorded last.
    set.clock().set(QDateTime(QDate(2024, 5, 19), QTime(8, 0)));
    growth.record(survey(QStringLiteral("B"), QStringLiteral("y")));
    // Survey time ascending, then product descending.
    const auto names = [&](const ListQuery& q) {
        const RowSet rs = PagedList(set.db(), q).page(nullptr, 10);
        QStringList out;
        for (int r = 0; r < rs.size(); ++r) out << rs.value(r, QStringLiteral("名称")).toString();
        return out;
    };
    // B's survey comes first by time. A's two surveys were recorded without moving the clock, so
    // they share a time, and the product order decides between them.
    QCOMPARE(names(GrowthService::listQuery()),
             (QStringList{QStringLiteral("红富士苹果苗"), QStringLiteral("桃"), QStringLiteral("梨")}));
    // Filtering by number leaves A's two surveys, and adding the product leaves one.
    QCOMPARE(names(GrowthService::listQuery(QStringLiteral("A"))), (QStringList{QStringLiteral("桃"), QStringLiteral("梨")}));
    QCOMPARE(names(GrowthService::listQuery(QStringLiteral("A"), QStringLiteral("梨"))), QStringList{QStringLiteral("梨")});
}

void TstGrowthService::removeTakesOnlyActualRows()
{
    TestAccountSet set;
    Session s = set.session();
    const qint64 planting = planted(set.db(), QStringLiteral("12"), 2);
    GrowthService growth(s);
    const qint64 actual = growth.record(survey(QStringLiteral("12"), QStringLiteral("1米"))).key;
    // A negative key is refused as no row chosen, a different message from a row that is gone.
    ARV_COMPARE_REFUSED(growth.remove(-1), GrowthService::noRowMessage());
    // The planting's rid is refused as gone: remove acts on actual rows only.
    ARV_COMPARE_REFUSED(growth.remove(planting), rowGoneMessage());
    growth.remove(actual);
    // A second remove of the same key is refused as gone.
    ARV_COMPARE_REFUSED(growth.remove(actual), rowGoneMessage());
    // Only the planting row remains.
    QCOMPARE(count(set.db()), 1);
}

void TstGrowthService::withoutRightRefused()
{
    TestAccountSet set;
    Session s = set.session();
    planted(set.db(), QStringLiteral("12"), 2);
    // Only the production right is cleared. After that both a write and a read are refused, and
    // the row count shows nothing was written.
    s.permissions.productionManagement = false;
    QVERIFY(!refusal([&] { GrowthService(s).record(survey(QStringLiteral("12"), QStringLiteral("1米"))); }).isEmpty());
    QVERIFY(!refusal([&] { GrowthService(s).landNumbers(); }).isEmpty());
    QCOMPARE(count(set.db()), 1);
}

ARV_TEST_GUILESS_MAIN(TstGrowthService)
#include "tst_growth_service.moc"
