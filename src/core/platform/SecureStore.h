#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

// One encrypted file of text keys to text values ("secure_store.bin" in the application support
// folder), sealed with a random 256-bit key. The key lives in the OS keyring when one answers, else in
// a key file beside the store that only the user can read. There is no key built into the program.
class SecureStore final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecureStore)

public:
    SecureStore();
    ~SecureStore() override;

    QCoro::Task<std::optional<QString>> read(const QString& key);
    // Writing no value deletes the key.
    QCoro::Task<void> write(const QString& key, std::optional<QString> value);
    QCoro::Task<void> remove(const QString& key);
    QCoro::Task<QMap<QString, QString>> readAll();

    // Keyring use can be switched off (tests, or TAVIK_SECURE_KEYRING=0); the key file is used then.
    static void setKeyringEnabled(bool on);
    static QString storePath();
    static QString keyFilePath();

private:
    QCoro::Task<void> ensureLoaded();
    QCoro::Task<QByteArray> obtainKey();
    void persist();

    bool _loaded = false;
    QByteArray _key;
    QMap<QString, QString> _values;
};

// The one shared handle of the secure store, created on first use.
SecureStore& getSecureStorage();
// Tests only: drops the shared handle so the next call reads the files again.
void resetSecureStorageForTests();
