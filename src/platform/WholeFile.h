#pragma once

#include <QByteArray>
#include <QString>

namespace sonarch {

// Writes a file whole through QSaveFile: the bytes go to a temporary file beside the target,
// every write, the flush and the sync to disk are checked, and only then does the temporary
// file replace the target. On any failure (a full disk among them) the old file stays byte for
// byte as it was and nothing is left behind. Returns false on failure; *error (when given)
// then names the file and the reason.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace sonarch
