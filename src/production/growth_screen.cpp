/*
 * Drives the 规格或产量变化记录 window: a sortable grid of survey rows with the chosen row's photo beside
 * it, and inputs below for recording a new survey. Picking a land or single-plant number refills
 * the product list and narrows the grid to that number; picking a product narrows it to both.
 * Selecting a grid row loads that row's stored photo and its time from GrowthService, whereas
 * choosing a file shows the file's picture with no time. Every service call goes through run, and
 * record and a successful delete reload every row.
 */
#include "production/growth_screen.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/db.h"
#include "data/errors.h"
#include "production/growth_service.h"
#include "widgets/input_rules.h"
#include "widgets/list_grid.h"
#include "widgets/named.h"

namespace arv {

// The photo of a row, scaled proportionally and centred on a dark gradient.
class PhotoPanel : public QWidget {
public:
    // The panel has a fixed 300×240 size, which paintEvent scales the picture into.
    explicit PhotoPanel(QWidget* parent) : QWidget(parent) { setFixedSize(300, 240); }
    void setPicture(const QPixmap& picture)
    {
        m_picture = picture;
        update();
    }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    // Example: a 600×300 picture keeps its ratio as 300×150 and is drawn at (0, 45), leaving
    // gradient bands above and below; with no picture only the gradient shows.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(70, 70, 80));
        g.setColorAt(1, QColor(10, 10, 20));
        p.fillRect(rect(), g);
        if (m_picture.isNull()) return;
        const QPixmap scaled = m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
    }

private:
    QPixmap m_picture;
};

