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
// gives one empty line) and the end line "<CR>"; CR LF line ends. Read as UTF-8 when the bytes
// are valid UTF-8, else as Windows-1252 (files of older versions), and written back the same way.
class WebLinks : public QObject {
    Q_OBJECT
public:
    static QString fileName() { return QStringLiteral("WebList.dat"); }
    static inline const QString kCddbPage = QStringLiteral("http://www.cddb.com/");
    static inline const QString kHomePage = QStringLiteral("https://sonarch.org/");
    static inline const QString kSkinsPage = QStringLiteral("https://sonarch.org/skins.html");

    explicit WebLinks(const QString& programFolder, QObject* parent = nullptr);

    std::function<void(const QString& address)> WebConnect;

    // What one opening takes from the file; more is left out, with a message naming the file.
    static constexpr int kMostLinks = 5000;
    static constexpr qint64 kMostBytes = 1024 * 1024;
    static constexpr int kLongestLine = 8192; // characters; a longer line is cut

    void Load();
    // Writes the file whole; on failure the old file stays as it was and the user is told. When
    // the load left part of the file out, the file is replaced only after a Yes.
    bool Save() const;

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
    bool legacyEncoding_ = false; // the file was read as Windows-1252
    bool cut_ = false;            // the load left part of the file out
};

} // namespace sonarch
