/*
 * Runs 帐套管理: lists the account sets in a one-column grid, creates a set from the typed name, and
 * deletes the selected set after a question. Each action builds an AccountSetStore from the
 * session's settings and deploy and passes the work to AccountSetService. A failure inside run()
 * makes it return false, and the screen then stops before its own message. After a successful
 * create or delete, the list is reloaded.
 */
#include "maintenance/account_set_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/account_set_store.h"
#include "maintenance/account_set_service.h"
#include "maintenance/work_progress.h"
#include "widgets/list_grid.h"

namespace arv {

namespace {

// The grid's only column, used as its key, its caption and the RowSet column name in reload().
const QString kColumn = QStringLiteral("帐套");

}  // namespace

AccountSetScreen::AccountSetScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("accountSetScreen"));
    setWindowTitle(QStringLiteral("帐套管理"));
    setOpensCentred(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);

    // Two red bold lines: which account set is in use, and a warning.
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    auto* warning = new QLabel(QStringLiteral("请谨慎选择处理！"), this);
    for (QLabel* label : {m_heading, warning}) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
    }

    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("accountSetGrid"));
    m_grid->setColumns({{kColumn, kColumn}});
    m_grid->setMinimumSize(360, 260);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("accountSetNameEdit"));
    const QString hint = QStringLiteral("您必须输入数字或字母的组合名称,否则将会出错!");
    m_name->setToolTip(hint);
    m_name->setPlaceholderText(hint);
    m_create = new QPushButton(QStringLiteral("新建"), this);
    m_delete = new QPushButton(QStringLiteral("删除"), this);
    m_exit = new QPushButton(QStringLiteral("退出"), this);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("新帐套"), this));
    nameRow->addWidget(m_name, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_create);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(warning);
    layout->addWidget(m_grid);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_create, &QPushButton::clicked, this, &AccountSetScreen::create);
    connect(m_delete, &QPushButton::clicked, this, &AccountSetScreen::remove);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
}

void AccountSetScreen::reload()
{
    // The heading is set before run(), so it shows the set in use even when the listing fails.
    m_heading->setText(QStringLiteral("当前使用的帐套：") + session().accountSet);
    run([&] {
        const auto store = AccountSetStore::fromSettings(session().settings, session().deploy);
        RowSet rs;
        rs.columns = QStringList{kColumn};
        for (const QString& name : AccountSetService(session(), *store).list()) rs.rows << QVariantList{name};
        m_grid->setRows(rs);
    });
}

QString AccountSetScreen::currentName() const
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid()) return {};
    // Reads column 0, the only column, of the current row through the model.
    return m_grid->model()->index(index.row(), 0).data().toString();
}

void AccountSetScreen::create()
{
    QString message;
    const bool done = run([&] {
        const auto store = AccountSetStore::fromSettings(session().settings, session().deploy);
        // The progress display lives only while the set is being created.
        WorkProgress progress(this, QStringLiteral("正在建立帐套……"));
        message = AccountSetService(session(), *store).create(m_name->text());
    });
    // On failure the typed name is left in the edit so it can be corrected; it is cleared only
    // after a successful create.
    if (!done) return;
    prompter().inform(this, message);
    reload();
    m_name->clear();
}

void AccountSetScreen::remove()
{
    const QString name = currentName();
    // The number of listed sets goes to the service so it can refuse to delete the last one.
    const int listed = m_grid->model()->rowCount();
    // Declared outside run() so that the same store serves both the check and the drop, across the
    // question in between.
    std::unique_ptr<AccountSetStore> store;
    if (!run([&] {
            store = AccountSetStore::fromSettings(session().settings, session().deploy);
            // The checks run before the question, so the user is never asked to confirm a deletion
            // that would be refused.
            AccountSetService(session(), *store).checkDrop(name, listed);
        }))
        return;
    if (!prompter().ask(this, QStringLiteral("是否删除此帐套？"), QStringLiteral("你确定删除此帐套吗？"), true)) return;
    QString message;
    // drop() repeats the same checks before deleting.
    if (!run([&] { message = AccountSetService(session(), *store).drop(name, listed); })) return;
    prompter().inform(this, message);
    reload();
}

}  // namespace arv
