// The document database file as the program opens it at start: the line reader, with its repair of
// damaged files, followed by a compaction (which writes back what was read) and a second opening of
// the compacted file. Each input gets a fresh folder.
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "db/DocumentDb.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startFuzzTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QDir dir(fuzzDataDir() + QStringLiteral("/db"));
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(QStringLiteral("database.db"));
    {
        QFile file(path);
        expect(file.open(QIODevice::WriteOnly), "the input file can be written");
        file.write(inputBytes(data, size));
    }
    {
        DocumentDb db(path);
        db.openNow();
        db.compactNow();
    }
    DocumentDb again(path);
    again.openNow();
    return 0;
}
