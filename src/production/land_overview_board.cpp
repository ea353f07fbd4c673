#include "production/land_overview_board.h"

#include <algorithm>

namespace arv {

std::optional<BoardPosition> boardPosition(int k)
{
    if (k < 1 || k > kBoardButtons) return std::nullopt;
    const int i = k - 1;
    return BoardPosition{i / kBoardPerPage + 1, (i % kBoardPerPage) / kBoardColumns + 1, i % kBoardColumns + 1};
}

QSize boardButtonSize(const QSize& available)
{
    // What the window needs besides the buttons: the summary (280), margins,
    // spacing and the window frame; the tab bar and title in height.
    constexpr int sideWidth = 380, sideHeight = 120;
    return {std::clamp((available.width() - sideWidth) / kBoardColumns, 64, 97),
            std::clamp((available.height() - sideHeight) / kBoardRows, 72, 89)};
}

QString boardPageCaption(int page)
{
    static const QString digits = QStringLiteral("一二三四五六七八九十");
    if (page < 1 || page > 19) return {};
    const QString number = page <= 10 ? QString(digits.at(page - 1)) : QStringLiteral("十") + digits.at(page - 11);
    return QStringLiteral("第") + number + QStringLiteral("页");
}

}  // namespace arv
