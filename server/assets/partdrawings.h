#pragma once
// Line drawings of the part groups of the catalogue (filter, brake disc,
// clutch, shock absorber, ...), one recognisable shape per group.

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace ravel::server {

// Group names are compared ignoring case and Turkish dots/cedillas
// ("FİLTRE", "Filtre" and "FILTRE" are the same group).
QString partGroupKey(const QString &group);

// The base hue (0..359) of a group's pictures.
int partGroupHue(const QString &group);

// Draws the group's shape into the area (kept square, centred) with the
// given accent colour; unknown groups get a parcel box.
void drawPartGroup(QPainter &painter, const QRectF &area, const QString &group, const QColor &accent);

} // namespace ravel::server
