#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include "platform/SecureStore.h"

// The secure store as a run finds it when its key cannot be had: its file sealed by a key that is
// gone. It then keeps secrets in memory only, and the module records keep theirs.
inline void loseSecureStoreKey() {
    QFile f(SecureStore::storePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("sealed by a key that is gone");
    f.close();
    QFile::remove(SecureStore::keyFilePath());
    resetSecureStorageForTests();
}
