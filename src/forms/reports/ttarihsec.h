#pragma once
// "Tarih Seç": asks for one day or two. Both pickers start at today; "Seç"
// accepts, any other way of closing rejects. For one day the caller hides
// the second label and picker (useSingleDate).

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace ravel {

class Ttarihsec : public QDialog {
    Q_OBJECT
public:
    explicit Ttarihsec(QWidget *owner = nullptr);

    // Hides the second label and picker.
    void useSingleDate();
    QDate tarih1() const;
    // The second picker's day; in single-date use the first one's.
    QDate tarih2() const;

    QLabel *Label1, *Label2;
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QPushButton *Button1;

private:
    QDateEdit *buildPicker(const char *name);
};

// A day as the date-time number the server reads: days since 1899-12-30,
// time of day zero.
double DayNumber(const QDate &day);

} // namespace ravel
