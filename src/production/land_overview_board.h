#pragma once
#include <QSize>
#include <QString>
#include <optional>

namespace arv {

// The button board of the land overview: 15 pages of 7 rows × 10 buttons.
struct BoardPosition {
    int page = 0;    // 1..15
    int row = 0;     // 1..7
    int column = 0;  // 1..10
    bool operator==(const BoardPosition&) const = default;
};

inline constexpr int kBoardPages = 15;
inline constexpr int kBoardRows = 7;
inline constexpr int kBoardColumns = 10;
inline constexpr int kBoardPerPage = kBoardRows * kBoardColumns;     // 70
inline constexpr int kBoardButtons = kBoardPages * kBoardPerPage;    // 1050

// Where the k-th number (k = 1, 2, ...) of the sorted list goes; empty for a
// number beyond the last button (or k < 1).
std::optional<BoardPosition> boardPosition(int k);
// The size of a board button on a screen whose free area is `available`:
// 97 × 89 where the window fits, narrower and lower on small screens (down to
// 64 × 72) so that the ten columns and the summary stay on the screen.
QSize boardButtonSize(const QSize& available);
// The tab caption of a page: 1 → "第一页", 15 → "第十五页".
QString boardPageCaption(int page);

}  // namespace arv