GrowthScreen::GrowthScreen(ScreenContext& context, QWidget* parent) : Screen(context, parent)
{
    setObjectName(QStringLiteral("growthScreen"));
    setWindowTitle(QStringLiteral("规格或产量变化记录     （当有规格或产量变化时请及时登记！产品入库时依据此页信息入库，"
                                  "与原始种植信息无关！）"));
    useFixedWindowStyle();

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("按土地记录或按单株记录"));

    auto* heading = new QLabel(QStringLiteral("删除已经过期信息，输入新的产品信息！（当输入调查的新数据时请及时删除原始种植信息！！！）"), page);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    heading->setPalette(palette);

    m_grid = new ListGrid(page);
    m_grid->setObjectName(QStringLiteral("actualGrid"));
    m_grid->setSortable(true);
    m_grid->setToolTip(QStringLiteral("点击标题排序！"));
    // Right alignment for the two numeric columns, 土地面积 and 数量.
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    m_grid->setColumns({{QStringLiteral("土地编号"), QStringLiteral("土地/单株编号")},
                        {QStringLiteral("土地面积"), QStringLiteral("土地面积"), right},
                        {QStringLiteral("所属单位"), QStringLiteral("所属单位")},
                        {QStringLiteral("类型"), QStringLiteral("类型")},
                        {QStringLiteral("名称"), QStringLiteral("名称")},
                        {QStringLiteral("规格"), QStringLiteral("规格")},
                        {QStringLiteral("数量"), QStringLiteral("数量"), right},
                        {QStringLiteral("单位"), QStringLiteral("单位")},
                        {QStringLiteral("调查时间"), QStringLiteral("调查时间")},
                        {QStringLiteral("种植时间"), QStringLiteral("种植时间")},
                        {QStringLiteral("采收时间"), QStringLiteral("采收时间")},
                        {QStringLiteral("备注"), QStringLiteral("备注")}});
    m_grid->setMinimumSize(640, 300);

    auto* photoBox = new QVBoxLayout;
    auto* photoTitle = new QLabel(QStringLiteral("产品照片"), page);
    m_photo = new PhotoPanel(page);
    m_photo->setObjectName(QStringLiteral("photoPanel"));
    m_photoTime = new QLabel(page);
    m_photoTime->setObjectName(QStringLiteral("photoTime"));
    photoBox->addWidget(photoTitle);
    photoBox->addWidget(m_photo);
    photoBox->addWidget(m_photoTime);
    photoBox->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(photoBox);

    m_number = new PickList(page);
    m_number->setObjectName(QStringLiteral("numberList"));
    m_number->setToolTip(QStringLiteral("按单株调查时土地编号即为单株编号！"));
    m_number->setMinimumWidth(110);
    m_product = new PickList(page);
    m_product->setObjectName(QStringLiteral("productList"));
    m_product->setMinimumWidth(130);
    m_spec = new QLineEdit(page);
    m_spec->setObjectName(QStringLiteral("specEdit"));
    // A yield may have decimals (2.5 公斤): the point is taken, not dropped.
    m_quantity = new KeyFilteredEdit(KeyRule::Number, page);
    m_quantity->setObjectName(QStringLiteral("quantityEdit"));
    m_unit = new QLineEdit(page);
    m_unit->setObjectName(QStringLiteral("unitEdit"));
    m_photoPath = new QLineEdit(page);
    m_photoPath->setObjectName(QStringLiteral("photoPathEdit"));
    m_photoPath->setToolTip(QStringLiteral("请选择小文件照片！"));
    auto* browse = new QPushButton(QStringLiteral("..."), page);
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setToolTip(QStringLiteral("请选择小文件照片！"));
    browse->setFixedWidth(30);

    auto* inputs = new QGridLayout;
    const QList<QPair<QString, QWidget*>> fields = {{QStringLiteral("土地/单株编号"), m_number},
                                                    {QStringLiteral("产品"), m_product},
                                                    {QStringLiteral("规格"), m_spec},
                                                    {QStringLiteral("数量"), m_quantity},
                                                    {QStringLiteral("单位"), m_unit}};
    // Labels go in row 0 and inputs in row 1, columns 0 to 4; the photo path takes column 5, which
    // alone stretches.
    for (int i = 0; i < fields.size(); ++i) {
        inputs->addWidget(new QLabel(fields[i].first, page), 0, i);
        inputs->addWidget(fields[i].second, 1, i);
    }
    inputs->addWidget(new QLabel(QStringLiteral("选择照片"), page), 0, 5);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_photoPath);
    pathRow->addWidget(browse);
    inputs->addLayout(pathRow, 1, 5);
    inputs->setColumnStretch(5, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* recordButton = rowButton(buttons, page, QStringLiteral("记录"), "recordButton");
    QPushButton* deleteButton = rowButton(buttons, page, QStringLiteral("删除记录"), "deleteButton");
    QPushButton* allButton = rowButton(buttons, page, QStringLiteral("查看全部"), "allButton");
    QPushButton* exitButton = rowButton(buttons, page, QStringLiteral("退       出"), "exitButton");

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(heading);
    pageLayout->addLayout(top);
    pageLayout->addLayout(inputs);
    pageLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A number picked from the list and one typed and entered are handled alike.
    connect(m_number, &PickList::picked, this, &GrowthScreen::numberChosen);
    connect(m_number, &PickList::entered, this, &GrowthScreen::numberChosen);
    connect(m_product, &PickList::picked, this, &GrowthScreen::productChosen);
    connect(m_grid, &ListGrid::currentRowChanged, this, &GrowthScreen::rowChosen);
    connect(browse, &QPushButton::clicked, this, &GrowthScreen::choosePhoto);
    connect(recordButton, &QPushButton::clicked, this, &GrowthScreen::record);
    connect(deleteButton, &QPushButton::clicked, this, &GrowthScreen::remove);
    // Empty number and product show every row.
    connect(allButton, &QPushButton::clicked, this, [this] { run([this] { showRows({}, {}); }); });
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void GrowthScreen::refresh()
{
    run([this] {
        GrowthService svc(session());
        // Index 0 makes the first number current; for products an empty list gets -1, so nothing
        // is chosen.
        m_number->fill(svc.landNumbers(), 0);
        // The first number's products are ready to pick; the list shows every actual row.
        const QStringList products = svc.products(m_number->currentText());
        m_product->fill(products, products.isEmpty() ? -1 : 0);
        showRows({}, {});
    });
}

void GrowthScreen::showRows(const QString& number, const QString& product)
{
    // Empty filter strings mean no filter; a number alone limits the rows to that number.
    m_grid->setList(GrowthService(session()).surveys(number, product));
    // The photo is the chosen row's, if it is still listed.
    if (!m_grid->hasChosenRow()) rowChosen(-1);
}

void GrowthScreen::numberChosen()
{
    run([this] {
        GrowthService svc(session());
        const QString number = m_number->currentText();
        const QStringList products = svc.products(number);
        m_product->fill(products, products.isEmpty() ? -1 : 0);
        if (!products.isEmpty()) {
            // For a single plant the quantity box is set to 1 and made read-only; for land it is
            // emptied and made editable. When the number has no products the box is left as it
            // was.
            const bool plant = svc.isSinglePlant(number);
            m_quantity->setText(plant ? QStringLiteral("1") : QString());
            m_quantity->setReadOnly(plant);
        }
        showRows(number, {});
    });
}

void GrowthScreen::productChosen()
{
    // Filters on both the current number and the chosen product.
    run([this] { showRows(m_number->currentText(), m_product->currentText()); });
}

void GrowthScreen::choosePhoto()
{
    // When m_chooseFile is set its result replaces the file dialog; an empty path means nothing
    // was chosen.
    const QString path = m_chooseFile ? m_chooseFile()
                                      : QFileDialog::getOpenFileName(this, QStringLiteral("选择产品照片！"), {},
                                                                     QStringLiteral("JPEG 图像文件 (*.jpg *.jpeg);;"
                                                                                    "PNG 图像文件 (*.png)"));
    if (path.isEmpty()) return;
    // The path is set before loading, so it stays in the box even if the file is refused as not an
    // image.
    m_photoPath->setText(path);
    run([&] {
        QPixmap picture;
        if (!picture.loadFromData(GrowthService::readPhoto(path))) throw Refused(GrowthService::notAnImageMessage());
        m_photo->setPicture(picture);
        // A picture from a file has no stored time, so the time label is emptied.
        m_photoTime->clear();
    });
}

void GrowthScreen::rowChosen(int row)
{
    // Example: row 3 with key 17 loads photo 17; row -1 or a key below 0 skips the service and
    // clears the panel.
    const qint64 key = row < 0 ? -1 : m_grid->rowModel()->key(row);
    SurveyPhoto photo;
    if (key >= 0) run([&] { photo = GrowthService(session()).photo(key); });
    QPixmap picture;
    if (!photo.data.isEmpty()) picture.loadFromData(photo.data);
    m_photo->setPicture(picture);
    // The time is shown only when the stored data decoded into a picture.
    m_photoTime->setText(picture.isNull() ? QString() : QStringLiteral("照片拍摄时间为：") + photo.takenAt);
}

void GrowthScreen::record()
{
    const SurveyInput in{m_number->currentText(), m_product->currentText(), m_spec->text(), m_quantity->text(),
                         m_unit->text(), m_photoPath->text()};
    // A refused survey keeps its inputs, so the user can correct them.
    if (run([&] { GrowthService(session()).record(in); })) {
        m_spec->clear();
        // A locked quantity belongs to a single plant and keeps its 1 for the next record.
        if (!m_quantity->isReadOnly()) m_quantity->clear();
        m_unit->clear();
        m_photoPath->clear();
    }
    // The reload runs whether or not the record was accepted.
    run([this] { showRows({}, {}); });
}

void GrowthScreen::remove()
{
    // The question comes before the row check, so with no row chosen the user confirms first and
    // then gets noRowMessage.
    if (!prompter().ask(this, QStringLiteral("确定删除信息吗？"), QStringLiteral("请谨慎操作！"))) return;
    const qint64 key = m_grid->currentKey();
    if (key < 0) {
        prompter().inform(this, GrowthService::noRowMessage());
        return;
    }
    // The list reloads only after a successful delete.
    if (run([&] { GrowthService(session()).remove(key); })) run([this] { showRows({}, {}); });
}

}  // namespace arv
