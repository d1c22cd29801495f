#include "platform/CDDBControl.h"

#include <QDir>
#include <QMetaObject>

#include <cddb/cddb.h>

namespace sonarch {

namespace {

QString text(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

CDDBControl::CddbDisc fromDisc(cddb_disc_t* d) {
    CDDBControl::CddbDisc disc;
    disc.Category = text(cddb_disc_get_category_str(d));
    disc.DiscId = cddb_disc_get_discid(d);
    disc.Title = text(cddb_disc_get_title(d));
    disc.Artist = text(cddb_disc_get_artist(d));
    disc.Genre = text(cddb_disc_get_genre(d));
    disc.Notes = text(cddb_disc_get_ext_data(d));
    const unsigned year = cddb_disc_get_year(d);
    disc.Year = year ? QString::number(year) : QString();
    for (cddb_track_t* t = cddb_disc_get_track_first(d); t; t = cddb_disc_get_track_next(d))
        disc.Tracks.append({text(cddb_track_get_title(t)), text(cddb_track_get_artist(t)), disc.Year});
    return disc;
}

} // namespace

CDDBControl::CDDBControl(QObject* parent) : QObject(parent) {}

CDDBControl::~CDDBControl() {
    if (worker_.joinable())
        worker_.join();
}

quint32 CDDBControl::DiscIdOf(const Toc& toc) {
    cddb_disc_t* d = cddb_disc_new();
    for (int offset : toc.Offsets) {
        cddb_track_t* t = cddb_track_new();
        cddb_track_set_frame_offset(t, offset);
        cddb_disc_add_track(d, t);
    }
    cddb_disc_set_length(d, unsigned(toc.Seconds));
    cddb_disc_calc_discid(d);
    const quint32 id = cddb_disc_get_discid(d);
    cddb_disc_destroy(d);
    return id;
}

bool CDDBControl::LookupDisc(const Toc& toc) {
    if (worker_.joinable())
        worker_.join();
    const CddbOptions o = options_;
    worker_ = std::thread([this, o, toc] {
        QVector<CddbDisc> found;
        QString error;
        int code = NoMatch;
        cddb_conn_t* conn = cddb_new();
        if (!conn) {
            error = QStringLiteral("No memory for the lookup");
        } else {
            // Every default of the library is replaced: server, port, cache and hello.
            cddb_set_server_name(conn, o.Server.toUtf8().constData());
            cddb_set_server_port(conn, o.Port);
            cddb_set_timeout(conn, 5);
            cddb_set_client(conn, "Sonarch", "1.0");
            cddb_set_email_address(conn, "sonarch@localhost");
            cddb_cache_set_dir(conn, QDir::toNativeSeparators(o.CacheFolder).toLocal8Bit().constData());
            if (o.CacheFolder.isEmpty())
                cddb_cache_disable(conn);
            else
                cddb_cache_enable(conn);
            if (o.OfflineMode || o.Server.isEmpty())
                cddb_cache_only(conn);
            if (o.UseHttp)
                cddb_http_enable(conn);
            else
                cddb_http_disable(conn);
            if (!o.ProxyServer.isEmpty()) {
                cddb_http_proxy_enable(conn);
                cddb_set_http_proxy_server_name(conn, o.ProxyServer.toUtf8().constData());
                cddb_set_http_proxy_server_port(conn, o.ProxyPort);
                if (!o.ProxyUserName.isEmpty())
                    cddb_set_http_proxy_credentials(conn, o.ProxyUserName.toUtf8().constData(),
                                                    o.ProxyPassword.toUtf8().constData());
            }
            cddb_disc_t* disc = cddb_disc_new();
            for (int offset : toc.Offsets) {
                cddb_track_t* t = cddb_track_new();
                cddb_track_set_frame_offset(t, offset);
                cddb_disc_add_track(disc, t);
            }
            cddb_disc_set_length(disc, unsigned(toc.Seconds));
            const int matches = cddb_query(conn, disc);
            if (matches < 0) {
                error = text(cddb_error_str(cddb_errno(conn)));
            } else {
                for (int i = 0; i < matches; ++i) {
                    cddb_disc_t* match = cddb_disc_clone(disc);
                    if (cddb_read(conn, match) == 1)
                        found.append(fromDisc(match));
                    cddb_disc_destroy(match);
                    if (i + 1 < matches && !cddb_query_next(conn, disc))
                        break;
                }
                code = found.size() > 1 ? Several : found.size() == 1 ? One : NoMatch;
            }
            cddb_disc_destroy(disc);
            cddb_destroy(conn);
        }
        QMetaObject::invokeMethod(
            this, [this, code, found, error] { Q_EMIT LookupFinished(code, found, error); },
            Qt::QueuedConnection);
    });
    return true;
}

bool CDDBControl::FlushCache() {
    if (options_.CacheFolder.isEmpty())
        return false;
    QDir cache(options_.CacheFolder);
    bool ok = true;
    for (const QString& sub : cache.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ok = QDir(cache.filePath(sub)).removeRecursively() && ok;
    for (const QString& file : cache.entryList(QDir::Files))
        ok = cache.remove(file) && ok;
    return ok;
}

} // namespace sonarch
