/*
 * Names and downloads the receipt PDF for one payment number; for number 7 the file is
 * sanalposodeme7.pdf in the documents folder.
 */
#include "receiptdownload.h"

#include "forms/common/documentdownload.h"
#include "service/servermethods1client.h"

namespace ravel {

QString ReceiptFilePath(int sirano)
{
    return DocumentsFilePath(QStringLiteral("sanalposodeme%1.pdf").arg(sirano));
}

bool SanalPosPdfAl(ServiceConnection &con, int sirano)
{
    return DownloadDocument(con, ReceiptFilePath(sirano),
                            [sirano](TServerMethods1Client &client, qint64 &boy) {
                                return client.SAnalPosPdfVer(sirano, boy);
                            });
}

} // namespace ravel
