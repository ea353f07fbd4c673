/*
 * Builds the 临工信息 window around one ListGrid and hands every action to TempWorkerService, which is
 * created fresh per call on the current session. Add reads the four entry boxes, search reads the
 * two search boxes, and delete uses the grid's current key, which is the worker's 编号 because the
 * service's list query keys on it. Each service call runs inside run, and its result decides the
 * follow-up: a real add clears the inputs and reloads all rows, while a duplicate narrows the list
 * to that name.
 */
#include "personnel/temp_worker_screen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/paged_list.h"
#include "personnel/temp_worker_service.h"
#include "widgets/fitted_window.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"

namespace arv {

TempWorkerScreen::TempWorkerScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("tempWorkerScreen"));
    setWindowTitle(QStringLiteral("临工信息"));
    setOpensCentred(true);
    // The window has a fixed size, stays above other windows and offers minimise and close but no
    // maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    m_grid = new ListGrid;
    m_grid->setObjectName(QStringLiteral("grid"));
    // The first string of each pair is a field name of TempWorkerService's list query; here each
    // heading is the same as that name.
    m_grid->setColumns({{QStringLiteral("编号"), QStringLiteral("编号")},
                        {QStringLiteral("姓名"), QStringLiteral("姓名")},
                        {QStringLiteral("性别"), QStringLiteral("性别")},
                        {QStringLiteral("年龄"), QStringLiteral("年龄")},
                        {QStringLiteral("身份证"), QStringLiteral("身份证")}});
    m_grid->setSortable(true);
    m_grid->setPrompter(&prompter());

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("name"));
    m_sex = new QLineEdit;
    m_sex->setObjectName(QStringLiteral("sex"));
    // Only typing is filtered here; add() still refuses an age outside 0–99 and a 身份证 with any
    // character other than a digit or X.
    m_age = new KeyFilteredEdit(KeyRule::Digits);
    m_age->setObjectName(QStringLiteral("age"));
    m_idCard = new KeyFilteredEdit(KeyRule::IdCard);
    m_idCard->setObjectName(QStringLiteral("idCard"));
    auto* add = new QPushButton(QStringLiteral("新增"));
    add->setObjectName(QStringLiteral("add"));
    auto* remove = new QPushButton(QStringLiteral("删除"));
    remove->setObjectName(QStringLiteral("delete"));

    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("姓名")), 0, 0);
    entry->addWidget(m_name, 0, 1);
    entry->addWidget(new QLabel(QStringLiteral("性别")), 0, 2);
    entry->addWidget(m_sex, 0, 3);
    entry->addWidget(new QLabel(QStringLiteral("年龄")), 1, 0);
    entry->addWidget(m_age, 1, 1);
    entry->addWidget(new QLabel(QStringLiteral("身份证")), 1, 2);
    entry->addWidget(m_idCard, 1, 3);
    auto* entryButtons = new QVBoxLayout;
    entryButtons->addWidget(add);
    entryButtons->addWidget(remove);
    auto* entryRow = new QHBoxLayout;
    entryRow->addLayout(entry, 1);
    entryRow->addLayout(entryButtons);

    m_searchName = new QLineEdit;
    m_searchName->setObjectName(QStringLiteral("searchName"));
    m_searchName->setMaxLength(10);
    m_searchNumber = new QLineEdit;
    m_searchNumber->setObjectName(QStringLiteral("searchNumber"));
    auto* find = new QPushButton(QStringLiteral("查询"));
    find->setObjectName(QStringLiteral("search"));
    auto* searchBox = new QGroupBox(QStringLiteral("查询"));
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->addWidget(new QLabel(QStringLiteral("姓名")));
    searchRow->addWidget(m_searchName);
    searchRow->addWidget(new QLabel(QStringLiteral("编号")));
    searchRow->addWidget(m_searchNumber);
    searchRow->addWidget(find);

    auto* quit = new QPushButton(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("quit"));
    QFont quitFont = quit->font();
    quitFont.setBold(true);
    quitFont.setPointSize(quitFont.pointSize() + 6);
    quit->setFont(quitFont);
    quit->setMinimumHeight(48);

    auto* lower = new QHBoxLayout;
    auto* inputs = new QVBoxLayout;
    inputs->addLayout(entryRow);
    inputs->addWidget(searchBox);
    lower->addLayout(inputs, 1);
    lower->addWidget(quit);

    auto* group = new QGroupBox(QStringLiteral("临工人员信息"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid, 1);
    groupLayout->addLayout(lower);
    auto* all = new QVBoxLayout;
    all->addWidget(group);
    setFittedFixedSize(this, all, QSize(620, 520));

    connect(add, &QPushButton::clicked, this, &TempWorkerScreen::add);
    connect(remove, &QPushButton::clicked, this, &TempWorkerScreen::removeCurrent);
    connect(find, &QPushButton::clicked, this, &TempWorkerScreen::search);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

void TempWorkerScreen::showList(std::shared_ptr<PagedList> list) { m_grid->setList(std::move(list)); }

void TempWorkerScreen::refresh()
{
    // A Refused from the service's right check is raised inside run, so showList is not reached
    // and the list stays as it was.
    run([this] { showList(TempWorkerService(session()).allPages()); });
}

void TempWorkerScreen::add()
{
    const TempWorkerInput in{m_name->text(), m_sex->text(), m_age->text(), m_idCard->text()};
    AddWorkerResult result = AddWorkerResult::Ignored;
    // result is read only when run succeeds; a refused age or 身份证 returns here with every input
    // left as typed.
    if (!run([&] { result = TempWorkerService(session()).add(in); })) return;
    TempWorkerService svc(session());
    switch (result) {
    case AddWorkerResult::Ignored:
        return;
    // The list is narrowed to rows with the typed name (the service trims it), so the existing
    // worker of that name is what shows.
    case AddWorkerResult::Duplicate:
        prompter().inform(this, TempWorkerService::duplicateMessage());
        run([&] { showList(svc.searchPages(in.name, {})); });
        return;
    // Inputs are cleared only on a real insert, and the list goes back to every worker so the new
    // row, with its engine-given 编号, appears.
    case AddWorkerResult::Added:
        m_name->clear();
        m_sex->clear();
        m_age->clear();
        m_idCard->clear();
        run([&] { showList(svc.allPages()); });
        return;
    }
}

void TempWorkerScreen::removeCurrent()
{
    if (m_grid->rowModel()->rowCount() == 0) return;  // an empty list: nothing happens
    // Because the empty case returns first, noRowMessage can only come up when the list has rows.
    if (!requireRow(m_grid, TempWorkerService::noRowMessage())) return;
    const qint64 number = m_grid->currentKey();
    if (number < 0) return;
    // The question is asked only once a row with a valid key is known; declining leaves everything
    // unchanged.
    if (!prompter().ask(this, TempWorkerService::deleteTitle(), TempWorkerService::deleteQuestion())) return;
    // Delete and reload share one service object and one run, so a failed delete also skips the
    // reload.
    run([&] {
        TempWorkerService svc(session());
        svc.remove(number);
        showList(svc.allPages());
    });
}

void TempWorkerScreen::search()
{
    const QString name = m_searchName->text();
    const QString number = m_searchNumber->text();
    // Both boxes are cleared before searching, so even a refused search, such as 编号 "12a", leaves
    // them empty.
    m_searchName->clear();
    m_searchNumber->clear();
    // A refused search leaves the list empty.
    if (!run([&] { showList(TempWorkerService(session()).searchPages(name, number)); })) m_grid->clearRows();
}

}  // namespace arv
