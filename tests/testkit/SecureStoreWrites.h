#pragma once

#include <QFile>
#include <cstring>

#include "platform/Paths.h"
#include "platform/SecureStore.h"

// Counts the writes of the secure store's file (each one replaces the whole file and syncs it) while
// it lives and counts, for a test that bounds how often the store is written.
class SecureStoreWrites final {
public:
    SecureStoreWrites() {
        Paths::setReplaceStepForTests([this](const char* step) {
            // The store's file is the one whose temporary file is on the disk now.
            if (_counting && std::strcmp(step, "written") == 0 &&
                QFile::exists(Paths::tempPathFor(SecureStore::storePath())))
                ++_count;
        });
    }
    ~SecureStoreWrites() { Paths::setReplaceStepForTests({}); }
    SecureStoreWrites(const SecureStoreWrites&) = delete;
    SecureStoreWrites& operator=(const SecureStoreWrites&) = delete;

    void count(bool on) { _counting = on; }
    int counted() const { return _count; }

private:
    bool _counting = true;
    int _count = 0;
};
