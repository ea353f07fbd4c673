/*
 * Builds the base-data import window and drives one import. Two name lists choose the source and
 * target account sets, and one check box per ImportService item chooses the tables. The import
 * button runs the check, a confirmation and then the copy. refresh refills both lists, and every
 * store call opens a fresh AccountSetStore from the session settings inside Screen::run. A false
 * result from run ends the action with no question or report.
 */
#include "maintenance/import_screen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/account_set_store.h"
#include "maintenance/import_service.h"
#include "maintenance/work_progress.h"
#include "widgets/input_rules.h"

namespace arv {

ImportScreen::ImportScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("importScreen"));
    setWindowTitle(QStringLiteral("帐套基础数据导入"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setOpensCentred(true);

    m_source = new PickList(this);
    m_source->setObjectName(QStringLiteral("sourceBox"));
    m_target = new PickList(this);
    m_target->setObjectName(QStringLiteral("targetBox"));
    // Both lists get the same minimum width so the two group boxes sit evenly side by side.
    m_source->setMinimumWidth(220);
    m_target->setMinimumWidth(220);
    auto* sourceGroup = new QGroupBox(QStringLiteral("选择源帐套"), this);
    (new QVBoxLayout(sourceGroup))->addWidget(m_source);
    auto* targetGroup = new QGroupBox(QStringLiteral("选择目的帐套"), this);
    (new QVBoxLayout(targetGroup))->addWidget(m_target);

    auto* itemGroup = new QGroupBox(this);
    auto* grid = new QGridLayout(itemGroup);
    const QList<ImportItem>& items = ImportService::items();
    // Box i stands for items().at(i), and importChosen maps checked boxes back to tables by that
    // index. For the grid placement, item 6 (td) lands at row 1 of column 1.
    for (int i = 0; i < items.size(); ++i) {
        auto* box = new QCheckBox(items.at(i).caption, itemGroup);
        box->setObjectName(QStringLiteral("item_") + items.at(i).table);
        m_items << box;
        // Left column the five personnel items, right column the other four.
        grid->addWidget(box, i < 5 ? i : i - 5, i < 5 ? 0 : 1);
    }
    m_import = new QPushButton(QStringLiteral("导入数据"), this);
    m_exit = new QPushButton(QStringLiteral("退  出"), this);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(sourceGroup);
    boxes->addWidget(targetGroup);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_import);
    buttons->addWidget(m_exit);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(itemGroup);
    layout->addLayout(buttons);
    // SetFixedSize pins the window to its layout's size hint, which matches the fixed-size window
    // hint above.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_import, &QPushButton::clicked, this, &ImportScreen::importChosen);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
}

void ImportScreen::refresh()
{
    run([&] {
        const auto store = AccountSetStore::fromSettings(session().settings, session().deploy);
        const QStringList names = store->list();
        // Source and target start on the same entry, so pressing import without changing either is
        // refused by checkChoice as the same set.
        m_source->fill(names, names.isEmpty() ? -1 : 0);
        m_target->fill(names, names.isEmpty() ? -1 : 0);
    });
}

void ImportScreen::importChosen()
{
    // Tables are collected in box order, which is items() order. The copy itself uses items()
    // order in any case.
    QStringList tables;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->isChecked()) tables << ImportService::items().at(i).table;
    const QString source = m_source->currentText(), target = m_target->currentText();
    // The check runs before the question, so a refused choice never asks. importItems checks again
    // on its own.
    if (!run([&] {
            const auto store = AccountSetStore::fromSettings(session().settings, session().deploy);
            ImportService(session(), *store).check(source, target, tables);
        }))
        return;
    if (!prompter().ask(this, QStringLiteral("你确定？"), QStringLiteral("导入数据，目标帐套原数据将丢失！"))) return;
    QString message;
    // A new store is opened because the one from the check lived only inside that lambda.
    if (!run([&] {
            const auto store = AccountSetStore::fromSettings(session().settings, session().deploy);
            WorkProgress progress(this, QStringLiteral("正在导入……"));
            message = ImportService(session(), *store).importItems(source, target, tables, progress.callback());
        }))
        return;
    // The message is the done message, returned only after the copy has committed.
    prompter().inform(this, message);
}

}  // namespace arv
