#pragma once

#include <QString>

// Known folders. With TAVIK_DATA_DIR set (tests, gallery) every folder lives below it.
namespace Paths {
QString appSupportDir();   // application support folder (database, push diagnostics, key file)
QString documentsDir();    // the user's documents folder (preference container files)
// Joins a folder and a file name.
QString join(const QString& dir, const QString& name);
}  // namespace Paths
