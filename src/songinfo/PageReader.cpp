#include "songinfo/PageReader.h"

#include "platform/RichText.h"

#include <QTextDocument>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <mutex>

namespace sonarch {

// What the workers share with the reader: the reader itself for as long as it lives, and the
// newest request, so a worker whose request was overtaken stops early.
struct PageReader::Shared {
    std::mutex mutex;
    PageReader* owner = nullptr;
    std::atomic<quint64> latest{0};
};

namespace {
// A document on its way to the window thread; deleted there with the event if no one takes it.
struct Handover {
    std::unique_ptr<QTextDocument> document;
};
} // namespace

PageReader::PageReader(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

PageReader::~PageReader() {
    std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
}

void PageReader::read(const QByteArray& rtf, Done done) {
    done_ = std::move(done);
    const quint64 request = ++request_;
    shared_->latest = request;
    QThreadPool::globalInstance()->start([shared = shared_, rtf, request, target = thread()] {
        if (shared->latest != request)
            return;
        auto document = std::make_unique<QTextDocument>();
        RichText::read(rtf, *document);
        // Handed over under the lock, so the reader cannot go away between the check and the post.
        std::lock_guard lock(shared->mutex);
        if (!shared->owner || shared->latest != request)
            return;
        document->moveToThread(target);
        auto handover = std::make_shared<Handover>();
        handover->document = std::move(document);
        PageReader* owner = shared->owner;
        QMetaObject::invokeMethod(
            owner, [owner, request, handover] { owner->deliver(request, std::move(handover->document)); },
            Qt::QueuedConnection);
    });
}

void PageReader::cancel() {
    done_ = nullptr;
    shared_->latest = ++request_;
}

void PageReader::deliver(quint64 request, std::unique_ptr<QTextDocument> document) {
    if (request != request_ || !done_)
        return;
    const Done done = std::exchange(done_, nullptr);
    done(std::move(document));
}

} // namespace sonarch
