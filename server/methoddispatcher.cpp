#include "methoddispatcher.h"

#include "service/methodcatalogue.h"

#include <QDebug>

namespace ravel::server {

namespace {

Reply failure(const QString &message)
{
    Reply r;
    r.ok = false;
    r.error = message;
    return r;
}

} // namespace

MethodDispatcher::MethodDispatcher(MethodRegistry registry, LoginThrottle::Settings throttle)
    : m_registry(std::move(registry)), m_loginThrottle(std::make_shared<LoginThrottle>(throttle))
{
}

bool MethodDispatcher::openBeforeLogin(const QString &method)
{
    return method == QLatin1String("BuyukGetir");
}

QString MethodDispatcher::notLoggedInMessage()
{
    return QStringLiteral("Oturum açılmamış: önce giriş yapılmalı.");
}

QString MethodDispatcher::notImplementedMessage(const QString &method)
{
    return QStringLiteral("Bu yöntem bu sunucuda henüz yok: ") + method;
}

QString MethodDispatcher::unknownMethodMessage(const QString &method)
{
    return QStringLiteral("Bilinmeyen yöntem: ") + method;
}

Reply MethodDispatcher::dispatch(CallContext &context, const CallRequest &request) const
{
    if (request.commandType != QLatin1String(kCommandType))
        return failure(QStringLiteral("Bilinmeyen komut türü: ") + request.commandType);
    const QString prefix = QString::fromLatin1(kCommandPrefix);
    if (!request.commandText.startsWith(prefix))
        return failure(QStringLiteral("Geçersiz komut metni: ") + request.commandText);
    const QString name = request.commandText.mid(prefix.size());
    const MethodInfo *method = findMethod(name);
    if (!method)
        return failure(unknownMethodMessage(name));
    if (!context.user && !openBeforeLogin(name))
        return failure(notLoggedInMessage());
    const QString mismatch = argumentMismatch(*method, request.params);
    if (!mismatch.isEmpty())
        return failure(QStringLiteral("Geçersiz parametreler: ") + mismatch);
    const MethodHandler *handler = m_registry.find(name);
    if (!handler)
        return failure(notImplementedMessage(name));

    try {
        MethodResult answer = (*handler)(context, request.params);
        const QString wrong = resultMismatch(*method, answer.outs, answer.result);
        if (!wrong.isEmpty()) {
            qWarning().noquote() << "handler answer does not fit the catalogue:" << wrong;
            return failure(QStringLiteral("Sunucu hatası: %1 yanıtı hatalı.").arg(name));
        }
        Reply reply;
        reply.result = std::move(answer.result);
        reply.out = std::move(answer.outs);
        return reply;
    } catch (const MethodError &e) {
        return failure(QString::fromStdString(e.what()));
    } catch (const StorageError &e) {
        qWarning().noquote() << name << "storage:" << e.what();
        return failure(QStringLiteral("Sunucu hatası: veritabanı işlemi başarısız (%1).").arg(name));
    } catch (const std::exception &e) {
        qWarning().noquote() << name << "failed:" << e.what();
        return failure(QStringLiteral("Sunucu hatası: %1 çalıştırılamadı.").arg(name));
    }
}

} // namespace ravel::server
