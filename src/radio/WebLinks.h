#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace sonarch {

// The user's web links (WebList.dat in the program folder): addresses with free-text
// descriptions, edited in a window and opened in the browser. The list is read when the window
// opens and written whole when it closes.
//
// WebList.dat: per link the address line, one line per description line (an empty description
// gives one empty line) and the end line "<CR>"; CR LF line ends, UTF-8 on this system.
class WebLinks : public QObject {
    Q_OBJECT
public:
    static QString fileName() { return QStringLiteral("WebList.dat"); }
    static inline const QString kCddbPage = QStringLiteral("http://www.cddb.com/");
    static inline const QString kHomePage = QStringLiteral("https://sonarch.org/");
    static inline const QString kSkinsPage = QStringLiteral("https://sonarch.org/skins.html");

    explicit WebLinks(const QString& programFolder, QObject* parent = nullptr);

    std::function<void(const QString& address)> WebConnect;

    void Load();
    void Save() const; // failures are skipped silently

    // Window events.
    void setAddressText(const QString& text); // txtAddress changed
    // The text box's line breaks are kept as CR LF, like the descriptions read from the file.
    void setDescriptionText(const QString& text);
    void Add();
    void Update();
    void Delete();
    void Connect();
    void selectRow(int row); // a click on a row (-1: none)
    void openPicture(const QString& address);

    QStringList addresses() const { return addresses_; }
    QStringList LinkDescriptions() const { return descriptions_; }
    int selectedRow() const { return selected_; }
    QString addressText() const { return address_; }
    QString descriptionText() const { return description_; }
    bool addEnabled() const { return addEnabled_; }

Q_SIGNALS:
    void changed();

private:
    QString path_;
    QStringList addresses_, descriptions_;
    int selected_ = -1;
    QString address_, description_;
    bool addEnabled_ = false;
};

} // namespace sonarch
