// The schema descriptor against the table of the 33 tables written out in
// tests/data/schema_tables.tsv, independently of the code.
#include <QFile>
#include <QRegularExpression>
#include "test_main.h"

#include "data/schema.h"
#include "test_env.h"

using namespace arv;

namespace {

struct Expected {
    QString table;
    QString column;
    QString type;  // as written in the file
};

// Writes a ColumnDef in the file's notation: the type, with the length for char types, then " NOT
// NULL" and " IDENTITY" in that order. For example, a varchar of length 20 that is not null
// becomes "varchar(20) NOT NULL".
QString typeText(const ColumnDef& c)
{
    QString t;
    switch (c.type) {
    case ColumnType::Char: t = QStringLiteral("char(%1)").arg(c.length); break;
    case ColumnType::Varchar: t = QStringLiteral("varchar(%1)").arg(c.length); break;
    case ColumnType::NVarchar: t = QStringLiteral("nvarchar(%1)").arg(c.length); break;
    case ColumnType::Float: t = QStringLiteral("float"); break;
    case ColumnType::Int: t = QStringLiteral("int"); break;
    case ColumnType::DateTime: t = QStringLiteral("datetime"); break;
    case ColumnType::Image: t = QStringLiteral("image"); break;
    case ColumnType::RowKey: t = QStringLiteral("rowkey"); break;
    case ColumnType::BigInt: t = QStringLiteral("bigint"); break;
    }
    if (c.notNull) t += QStringLiteral(" NOT NULL");
    if (c.identity) t += QStringLiteral(" IDENTITY");
    return t;
}

}  // namespace

class TstSchemaTable : public QObject {
    Q_OBJECT
private slots:
    void descriptorMatchesTheWrittenTable();
};

void TstSchemaTable::descriptorMatchesTheWrittenTable()
{
    QFile f(test::sourceDir() + QStringLiteral("/tests/data/schema_tables.tsv"));
    QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(f.fileName()));
    QList<Expected> expected;
    QStringList tables;
    // Blank lines and lines starting with # are skipped. Every other line must split into exactly
    // three tab-separated parts: table, column and type.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList parts = line.split(u'\t');
        QCOMPARE(parts.size(), 3);
        expected << Expected{parts[0], parts[1], parts[2]};
        // Tables are kept in the order they first appear, which is then compared with the order of
        // schemaTables().
        if (!tables.contains(parts[0])) tables << parts[0];
    }
    QCOMPARE(tables.size(), 33);

    QStringList codeTables;
    for (const TableDef& t : schemaTables()) codeTables << t.name;
    QCOMPARE(codeTables, tables);  // same tables in creation order

    for (const TableDef& t : schemaTables()) {
        QStringList want, have;
        for (const Expected& e : expected)
            if (e.table == t.name) want << e.column + u' ' + e.type;
        for (const ColumnDef& c : t.columns) have << c.name + u' ' + typeText(c);
        // Whole lists compared, so a failure names the table and shows both.
        if (have != want)
            QFAIL(qPrintable(QStringLiteral("%1:\n  code:    %2\n  written: %3")
                                 .arg(t.name, have.join(QStringLiteral(", ")), want.join(QStringLiteral(", ")))));
    }
}

ARV_TEST_GUILESS_MAIN(TstSchemaTable)
#include "tst_schema_table.moc"
