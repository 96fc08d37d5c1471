// A preference container's files as the program opens them: the input up to its first zero byte is
// the main file, the rest (when there is a zero byte) the backup, which is read when the main file is
// damaged. What was read is then listed, read key by key and written back.
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/Paths.h"
#include "platform/PrefContainer.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file can be written");
    file.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startFuzzTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrefContainer::resetForTests();
    QDir dir(Paths::documentsDir());
    dir.mkpath(QStringLiteral("."));
    const QByteArray input = inputBytes(data, size);
    const qsizetype split = input.indexOf('\0');
    writeFile(dir.filePath(QStringLiteral("fuzz.gs")), split < 0 ? input : input.left(split));
    QFile::remove(dir.filePath(QStringLiteral("fuzz.bak")));
    if (split >= 0) writeFile(dir.filePath(QStringLiteral("fuzz.bak")), input.mid(split + 1));

    PrefContainer* prefs = runTask(PrefContainer::open(QStringLiteral("fuzz")));
    for (const QString& key : prefs->keys()) {
        const auto value = prefs->read(key);
        expect(value.has_value() && prefs->contains(key), "every listed key reads");
    }
    prefs->write(QStringLiteral("fuzz.written"), Json(1));
    prefs->flushNow();
    PrefContainer::resetForTests();
    return 0;
}
