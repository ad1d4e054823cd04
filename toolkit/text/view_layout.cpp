// The view's layout from measured advances: x positions, tab stops, hit tests, printed pages.
#include "toolkit/text/view_layout.h"

#include <algorithm>
#include <cmath>

namespace tintwell {

std::size_t NextCharacter(const ViewContent& content, std::size_t position) {
    return std::min(position + 1, content.Size());
}

std::size_t PreviousCharacter(const ViewContent& /*content*/, std::size_t position) {
    return position > 0 ? position - 1 : 0;
}

double NextTabStop(const ViewMetrics& metrics, double x) {
    return (std::floor(x / metrics.tabStop) + 1) * metrics.tabStop;
}

double XInRow(const ViewContent& content, const ViewMetrics& metrics, std::size_t rowStart,
              double rowX, std::size_t position) {
    double x = rowX;
    for (std::size_t i = rowStart; i < position; ++i)
        x = NextX(content, metrics, i, x);
    return x;
}

double XOf(const ViewContent& content, const ViewMetrics& metrics, std::size_t position) {
    return XInRow(content, metrics, content.LineStart(content.LineOf(position)), 0, position);
}

double LineWidth(const ViewContent& content, const ViewMetrics& metrics, std::size_t line) {
    return content.Size() == 0 ? 0 : XOf(content, metrics, content.LineEnd(line));
}

std::size_t PositionAtX(const ViewContent& content, const ViewMetrics& metrics, std::size_t line,
                        double x) {
    const std::size_t end = content.LineEnd(line);
    double left = 0;
    for (std::size_t i = content.LineStart(line); i < end; ++i) {
        const double right = NextX(content, metrics, i, left);
        if (x < (left + right) / 2) return i;
        left = right;
    }
    return end;
}

int CountPrintedPages(const ViewContent& content, const ViewMetrics& metrics, double width,
                      int rowsPerPage) {
    std::size_t rows = 0;
    ForEachRow(content, metrics, width, [&](const ViewRow&) {
        ++rows;
        return true;
    });
    const auto perPage = static_cast<std::size_t>(std::max(1, rowsPerPage));
    return static_cast<int>(std::max<std::size_t>(1, (rows + perPage - 1) / perPage));
}

}  // namespace tintwell
