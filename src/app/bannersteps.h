#pragma once
// The start-up steps that fetch the scrolling text and the three banners
// (the second to fifth steps of the start-up job, startupsteps.h). Each
// opens its own clone with the retrying open and skips itself when that
// fails; the calls and the reading of the streams run on the worker, the
// changes to the window on the GUI thread.

#include <QByteArray>

#include <functional>

class QIODevice;

namespace ravel {

struct StartupContext;
class StartupView;
class TServerMethods1Client;

// The scrolling text along the bottom edge, from KayanYaziGetir.
void KayanYaziGetir(StartupContext &ctx);
// The top banner at the right end of the header, from BannerResimVer.
void BannerREsimAl(StartupContext &ctx);
// The strip under the header, from BannerResimVer2.
void BannerREsimAlUst(StartupContext &ctx);
// The picture strip above the scrolling text, from BannerResimVer3.
void BannerREsimAlAlt(StartupContext &ctx);

// What a banner step does with what arrived, on the GUI thread.
struct BannerActions {
    std::function<void(StartupView &)> empty;                        // announced size 0; may be empty
    std::function<void(StartupView &, const QByteArray &)> show;     // exactly the announced bytes
};

// One banner: fetch(size) calls the banner method on the given call's
// client; size 0 runs the empty action, a stream of exactly `size` bytes
// (read in 1024-byte pieces) the show action, anything else nothing. No
// error reaches the user: a banner that cannot be read leaves its place as
// it was.
void ReadBanner(StartupContext &ctx, const std::function<QIODevice *(TServerMethods1Client &, qint64 &)> &fetch,
                const BannerActions &actions);

} // namespace ravel
