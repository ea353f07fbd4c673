#include "production/land_overview_board.h"

namespace arv {

std::optional<BoardPosition> boardPosition(int k)
{
    if (k < 1 || k > kBoardButtons) return std::nullopt;
    const int i = k - 1;
    return BoardPosition{i / kBoardPerPage + 1, (i % kBoardPerPage) / kBoardColumns + 1, i % kBoardColumns + 1};
}

QString boardPageCaption(int page)
{
    static const QString digits = QStringLiteral("一二三四五六七八九十");
    if (page < 1 || page > 19) return {};
    const QString number = page <= 10 ? QString(digits.at(page - 1)) : QStringLiteral("十") + digits.at(page - 11);
    return QStringLiteral("第") + number + QStringLiteral("页");
}

}  // namespace arv
