// The document database's writes and key-range deletions, as the access objects call them, against a
// plain map of the records. The input is read as a run of steps: write a record under a key, delete a
// key range (with or without a filter; its ends in any order, the end empty or not), compact the file,
// or open the file again. After every step the database holds exactly the map's records, and the file
// opened afresh at the end holds them too. Keys are short words of a few letters, one of them outside
// the Basic Multilingual Plane, so that ranges fall before, between, on and after the stored keys.
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "FuzzSupport.h"
#include "db/DocumentDb.h"
#include "utils/Json.h"

namespace {

// Reads the input a byte at a time; zeros once it is used up.
class Input {
public:
    explicit Input(QByteArray bytes) : _bytes(std::move(bytes)) {}
    bool more() const { return _at < _bytes.size(); }
    uint8_t next() { return more() ? static_cast<uint8_t>(_bytes[_at++]) : 0; }
    // A word of `least` to three letters (none: the empty text, which as a range's end is the
    // store's end).
    QString key(int least) {
        static const QString letters[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                          QString::fromUtf8("\xc3\xa9"),
                                          QString::fromUtf8("\xf0\x9f\x8c\xb1")};
        QString k;
        for (int n = least + next() % (4 - least); n > 0; --n) k += letters[next() % 5];
        return k;
    }

private:
    QByteArray _bytes;
    qsizetype _at = 0;
};

const QString kStore = QStringLiteral("s");

using Model = std::map<QString, Json>;

void expectHolds(DocumentDb& db, const Model& model, const char* what) {
    Model stored;
    finish(db.visit(kStore,
                    [&](const QString& key, const Json& value, uint64_t) { stored.emplace(key, value); }));
    expect(stored == model, what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startFuzzTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QDir dir(fuzzDataDir() + QStringLiteral("/ranges"));
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(QStringLiteral("database.db"));
    auto db = std::make_unique<DocumentDb>(path);
    db->openNow();
    Model model;
    Input in(inputBytes(data, size));
    int steps = 0;
    while (in.more() && ++steps <= 64) {
        switch (in.next() % 5) {
            case 0:
            case 1: {
                const QString key = in.key(1);
                const Json value{{"g", in.next() % 2}};
                finish(db->setData(kStore, value, key));
                model[key] = value;
                break;
            }
            case 2: {
                const QString from = in.key(0);
                const QString to = in.key(0);
                const uint8_t how = in.next() % 3;  // no filter, or the records of one group
                const FilterData filter = how == 0 ? FilterData{} : FilterData{{"g", how - 1}};
                finish(db->deleteKeyRange(kStore, from, to, filter));
                for (auto it = model.begin(); it != model.end();) {
                    const bool inRange = it->first >= from && (to.isEmpty() || it->first < to);
                    if (inRange && filter.matches(it->second))
                        it = model.erase(it);
                    else
                        ++it;
                }
                break;
            }
            case 3:
                db->compactNow();
                break;
            default:
                db = std::make_unique<DocumentDb>(path);
                db->openNow();
                break;
        }
        expectHolds(*db, model, "the database holds what was written and not deleted");
    }
    db.reset();
    DocumentDb again(path);
    again.openNow();
    expectHolds(again, model, "the file holds what was written and not deleted");
    return 0;
}
