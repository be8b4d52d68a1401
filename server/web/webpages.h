#pragma once
// Pages of the demo web host as bytes, separate from the HTTP plumbing so
// that they can be checked on their own. Every received value is
// HTML-escaped before it is shown.

#include <QByteArray>
#include <QUrlQuery>

namespace ravel::server {

QByteArray homePage();
// formmailgonder.aspx: the access request page (keys carino, kullanici, id).
QByteArray requestFormPage(const QUrlQuery &query);
// odemeportal.html: the online payment page (keys carino, sube, firmasi, bakiye).
QByteArray paymentPage(const QUrlQuery &query);
QByteArray notFoundPage(const QString &path);

} // namespace ravel::server
