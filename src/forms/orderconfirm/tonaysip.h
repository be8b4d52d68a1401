#pragma once
// "Sipariş Onay": repeats who orders for which account and what amount,
// shows the account warning, and asks for delivery type, cargo type, cargo
// firm and a note. Its choices are fetched from the server every time.

#include "service/memtable.h"
#include "service/transferrecords.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ravel {

class RadioGroup;
class ServiceConnection;

class TONAYSIP : public QDialog {
    Q_OBJECT
public:
    // Ac: keeps the connection, the user record and the amount text, shows
    // the warning, builds the summary and loads the choices.
    static std::unique_ptr<TONAYSIP> Ac(QWidget *owner, ServiceConnection &c, const QString &mesaj,
                                        const TSonucBilgisi &sbilgi, const QString &toplam);

    TONAYSIP(QWidget *owner, ServiceConnection &c, const QString &mesaj, const TSonucBilgisi &sbilgi,
             const QString &toplam);

    // Results, valid after the dialog closed with Accepted.
    int td = 0;   // delivery type identifier
    int kt = 0;   // cargo type identifier
    int KN = 0;   // cargo firm SIRANO
    QString note() const;

    RadioGroup *teslimbox;
    RadioGroup *boxkargo;
    QComboBox *kargocombo;
    QLabel *uyarikargo;
    QPlainTextEdit *aciklamagir;
    QLabel *ozet;          // the three summary lines
    QLabel *uyari;         // the account warning
    QPushButton *evet;
    QPushButton *hayir;
    MemTable kargo;

private:
    void loadChoices();
    void cargoTypeChosen(int index);
    void cargoFirmChosen();
    void evetClick();

    ServiceConnection &m_connection;
    TSonucBilgisi m_sbilgi;
    QString m_toplam;
};

} // namespace ravel
