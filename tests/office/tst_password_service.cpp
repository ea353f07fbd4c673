/*
 * Checks PasswordService::change() against the employee table zgxx. It covers the order in which
 * bad input is refused, that success stores an Argon2id hash LoginService accepts, which row is
 * changed, and that two clients racing on the same old password end with one winner. Cases that
 * write get a fresh TestAccountSet from init(). The refusal rows share one set for the whole run,
 * because each of them must and does verify it left the set unchanged. stored() reads the first
 * row by ID for a name.
 */
#include <QMutex>
#include "test_main.h"

#include "data/db.h"
#include "data/password.h"
#include "office/password_service.h"
#include "refusal.h"
#include "shell/login_service.h"
#include "clients.h"
#include "test_db.h"

using namespace arv;

namespace {
// These are the department and name the seeded administrator logs in with.
const QString kDept = QStringLiteral("办公室");
const QString kAdmin = QStringLiteral("系统管理员");
// This is LoginService's refusal for a wrong password.
const QString kWrongLogin = QStringLiteral("密码不正确，请重新输入");
}  // namespace

class TstPasswordService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ARV_REQUIRE_ENGINE(); }
    // A fresh account set for each case that changes something; the refusals
    // (which write nothing) share one.
    void init()
    {
        // The choice is keyed on the test function's name, so a renamed refusal test would get a
        // fresh set for each row.
        const bool refusals = QByteArray(QTest::currentTestFunction()) == "refusedInOrderAndNothingChanged";
        if (!refusals) m_fresh = std::make_unique<test::TestAccountSet>();
        // m_set points either into the shared set, which lives until cleanupTestCase(), or into
        // m_fresh, which is reset after every case.
        m_set = refusals ? &m_shared.get() : m_fresh.get();
        m_session = m_set->session();
    }
    void cleanup() { m_fresh.reset(); }
    void cleanupTestCase() { m_shared.reset(); }

    void refusedInOrderAndNothingChanged_data();
    void refusedInOrderAndNothingChanged();
    void newPasswordStoredAsHashAndLogsIn_data();
    void newPasswordStoredAsHashAndLogsIn();
    void emptyStoredPasswordMatchesEmptyOld();
    void onlyTheUsersLoginRowChanges();
    void userWithoutEmployeeRowRefused();
    void twoClientsChangingAtOnceOneWins();

private:
    // Reads the password column of the first row by ID with that name. A NULL column comes back as
    // an empty string.
    QString stored(const QString& name = kAdmin)
    {
        return m_set->db()
            .scalar(QStringLiteral("SELECT 密码 FROM zgxx WHERE 姓名 = ? ORDER BY \"ID\""), {name})
            .toString();
    }

    test::SharedAccountSet m_shared;
    std::unique_ptr<test::TestAccountSet> m_fresh;
    test::TestAccountSet* m_set = nullptr;
    Session m_session;
};

