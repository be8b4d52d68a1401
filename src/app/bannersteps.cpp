/*
 * Runs the start-up steps that fetch the scrolling text and the three banner pictures, each over a
 * call from the start-up context that returns quietly when it does not open. ReadBanner does the
 * common part: it fetches a stream with its announced size, runs the empty action for size 0, and
 * otherwise passes the bytes it read to the show action on the GUI thread. The three banner steps
 * differ only in the service method and the actions.
 */
#include "bannersteps.h"

#include "startupsteps.h"

#include "service/servicecall.h"
#include "service/streamreading.h"

#include <QIODevice>

namespace ravel {

void KayanYaziGetir(StartupContext &ctx)
{
    QString text;
    {
        ServiceCall call = ctx.call();
        if (!call)
            return;
        text = call.client().KayanYaziGetir();
    }
    ctx.onGui([&text](StartupView &view) { view.setScrollingText(text); });
}

void ReadBanner(StartupContext &ctx, const std::function<QIODevice *(TServerMethods1Client &, qint64 &)> &fetch,
                const BannerActions &actions)
{
    ServiceCall call = ctx.call();
    if (!call)
        return;
    try {
        qint64 size = 0;
        QIODevice *stream = fetch(call.client(), size);
        // Size 0 returns before the stream is touched; the empty action runs only when one was
        // given.
        if (size == 0) {
            if (actions.empty)
                ctx.onGui(actions.empty);
            return;
        }
        const std::optional<QByteArray> bytes = ReadAnnouncedStream(stream, size);
        // Only a read that delivers bytes reaches the view; otherwise the banner stays as it was.
        if (bytes)
            ctx.onGui([&](StartupView &view) { actions.show(view, *bytes); });
    } catch (const std::exception &) {
        // A banner that cannot be read leaves its place as it was.
    }
}

void BannerREsimAl(StartupContext &ctx)
{
    ReadBanner(ctx, [](TServerMethods1Client &c, qint64 &size) { return c.BannerResimVer(size); },
               {{}, [](StartupView &view, const QByteArray &gif) { view.showTopBanner(gif); }});
}

void BannerREsimAlUst(StartupContext &ctx)
{
    ReadBanner(ctx, [](TServerMethods1Client &c, qint64 &size) { return c.BannerResimVer2(size); },
               {[](StartupView &view) { view.collapseUpperBanner(); },
                [](StartupView &view, const QByteArray &gif) { view.showUpperBanner(gif); }});
}

void BannerREsimAlAlt(StartupContext &ctx)
{
    ReadBanner(ctx, [](TServerMethods1Client &c, qint64 &size) { return c.BannerResimVer3(size); },
               {[](StartupView &view) { view.noLowerBanner(); },
                [](StartupView &view, const QByteArray &bmp) { view.showLowerBanner(bmp); }});
}

} // namespace ravel
