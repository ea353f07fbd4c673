/*
 * Builds a name-list window from a NameList description and connects its add and delete buttons to
 * a NameListService. The constructor lays out one panel, or two side by side when the description
 * has a list beside it. buildPanel appends each panel to m_panels, and the button handlers capture
 * that panel's index. Every service call goes through run(), and each successful add or delete
 * reloads that panel's grid from its service.
 */
#include "widgets/name_list_screen.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/list_grid.h"

namespace arv {

NameListScreen::NameListScreen(ScreenContext& context, const NameList& list, QWidget* parent)
    : Screen(context, parent), m_list(list)
{
    setObjectName(list.objectName);
    setWindowTitle(list.caption);
    // The window keeps only a title bar, system menu and close button, and is fixed in size on
    // Windows; the description can add staying on top and a minimize button.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    if (list.onTop) flags |= Qt::WindowStaysOnTopHint;
    if (list.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);

    auto* layout = new QVBoxLayout(this);
    if (!list.heading.isEmpty()) layout->addWidget(buildHeading(), 0, Qt::AlignHCenter);
    if (!list.beside) {
        // Without a group title the controls sit directly on the window.
        QWidget* box = list.group.isEmpty() ? static_cast<QWidget*>(this) : new QGroupBox(list.group, this);
        QLayout* boxLayout = buildPanel(list, box, true);
        // The window already holds the outer layout, so the panel's layout is nested in it rather
        // than set on the window.
        if (box == this) {
            layout->addLayout(boxLayout);
        } else {
            box->setLayout(boxLayout);
            layout->addWidget(box);
        }
    } else {
        auto* groups = new QHBoxLayout;
        // Side by side, each list gets a group box without an exit button, and a single exit
        // button sits under both.
        for (const NameList* each : {&list, list.beside}) {
            auto* box = new QGroupBox(each->group, this);
            box->setLayout(buildPanel(*each, box, false));
            groups->addWidget(box);
        }
        layout->addLayout(groups);
        auto* exitButton = new QPushButton(list.exitCaption, this);
        layout->addWidget(exitButton, 0, Qt::AlignHCenter);
        connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLayout* NameListScreen::buildPanel(const NameList& list, QWidget* box, bool withExit)
{
    // The index is taken before the append, so it matches the slot p lands in and the button
    // lambdas below reach the right panel.
    const int panel = int(m_panels.size());
    Panel p;
    p.list = &list;
    p.grid = new ListGrid(box);
    p.grid->setObjectName(QStringLiteral("grid"));
    // Both the field and the title of the single column are the description's column name.
    p.grid->setColumns({{list.column, list.column}});
    p.grid->setFixedSize(list.gridWidth, list.gridHeight);
    auto* label = new QLabel(list.inputLabel, box);
    p.name = new QLineEdit(box);
    p.name->setObjectName(QStringLiteral("nameEdit"));
    auto* addButton = new QPushButton(list.addCaption, box);
    auto* deleteButton = new QPushButton(QStringLiteral("删除"), box);
    for (QWidget* w : std::initializer_list<QWidget*>{p.grid, label, p.name, addButton, deleteButton})
        w->setToolTip(list.hint);
    m_panels.append(p);

    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(label);
    inputRow->addWidget(p.name, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    if (withExit) {
        auto* exitButton = new QPushButton(list.exitCaption, box);
        buttons->addWidget(exitButton);
        connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    }
    auto* boxLayout = new QVBoxLayout;
    boxLayout->addWidget(p.grid);
    boxLayout->addLayout(inputRow);
    boxLayout->addLayout(buttons);

    connect(addButton, &QPushButton::clicked, this, [this, panel] { add(panel); });
    connect(deleteButton, &QPushButton::clicked, this, [this, panel] { remove(panel); });
    return boxLayout;
}

QWidget* NameListScreen::buildHeading()
{
    auto* heading = new QLabel(m_list.heading, this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setToolTip(m_list.headingHint);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    heading->setPalette(palette);
    return heading;
}

void NameListScreen::refresh()
{
    for (int panel = 0; panel < m_panels.size(); ++panel) reload(panel);
}

void NameListScreen::reload(int panel) { m_panels[panel].grid->setRows(service(panel).list()); }

void NameListScreen::add(int panel)
{
    const Panel& p = m_panels[panel];
    const QString name = p.name->text();
    // After a failed add the typed name stays in the input. With showListAfterDuplicate set and a
    // non-blank name, the list is reloaded so the user sees the entries already there.
    if (!run([&] { service(panel).add(name); })) {
        if (p.list->showListAfterDuplicate && !name.trimmed().isEmpty()) run([&] { reload(panel); });
        return;
    }
    // Only a successful add clears the input.
    p.name->clear();
    run([&] { reload(panel); });
}

void NameListScreen::remove(int panel)
{
    // The row the user chose; without one the service refuses with the list's message.
    const qint64 key = m_panels[panel].grid->currentKey();
    // A failed delete leaves the grid as it was. After a success, setRows keeps the chosen row
    // only while its key is still listed, so the removed row leaves no choice behind.
    if (!run([&] { service(panel).remove(key); })) return;
    run([&] { reload(panel); });
}

}  // namespace arv
