/*
 * Builds the fixed-size 关于 window: two tabs and a close button. Each tab is a page with the
 * program's picture on the left and, beside it, an enlarged bold heading over wrapped text. The
 * product name, version lines and fields of use are static, so they can be read without opening
 * the window. programVersionText appends programVersion() to its label.
 */
#include "office/about_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/version.h"
#include "office/office_widgets.h"

namespace arv {

namespace {
// The program's icon, or the system's information picture where it has none.
QLabel* picture(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QIcon icon = QApplication::windowIcon();
    // Tried in turn: the application's window icon, then the theme icon, then the style's
    // information icon, so the label always gets a picture.
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("arvimo"));
    if (icon.isNull()) icon = parent->style()->standardIcon(QStyle::SP_MessageBoxInformation);
    label->setPixmap(icon.pixmap(64, 64));
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return label;
}

QWidget* page(const QString& heading, const QString& text, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* title = headingLabel(heading, w);
    QFont big = title->font();
    // The heading is four points larger than the bold font headingLabel gives it.
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    auto* body = new QLabel(text, w);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* column = new QVBoxLayout;
    column->addWidget(title);
    // The body takes the spare height, so the title stays at the top.
    column->addWidget(body, 1);
    auto* layout = new QHBoxLayout(w);
    // The picture is created with the page as its parent, so each tab has its own label.
    layout->addWidget(picture(w));
    layout->addLayout(column, 1);
    return w;
}
}  // namespace

QString AboutScreen::productName() { return QStringLiteral("Tilwen种植业管理系统"); }
QString AboutScreen::versionText() { return QStringLiteral("版本: V64"); }
QString AboutScreen::programVersionText() { return QStringLiteral("程序版本：") + QString::fromLatin1(programVersion()); }
QString AboutScreen::fieldsOfUse()
{
    return QStringLiteral("本系统适用于花卉种植、苗圃育苗、珍稀植物培育、塑料大棚、园林绿化企业、果园和中草药种植基地"
                          "等领域的生产与经营管理。");
}

AboutScreen::AboutScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("aboutScreen"));
    setWindowTitle(QStringLiteral("感谢你的支持！"));
    setOpensCentred(true);
    // Adds a fixed-size hint to the shared office flags, which matches the fixed size set below.
    setWindowFlags(officeWindowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("aboutTabs"));
    // The first tab puts the version line, with the program version in full-width brackets, above
    // the list of managed areas.
    tabs->addTab(page(productName(),
                      versionText() + QStringLiteral("　（") + programVersionText() + QStringLiteral("）") +
                          QStringLiteral("\n\n土地与种植、日常维护提醒、工作记录、生产资料和产品的进销存、"
                                                     "客户与供应商、人事工资、种植成本、资金和固定资产的管理。"),
                      tabs),
                 QStringLiteral("产品信息"));
    tabs->addTab(page(QStringLiteral("适用领域"), fieldsOfUse(), tabs), QStringLiteral("适用领域"));
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    // A fixed 440 by 260: the window cannot be resized, and the texts wrap within it.
    setFixedSize(440, 260);

    // Closing is the window's only action.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

}  // namespace arv
