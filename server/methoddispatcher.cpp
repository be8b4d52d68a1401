/*
 * Checks each incoming call against the method catalogue and runs its registered handler. Both
 * dispatch paths go through admit, which checks in order the command type, the prefix, that the
 * method is known, the login and the argument count, and stops at the first problem. run then
 * checks the argument values and finds the handler. It checks the handler's answer against the
 * catalogue and turns exceptions into failure replies.
 */
#include "methoddispatcher.h"

#include "argumentrules.h"
#include "excerpt.h"
#include "service/methodcatalogue.h"

#include <QDebug>

namespace ravel::server {

namespace {

const QString kInvalidArguments = QStringLiteral("Geçersiz parametreler: ");
constexpr int kMaxEchoedName = 100;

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
    // The argument rules are checked against the catalogue once, at construction, so a mismatch
    // stops the server instead of failing on some later call.
    const QString rules = rulesMismatch();
    if (!rules.isEmpty())
        throw std::logic_error("argument rules do not fit the catalogue: " + rules.toStdString());
}

bool MethodDispatcher::openBeforeLogin(const QString &method)
{
    // The only method a caller without a user may call.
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

// Returns the catalogue entry when the call may run; otherwise returns null and writes the reason
// into refusal, which is left untouched on success.
const MethodInfo *MethodDispatcher::admit(const CallContext &context, const QString &commandType,
                                          const QString &commandText, qsizetype paramCount, Reply *refusal) const
{
    // Names the caller sent are echoed only in part.
    if (commandType != QLatin1String(kCommandType)) {
        *refusal = failure(QStringLiteral("Bilinmeyen komut türü: ") + excerpt(commandType, kMaxEchoedName));
        return nullptr;
    }
    const QString prefix = QString::fromLatin1(kCommandPrefix);
    if (!commandText.startsWith(prefix)) {
        *refusal = failure(QStringLiteral("Geçersiz komut metni: ") + excerpt(commandText, kMaxEchoedName));
        return nullptr;
    }
    const QString name = commandText.mid(prefix.size());
    const MethodInfo *method = findMethod(name);
    if (!method) {
        *refusal = failure(unknownMethodMessage(excerpt(name, kMaxEchoedName)));
        return nullptr;
    }
    // Login is checked only after the name is known, so an unknown name gets its own message even
    // before login.
    if (!context.user && !openBeforeLogin(name)) {
        *refusal = failure(notLoggedInMessage());
        return nullptr;
    }
    const QString count = argumentCountProblem(*method, paramCount);
    if (!count.isEmpty()) {
        *refusal = failure(kInvalidArguments + count);
        return nullptr;
    }
    return method;
}

Reply MethodDispatcher::dispatch(CallContext &context, const CallRequest &request) const
{
    Reply refusal;
    const MethodInfo *method =
        admit(context, request.commandType, request.commandText, request.params.size(), &refusal);
    return method ? run(context, *method, request.params) : refusal;
}

Reply MethodDispatcher::dispatchBody(CallContext &context, const QByteArray &body) const
{
    const CallHeader header = decodeCallHeader(body);
    Reply refusal;
    // The header is admitted before any parameter is decoded, so a refused call's parameters are
    // never read.
    const MethodInfo *method = admit(context, header.commandType, header.commandText, header.paramCount, &refusal);
    if (!method)
        return refusal;
    QList<WireValue::Kind> expected;
    // Each parameter is decoded as the wire kind its catalogue type maps to.
    for (const ParamInfo &p : method->params)
        expected.append(wireKindOf(p.type));
    return run(context, *method, decodeCallParams(body, header, expected));
}

Reply MethodDispatcher::run(CallContext &context, const MethodInfo &method, const QList<WireValue> &params) const
{
    const QString &name = method.name;
    const QString problem = argumentProblem(method, params);
    if (!problem.isEmpty())
        return failure(kInvalidArguments + problem);
    const MethodHandler *handler = m_registry.find(name);
    // A catalogue method may have no registered handler.
    if (!handler)
        return failure(notImplementedMessage(name));

    try {
        MethodResult answer = (*handler)(context, Arguments(method, params));
        const QString wrong = resultMismatch(method, answer.outs, answer.result);
        // A result or out values that do not fit the catalogue are logged and replaced by a
        // generic error instead of being sent.
        if (!wrong.isEmpty()) {
            qWarning().noquote() << "handler answer does not fit the catalogue:" << excerpt(wrong);
            return failure(QStringLiteral("Sunucu hatası: %1 yanıtı hatalı.").arg(name));
        }
        Reply reply;
        reply.result = std::move(answer.result);
        reply.out = std::move(answer.outs);
        return reply;
    } catch (const MethodError &e) {
        // Only a MethodError's text reaches the caller; other exceptions are logged in excerpt and
        // answered with a fixed message naming the method.
        return failure(QString::fromStdString(e.what()));
    } catch (const StorageError &e) {
        // Its text may quote the whole statement with what the caller sent.
        qWarning().noquote() << name << "storage:" << excerpt(e.what());
        return failure(QStringLiteral("Sunucu hatası: veritabanı işlemi başarısız (%1).").arg(name));
    } catch (const std::exception &e) {
        qWarning().noquote() << name << "failed:" << excerpt(e.what());
        return failure(QStringLiteral("Sunucu hatası: %1 çalıştırılamadı.").arg(name));
    }
}

} // namespace ravel::server
