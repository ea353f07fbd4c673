#pragma once
#include "page_model.h"

#include <functional>
#include <optional>

namespace arv::report {

// Called after each finished page; returning false cancels the layout.
using LayoutProgress = std::function<bool(int rowsDone, int rowsTotal)>;

// Lays a report out on pages. Works on its own copy of the data; sums and the
// page count ("共 m 页") are filled in once the last page is known.
PageModel layoutReport(const Report &report);
// The same; std::nullopt when `progress` cancelled it.
std::optional<PageModel> layoutReport(const Report &report, const LayoutProgress &progress);

}  // namespace arv::report
