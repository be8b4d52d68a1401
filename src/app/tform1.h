#pragma once
// The main window: owns the one user record `sbilgi` and the service
// connection settings for the whole run.

#include "clientoptions.h"
#include "service/transferrecords.h"

#include <QMainWindow>

namespace ravel {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(const ClientOptions &options, QWidget *parent = nullptr);

    TSonucBilgisi &sbilgi() { return m_sbilgi; }
    const ClientOptions &options() const { return m_options; }
    int _acilisadet = 0;

private:
    ClientOptions m_options;
    TSonucBilgisi m_sbilgi;
};

// Fills the workstation fields of a user record from the installed workstation.
void FillWorkstationFields(TSonucBilgisi &record);

} // namespace ravel
