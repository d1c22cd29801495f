#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

class QTextDocument;

namespace sonarch {

// Reads an information page's RTF into a new document on a worker thread, so that a large page
// never holds the window thread while it is parsed. The newest request wins: a document read for
// an earlier request, or for one cancelled since, is dropped unseen.
class PageReader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::unique_ptr<QTextDocument>)>;

    explicit PageReader(QObject* parent = nullptr);
    ~PageReader() override;

    // Starts reading rtf; done runs on this object's thread with the whole document (owned by no
    // one, living on this thread), unless read or cancel is called again before it arrives.
    void read(const QByteArray& rtf, Done done);
    // Drops the request in progress, if any.
    void cancel();
    // A request is in progress.
    bool busy() const { return bool(done_); }

private:
    struct Shared;
    void deliver(quint64 request, std::unique_ptr<QTextDocument> document);

    std::shared_ptr<Shared> shared_;
    quint64 request_ = 0;
    Done done_;
};

} // namespace sonarch