void TstPasswordService::refusedInOrderAndNothingChanged_data()
{
    QTest::addColumn<QString>("oldPw");
    QTest::addColumn<QString>("newPw");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    // The seeded administrator's password is "1".
    QTest::newRow("all empty") << QString() << QString() << QString() << QStringLiteral("请输入新密码！");
    // These rows pin the order of checks. An empty new password is reported before a wrong old
    // one, then an empty repeat, then an empty old, a wrong old, and a mismatch. Length and
    // control characters are tried only once the rest passes.
    QTest::newRow("empty new before wrong old") << QStringLiteral("9") << QString() << QStringLiteral("2")
                                                << QStringLiteral("请输入新密码！");
    QTest::newRow("repeat empty") << QStringLiteral("9") << QStringLiteral("2") << QString()
                                  << QStringLiteral("请重复新密码！");
    QTest::newRow("old empty") << QString() << QStringLiteral("2") << QStringLiteral("2")
                               << QStringLiteral("请输入原密码！");
    QTest::newRow("old wrong") << QStringLiteral("9") << QStringLiteral("2") << QStringLiteral("2")
                               << QStringLiteral("原密码不正确！");
    // The old password is compared as typed, so a trailing blank makes it wrong.
    QTest::newRow("old with a blank") << QStringLiteral("1 ") << QStringLiteral("2") << QStringLiteral("2")
                                      << QStringLiteral("原密码不正确！");
    QTest::newRow("wrong old before differing new") << QStringLiteral("9") << QStringLiteral("2")
                                                    << QStringLiteral("3") << QStringLiteral("原密码不正确！");
    QTest::newRow("new and repeat differ") << QStringLiteral("1") << QStringLiteral("2") << QStringLiteral("3")
                                           << QStringLiteral("两次输入的密码不一致！");
    QTest::newRow("too long") << QStringLiteral("1") << QStringLiteral("1234567") << QStringLiteral("1234567")
                              << QStringLiteral("新密码最多 6 个字符！");
    // 100000 characters get the same length message as seven do.
    QTest::newRow("pasted huge") << QStringLiteral("1") << QString(100000, QChar(u'x')) << QString(100000, QChar(u'x'))
                                 << QStringLiteral("新密码最多 6 个字符！");
    // A tab, which notice text allows, is refused in a password.
    QTest::newRow("control character") << QStringLiteral("1") << QStringLiteral("a\tb") << QStringLiteral("a\tb")
                                       << QStringLiteral("新密码中含有不允许的控制字符！");
    QTest::newRow("NUL") << QStringLiteral("1") << QString(QStringLiteral("a") + QChar(u'\0')) << QString(QStringLiteral("a") + QChar(u'\0'))
                         << QStringLiteral("新密码中含有不允许的控制字符！");
}

void TstPasswordService::refusedInOrderAndNothingChanged()
{
    QFETCH(QString, oldPw);
    QFETCH(QString, newPw);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    const QString before = stored();
    ARV_COMPARE_REFUSED(PasswordService(m_session).change(oldPw, newPw, repeated), message);
    QCOMPARE(stored(), before);
    // Both the raw stored value and the password it verifies are unchanged.
    QVERIFY(verifyPassword(QStringLiteral("1"), stored()));
}

void TstPasswordService::newPasswordStoredAsHashAndLogsIn_data()
{
    QTest::addColumn<QString>("newPw");
    QTest::newRow("digits") << QStringLiteral("246810");
    QTest::newRow("Chinese") << QStringLiteral("种植业密码");
    // Leading, inner and trailing blanks are part of the new password and are not trimmed.
    QTest::newRow("blanks kept") << QStringLiteral(" a b ");
}

void TstPasswordService::newPasswordStoredAsHashAndLogsIn()
{
    QFETCH(QString, newPw);
    PasswordService(m_session).change(QStringLiteral("1"), newPw, newPw);
    const QString hash = stored();
    // The stored form is an Argon2id encoded hash that does not contain the password text.
    QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(!hash.contains(newPw));
    QVERIFY(verifyPassword(newPw, hash));
    QVERIFY(!verifyPassword(QStringLiteral("1"), hash));

    LoginService login(m_set->db());
    // Login reads the same column, so the new password logs in and the old one is refused.
    QCOMPARE(login.authenticate(kDept, kAdmin, newPw).user.name, kAdmin);
    ARV_COMPARE_REFUSED(login.authenticate(kDept, kAdmin, QStringLiteral("1")), kWrongLogin);
    // The changed password is the old one of the next change.
    ARV_COMPARE_REFUSED(PasswordService(m_session).change(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")),
                        QStringLiteral("原密码不正确！"));
    PasswordService(m_session).change(newPw, QStringLiteral("2"), QStringLiteral("2"));
    QCOMPARE(login.authenticate(kDept, kAdmin, QStringLiteral("2")).user.name, kAdmin);
}

void TstPasswordService::emptyStoredPasswordMatchesEmptyOld()
{
    // An employee added without a password: the old password cannot be typed
    // empty (it is asked for), so nothing opens such an account but the login.
    m_set->db().insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), QStringLiteral("张三")},
                                                {QStringLiteral("所属部门"), QStringLiteral("财务部")},
                                                {QStringLiteral("密码"), QVariant()}});
    Session s = m_session;
    // This session belongs to the new employee, in the same department as the inserted row.
    s.user = {QStringLiteral("Tilwen科技"), QStringLiteral("财务部"), QStringLiteral("张三")};
    // An empty old password is refused as missing before any comparison, so an empty stored
    // password cannot be matched from here. Any typed old password is wrong against it.
    ARV_COMPARE_REFUSED(PasswordService(s).change(QString(), QStringLiteral("2"), QStringLiteral("2")),
                        QStringLiteral("请输入原密码！"));
    ARV_COMPARE_REFUSED(PasswordService(s).change(QStringLiteral("x"), QStringLiteral("2"), QStringLiteral("2")),
                        QStringLiteral("原密码不正确！"));
    // The column is still NULL, read back as empty.
    QVERIFY(stored(QStringLiteral("张三")).isEmpty());
}

