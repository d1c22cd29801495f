#pragma once

#include <QString>

namespace sonarch::test {

// Makes a stand-in web browser the program's launcher will start ($BROWSER is set to it): a
// script that writes the address it is given into a file and exits with exitCode. Returns
// that file's path.
QString recordingBrowser(int exitCode = 0);

// The address the recording browser wrote into `file`, waiting up to 5 s for it; empty when
// none came.
QString openedAddress(const QString& file);

} // namespace sonarch::test
