#pragma once
// The search bar above the tabs: the search box araedit with its key
// filter, "Ara", "Temizle", the brand box comdepartman and the busy
// animation. It owns these widgets and tells the stock list what the user
// asks for through signals; the stock list tells it back when a search
// starts and ends (setSearching). While a search runs the box is disabled,
// and "Ara", "Temizle" and brand choices ask for nothing.

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ravel {

class SearchBar : public QWidget {
    Q_OBJECT
public:
    explicit SearchBar(QWidget *parent = nullptr);

    // "Ara": asks for a search of the box's text unless one runs.
    void SpeedButton2Click();
    // "Temizle": asks for the list to be cleared, then empties the box and
    // selects the first brand, unless a search runs.
    void SpeedButton1Click();
    // Puts a text into the box and presses "Ara" (an opening advertisement).
    void searchFor(const QString &text);

    // The brand box from DepartmanlariVer's pieces; selects the first entry
    // without searching.
    void fillBrands(const QStringList &entries);

    // False while a search runs.
    bool idle() const;
    // Disables the box and shows the animation; at the end enables the box
    // again, selects its text, focuses it and hides the animation.
    void setSearching(bool searching);
    void focusBox();
    // A hidden busy animation of another tab's load, beside the brand box.
    QProgressBar *addBusyIndicator(const char *objectName);

signals:
    // Enter in the box (always), "Ara" and a brand choice (when idle).
    void searchRequested(const QString &text);
    void clearRequested();

private:
    QLineEdit *araedit;
    QPushButton *SpeedButton2;   // "Ara"
    QPushButton *SpeedButton1;   // "Temizle"
    QComboBox *comdepartman;
    QProgressBar *aramaanimasyon;
};

// DepartmanlariVer's answer split at every "|"; a piece whose trimmed text
// is "HEPSİ" becomes one space, every other piece stays as it is.
QStringList BrandEntries(const QString &answer);

} // namespace ravel
