#pragma once
// The opening advertisements the program installs on the main window: the
// advertisement window over the main connection and user record.

#include "openingadvertisements.h"

namespace ravel {

class ServiceConnection;
class TSonucBilgisi;

class OpeningAdsWindow : public OpeningAdvertisements {
public:
    // Both are the main window's and outlive this object.
    OpeningAdsWindow(const ServiceConnection &bagc, const TSonucBilgisi &sbilgi)
        : m_bagc(bagc), m_sbilgi(sbilgi)
    {
    }
    // The window is released before this returns, so that what the choice
    // leads to runs without it.
    bool offer(QWidget *owner, QString *searchText) override;

private:
    const ServiceConnection &m_bagc;
    const TSonucBilgisi &m_sbilgi;
};

} // namespace ravel