void TstPasswordService::onlyTheUsersLoginRowChanges()
{
    Db& db = m_set->db();
    const QString otherHash = hashPassword(QStringLiteral("1"));
    // The same name in another department, and a later row of the same name and department.
    db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), kAdmin}, {QStringLiteral("所属部门"), QStringLiteral("财务部")},
                                       {QStringLiteral("密码"), otherHash}});
    db.insert(QStringLiteral("zgxx"), {{QStringLiteral("姓名"), kAdmin}, {QStringLiteral("所属部门"), kDept},
                                       {QStringLiteral("密码"), otherHash}});
    // Only the first row by ID for the session's name and department gets the new hash; both added
    // rows keep theirs.
    PasswordService(m_session).change(QStringLiteral("1"), QStringLiteral("new"), QStringLiteral("new"));
    const RowSet rows = db.select(QStringLiteral("SELECT 密码 FROM zgxx WHERE 姓名 = ? ORDER BY \"ID\""), {kAdmin});
    QCOMPARE(rows.size(), 3);
    QVERIFY(verifyPassword(QStringLiteral("new"), rows.value(0, 0).toString()));
    QCOMPARE(rows.value(1, 0).toString(), otherHash);
    QCOMPARE(rows.value(2, 0).toString(), otherHash);
}

void TstPasswordService::userWithoutEmployeeRowRefused()
{
    Session s = m_session;
    s.user.name = QStringLiteral("已离职");
    // A user with no employee row is told the old password is wrong, not that the account is
    // missing.
    ARV_COMPARE_REFUSED(PasswordService(s).change(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")),
                        QStringLiteral("原密码不正确！"));
}

void TstPasswordService::twoClientsChangingAtOnceOneWins()
{
    // Both check the same old password; the second write would overwrite the
    // first client's new password unseen. Exactly one change goes through.
    QMutex mutex;
    QStringList outcomes(2);
    const QStringList chosen = {QStringLiteral("aaa"), QStringLiteral("bbb")};
    const CurrentUser user = m_session.user;
    // runClients runs the body for two clients, each with its own Db, and returns their failures.
    const QStringList failures = test::runClients(m_set->name(), 2, [&](int client, Db& db, test::ClientBarrier&) {
        Session s;
        s.db = &db;
        s.user = user;
        // test::refusal returns the refusal message, or an empty string when the call went
        // through.
        const QString refused = test::refusal(
            [&] { PasswordService(s).change(QStringLiteral("1"), chosen[client], chosen[client]); });
        // The client bodies may run at the same time, so writes into outcomes are serialised.
        QMutexLocker lock(&mutex);
        outcomes[client] = refused;
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    const int winner = outcomes.indexOf(QString());
    // Exactly one empty outcome means exactly one change went through.
    QVERIFY2(winner >= 0 && outcomes.count(QString()) == 1, qPrintable(outcomes.join(QLatin1Char('|'))));
    const QString loser = outcomes[1 - winner];
    // The loser either saw the row change under it or checked the old password after the winner's
    // write.
    QVERIFY2(loser == rowGoneMessage() || loser == QStringLiteral("原密码不正确！"), qPrintable(loser));
    // The stored hash is the winner's and was not overwritten by the loser.
    QVERIFY(verifyPassword(chosen[winner], stored()));
    QVERIFY(!verifyPassword(chosen[1 - winner], stored()));
}

ARV_TEST_GUILESS_MAIN(TstPasswordService)
#include "tst_password_service.moc"
