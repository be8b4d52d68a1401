#pragma once
// The opening advertisements offered after the start-up job when there are
// any. The advertisement window plugs in here; without one nothing is shown.

#include <QString>

class QWidget;

namespace ravel {

class OpeningAdvertisements {
public:
    virtual ~OpeningAdvertisements() = default;
    // Shows the advertisements modally over owner (the main window). True
    // when the user chose one (closed with OK); *searchText is then its
    // search text.
    virtual bool offer(QWidget *owner, QString *searchText) = 0;
};

} // namespace ravel
