#pragma once
// "Sipariş Onay": repeats who orders for which account and what amount,
// shows the account warning, and asks for delivery type, cargo type, cargo
// firm and a note. Its choices are fetched from the server every time, once
// the dialog stands: the constructor makes no call.

#include "service/memtable.h"
#include "service/transferrecords.h"

#include <QDialog>

#include <memory>

class QBoxLayout;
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
    // Ac: the dialog for the opener, built and with its choices loaded.
    static std::unique_ptr<TONAYSIP> Ac(QWidget *owner, ServiceConnection &c, const QString &mesaj,
                                        const TSonucBilgisi &sbilgi, const QString &toplam);

    // Keeps the connection, the user record and the amount text, shows the
    // warning and builds the summary; the groups stay empty until loadChoices.
    TONAYSIP(QWidget *owner, ServiceConnection &c, const QString &mesaj, const TSonucBilgisi &sbilgi,
             const QString &toplam);

    // Fills both groups on a clone of the connection (retrying open with its
    // final message); selecting the cargo type then loads its firms. When the
    // clone cannot be opened the groups stay empty.
    void loadChoices();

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
    QWidget *buildChoiceStrip();
    QWidget *buildFirmGroup(QWidget *parent);
    QWidget *buildNoteGroup(QWidget *parent);
    void buildSummary(QBoxLayout *root, const QString &mesaj);
    void buildButtons(QBoxLayout *root);
    bool loadFirms(int cargoType);
    void cargoTypeChosen(int index);
    void cargoFirmChosen();
    void evetClick();

    ServiceConnection &m_connection;
    TSonucBilgisi m_sbilgi;
    QString m_toplam;
};

} // namespace ravel
