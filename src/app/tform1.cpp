#include "tform1.h"

#include "utils/identity.h"
#include "utils/machineid.h"

namespace ravel {

TForm1::TForm1(const ClientOptions &options, QWidget *parent)
    : QMainWindow(parent), m_options(options)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Ravel Otomotiv B2B Programı"));
    FillWorkstationFields(m_sbilgi);
}

void FillWorkstationFields(TSonucBilgisi &record)
{
    record.BILGISAYARID = MachineId();
    record.BilgiSayarAdi = ComputerName();
    record.BilgisayarKullanici = UserName();
    record.Icip = LocalAddress();
    record.Disip = ExternalAddress();
}

} // namespace ravel
