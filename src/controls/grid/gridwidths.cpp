#include "gridwidths.h"

namespace ravel {

QVector<int> ProportionalWidths(const QVector<int> &weights, int gridWidth)
{
    int sum = 0;
    for (int w : weights)
        sum += w;
    if (sum <= 0)
        return {};
    const int unit = qMax(0, (gridWidth - 30) / sum);
    QVector<int> widths;
    widths.reserve(weights.size());
    for (int w : weights)
        widths.append(w * unit);
    return widths;
}

} // namespace ravel
