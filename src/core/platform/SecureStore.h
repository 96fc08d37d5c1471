#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

// Where the secure store keeps its key when a keyring answers: the OS keyring, or a fake in tests.
class SecureKeyring {
public:
    enum class Status { Found, Missing, Failed };
    struct Answer {
        Status status = Status::Failed;
        QByteArray key;
    };
    virtual ~SecureKeyring() = default;
    virtual QCoro::Task<Answer> readKey() = 0;
    virtual QCoro::Task<bool> writeKey(QByteArray key) = 0;

    // The OS keyring, or nullptr when the program is built without one.
    static std::unique_ptr<SecureKeyring> system();
};

// One encrypted file of text keys to text values ("secure_store.bin" in the application support
// folder), sealed with a random 256-bit key. The key lives in the OS keyring when one answers, else in
// a key file beside the store that only the user can read. There is no key built into the program.
class SecureStore final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecureStore)

public:
    // Without a keyring the key lives in the key file. A keyring that does not answer within
    // `keyringBound` counts as failed for this run.
    explicit SecureStore(std::unique_ptr<SecureKeyring> keyring = nullptr,
                         std::chrono::milliseconds keyringBound = std::chrono::seconds(5));
    ~SecureStore() override;

    // The key is taken by value: a call may wait for the store to load (the keyring's answer) after its
    // caller's temporary is gone.
    QCoro::Task<std::optional<QString>> read(QString key);
    // Writing no value deletes the key.
    QCoro::Task<void> write(QString key, std::optional<QString> value);
    QCoro::Task<void> remove(QString key);
    QCoro::Task<QMap<QString, QString>> readAll();

    // The secrets of one module's stored records (its Wi-Fi and MQTT passwords, tokens), by the name
    // the record gives them. keepModuleSecrets adds `fields` to what is kept for the module and tells
    // whether they are kept on the disk: false, with nothing changed, while this run keeps secrets in
    // memory only. Throws when the store cannot be written.
    QCoro::Task<bool> keepModuleSecrets(QString mid, QMap<QString, QString> fields);
    // The same for many modules in one write of the store: `byModule` holds each module's fields by
    // its id. When the write fails, none of them is kept (a later call writes them again).
    QCoro::Task<bool> keepSecretsOfModules(QMap<QString, QMap<QString, QString>> byModule);
    QCoro::Task<QMap<QString, QString>> moduleSecrets(QString mid);
    QCoro::Task<void> forgetModuleSecrets(QString mid);
    // Forgets the kept secrets of every module at once (their records are all deleted), but those of
    // the modules in `keep`, in memory and in the store's file. Throws when the file cannot be written;
    // a later call writes it again, even when memory has nothing left to forget. A run that keeps
    // secrets in memory only leaves the file as it is (it holds nothing of that run).
    QCoro::Task<void> forgetAllModuleSecrets(QSet<QString> keep = {});

    // Keyring use can be switched off (tests, or TAVIK_SECURE_KEYRING=0); the key file is used then.
    static void setKeyringEnabled(bool on);
    static QString storePath();
    static QString keyFilePath();

    // True when this run keeps its secrets in memory only, because the store's key could not be had.
    bool memoryOnly() const { return _memoryOnly; }

private:
    QCoro::Task<void> ensureLoaded();
    QCoro::Task<QByteArray> obtainKey();
    void persist();

    std::unique_ptr<SecureKeyring> _keyring;
    std::chrono::milliseconds _keyringBound;
    bool _loaded = false;
    bool _memoryOnly = false;
    // The last save failed: the file may hold what memory no longer does.
    bool _unsaved = false;
    QByteArray _key;
    QMap<QString, QString> _values;
};

// The one shared handle of the secure store, created on first use.
SecureStore& getSecureStorage();
// Tests only: drops the shared handle so the next call reads the files again.
void resetSecureStorageForTests();
