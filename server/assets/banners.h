#pragma once
// The three banners and the scrolling text of the main window, drawn with
// Qt. Deterministic; a QGuiApplication must exist (they paint text).

#include <QByteArray>
#include <QString>

namespace ravel::server {

inline constexpr int kTopBannerWidth = 409;   // the header's banner place
inline constexpr int kTopBannerHeight = 100;  // the header's height
inline constexpr int kBannerStripWidth = 1200;
inline constexpr int kBannerStripHeight = 60;
inline constexpr int kLowerBannerWidth = 1600;
inline constexpr int kLowerBannerHeight = 60;

// Animated GIF89a (loops forever) for the right end of the header.
QByteArray TopBannerGif();

// Animated GIF89a strip shown full width under the header.
QByteArray BannerStripGif();

// Windows bitmap for the lower scrolling banner.
QByteArray LowerBannerBmp();

// The firm's web site as the demo serves it (ravel-appserver --web-port
// 8080, the client's default web host).
inline constexpr char kFirmSite[] = "http://localhost:8080/";

// One line of markup for the scrolling text strip, using only what the
// client's renderer understands (B, I, U, FONT with COLOR/SIZE, A with HREF
// to the firm's site, named references such as &bull;).
QString ScrollingText();

} // namespace ravel::server
