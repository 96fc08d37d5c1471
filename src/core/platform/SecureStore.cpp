/*
 * Keeps string secrets in one file encrypted with libsodium's secretbox, under a key held in a key
 * file or in the system keyring. Every read or write first awaits ensureLoaded, which gets the key
 * through obtainKey and decrypts the file into the _values map. When a store exists but its key
 * cannot be had, the store turns memory-only. Each change rewrites the whole file through persist
 * with a fresh nonce, and _unsaved records a failed rewrite so that later calls retry it. Module
 * secrets are JSON objects stored as text under prefixed keys, and getSecureStorage lazily creates
 * one process-wide store.
 */
#include "platform/SecureStore.h"

#include <sodium.h>

#include <QDateTime>
#include <QFile>
#include <chrono>
#include <memory>
#include <stdexcept>

#ifdef TAVIK_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

#include "platform/Paths.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/SignalWait.h"

namespace {

constexpr char kMagic[] = "TVKS1";
// The length without the terminating zero. The file starts with exactly these bytes, followed by
// the nonce.
constexpr int kMagicLen = 5;
constexpr char kKeyringService[] = "TAVIK";
constexpr char kKeyringKey[] = "secure-store-key";
// Read once at static initialisation, so any value other than "0", including an unset variable,
// enables the keyring. setKeyringEnabled matters only before getSecureStorage first builds the
// store.
bool g_keyringEnabled = qEnvironmentVariable("TAVIK_SECURE_KEYRING") != QLatin1String("0");
std::unique_ptr<SecureStore> g_store;

void ensureSodium() {
    // sodium_init runs only once. A failure is remembered, and every later call throws again.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}

QByteArray randomKey() {
    // crypto_secretbox_KEYBYTES is 32, the size of key that secretbox takes.
    QByteArray k(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(k.data(), static_cast<size_t>(k.size()));
    return k;
}

bool writeKeyFile(const QByteArray& key) {
    // The key is written as Base64 text with owner-only read and write permissions, through the
    // same power-loss-safe replace.
    return Paths::replaceFile(SecureStore::keyFilePath(), key.toBase64(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray readKeyFile() {
    QFile f(SecureStore::keyFilePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Any length other than the key size, including a missing or empty file, yields an empty
    // result, which obtainKey treats as no key file.
    const QByteArray key = QByteArray::fromBase64(f.readAll().trimmed());
    return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
}

void moveAside(const QString& path, const char* why) {
    // The unreadable store is renamed away, so the next persist starts a new file instead of
    // overwriting it.
    const QString aside = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    QFile::rename(path, aside);
    LogA::e(QStringLiteral("[SecureStore] %1; the store starts empty").arg(QLatin1String(why)));
}

#ifdef TAVIK_HAVE_KEYCHAIN
// Runs one keyring job. The store bounds the wait; this bound only lets a job that never answers go.
QCoro::Task<bool> runKeyringJob(QKeychain::Job* job) {
    // Auto-delete is off, so the job still exists when its error and data are read after finished;
    // the callers hand it to deleteLater.
    job->setAutoDelete(false);
    job->start();
    // finished is false when 60 seconds pass without the signal.
    const bool finished = co_await signalWithin(job, &QKeychain::Job::finished, std::chrono::seconds(60));
    const bool ok = finished && job->error() == QKeychain::NoError;
    co_return ok;
}

class SystemKeyring final : public SecureKeyring {
public:
    QCoro::Task<Answer> readKey() override {
        auto job = std::make_unique<QKeychain::ReadPasswordJob>(QString::fromLatin1(kKeyringService));
        job->setKey(QString::fromLatin1(kKeyringKey));
        QCoro::Task<bool> run = runKeyringJob(job.get());
        const bool ok = co_await std::move(run);
        Answer a;
        if (ok) {
            a.status = Status::Found;
            // writeKey stores Base64 text, so whichever form the keyring returns, binary or text,
            // is decoded from Base64.
            a.key = QByteArray::fromBase64(job->binaryData().isEmpty() ? job->textData().toLatin1()
                                                                       : job->binaryData());
        } else {
            // Only EntryNotFound counts as Missing, which is the one case that lets obtainKey
            // create a keyring key; any other error counts as Failed.
            a.status = job->error() == QKeychain::EntryNotFound ? Status::Missing : Status::Failed;
        }
        job.release()->deleteLater();
        co_return a;
    }
    QCoro::Task<bool> writeKey(QByteArray key) override {
        auto job = std::make_unique<QKeychain::WritePasswordJob>(QString::fromLatin1(kKeyringService));
        job->setKey(QString::fromLatin1(kKeyringKey));
        job->setTextData(QString::fromLatin1(key.toBase64()));
        QCoro::Task<bool> run = runKeyringJob(job.get());
        const bool ok = co_await std::move(run);
        job.release()->deleteLater();
        co_return ok;
    }
};
#endif

// Puts the task's result into a shared slot, which outlives this wrapper when the bounded wait
// gives up first.
template <typename T>
QCoro::Task<void> resultInto(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
    *out = co_await std::move(task);
}

// The keyring's answer, or nothing when it failed or did not answer within the bound. The keyring's
// call keeps running after a time-out and its late answer is dropped.
template <typename T>
QCoro::Task<std::optional<T>> keyringWithin(QCoro::Task<T> call, std::chrono::milliseconds bound) {
    auto out = std::make_shared<std::optional<T>>();
    QCoro::Task<void> run = resultInto(std::move(call), out);
    QCoro::Task<void> waited = awaitWithin(std::move(run), bound, QStringLiteral("The keyring"));
    // Any exception from the bounded wait, whether a time-out or a failure inside the call, is
    // logged and becomes no answer.
    try {
        co_await std::move(waited);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[SecureStore] %1").arg(QString::fromUtf8(e.what())));
        co_return std::nullopt;
    }
    co_return *out;
}

}  // namespace

std::unique_ptr<SecureKeyring> SecureKeyring::system() {
#ifdef TAVIK_HAVE_KEYCHAIN
    return std::make_unique<SystemKeyring>();
#else
    // Without keychain support there is no keyring, and obtainKey then uses only the key file.
    return nullptr;
#endif
}

SecureStore::SecureStore(std::unique_ptr<SecureKeyring> keyring, std::chrono::milliseconds keyringBound)
    : _keyring(std::move(keyring)), _keyringBound(keyringBound) {}

SecureStore::~SecureStore() {
    // Wipes the key bytes before the buffer is released.
    if (!_key.isEmpty()) sodium_memzero(_key.data(), static_cast<size_t>(_key.size()));
}

void SecureStore::setKeyringEnabled(bool on) { g_keyringEnabled = on; }
QString SecureStore::storePath() {
    return Paths::join(Paths::appSupportDir(), QStringLiteral("secure_store.bin"));
}
QString SecureStore::keyFilePath() {
    return Paths::join(Paths::appSupportDir(), QStringLiteral("secure_store.key"));
}

// The store's key. An empty result means the key cannot be had this run while a store exists: the
// store is then left untouched, since a new key would make its contents unreadable for good.
QCoro::Task<QByteArray> SecureStore::obtainKey() {
    // The key file is tried first, so a key once written there takes precedence over the keyring
    // on later runs.
    QByteArray key = readKeyFile();
    if (!key.isEmpty()) co_return key;
    // Checked before the keyring call, which may take up to the bound.
    const bool storeExists = QFile::exists(storePath());
    if (_keyring) {
        QCoro::Task<SecureKeyring::Answer> read = _keyring->readKey();
        QCoro::Task<std::optional<SecureKeyring::Answer>> asked =
            keyringWithin(std::move(read), _keyringBound);
        // A time-out or a failed call leaves a default-constructed Answer.
        SecureKeyring::Answer answer = (co_await std::move(asked)).value_or(SecureKeyring::Answer{});
        // A key of the wrong length is treated like no key at all, and its bytes are wiped on the
        // next line.
        if (answer.status == SecureKeyring::Status::Found && answer.key.size() == crypto_secretbox_KEYBYTES)
            co_return answer.key;
        if (!answer.key.isEmpty()) sodium_memzero(answer.key.data(), static_cast<size_t>(answer.key.size()));
        // With a store on disk, a missing key or a failed keyring must not lead to a new key,
        // which could never decrypt the store.
        if (storeExists) co_return QByteArray();
        // Only a confirmed missing entry creates a keyring key. After Failed, or when the keyring
        // write fails, control falls through to the key file.
        if (answer.status == SecureKeyring::Status::Missing) {
            key = randomKey();
            QCoro::Task<bool> write = _keyring->writeKey(key);
            QCoro::Task<std::optional<bool>> written = keyringWithin(std::move(write), _keyringBound);
            const std::optional<bool> stored = co_await std::move(written);
            if (stored.value_or(false)) co_return key;
        }
    } else if (storeExists) {
        co_return QByteArray();
    }
    // Reached only when no store file exists. An unrecorded key would make every later secret
    // unreadable, so a failed key-file write throws.
    key = randomKey();
    if (!writeKeyFile(key)) throw std::runtime_error("Cannot write the secure store key file");
    co_return key;
}

QCoro::Task<void> SecureStore::ensureLoaded() {
    if (_loaded) co_return;
    ensureSodium();
    QByteArray key = co_await obtainKey();
    // Two callers may both await obtainKey; only the first to return installs its key and map.
    if (_loaded) co_return;  // another caller finished loading meanwhile
    _key = std::move(key);
    _values.clear();
    if (_key.isEmpty()) {
        // In memory-only mode persist writes nothing and the module-secret calls report false, so
        // the old file and its unknown key stay intact.
        _memoryOnly = true;
        _loaded = true;
        LogA::w(
            "[SecureStore] the store's key cannot be read this run; secrets are kept in memory and "
            "the store file is left untouched");
        co_return;
    }
    QFile f(storePath());
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("Cannot read the secure store");
        const QByteArray bytes = f.readAll();
        f.close();
        // The file layout is the magic, a 24-byte nonce, then ciphertext carrying a 16-byte MAC.
        // An empty object "{}" gives 5 + 24 + 16 + 2 = 47 bytes.
        const int header = kMagicLen + crypto_secretbox_NONCEBYTES;
        // A file shorter than the header plus the MAC, or one without the magic, is rejected
        // without any decryption.
        bool ok = bytes.size() >= header + static_cast<int>(crypto_secretbox_MACBYTES) &&
                  bytes.startsWith(QByteArray(kMagic, kMagicLen));
        QByteArray plain;
        if (ok) {
            const auto* nonce = reinterpret_cast<const unsigned char*>(bytes.constData() + kMagicLen);
            const auto* cipher = reinterpret_cast<const unsigned char*>(bytes.constData() + header);
            const auto cipherLen = static_cast<unsigned long long>(bytes.size() - header);
            plain.resize(static_cast<qsizetype>(cipherLen - crypto_secretbox_MACBYTES));
            // Returns non-zero when the MAC does not match, that is, when the key is wrong or the
            // bytes were altered.
            ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher, cipherLen,
                                            nonce,
                                            reinterpret_cast<const unsigned char*>(_key.constData())) == 0;
        }
        Json j = ok ? json::parse(plain) : Json(Json::value_t::discarded);
        // The decrypted text is wiped once it has been parsed.
        if (!plain.isEmpty()) sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
        if (j.is_object()) {
            // Values that are not strings are dropped.
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it->is_string())
                    _values.insert(json::toQString(it.key()), json::toQString(it->get<std::string>()));
        } else {
            // _values stays empty, and ok selects which message is logged.
            moveAside(storePath(), ok ? "secure store content is not readable"
                                      : "secure store could not be opened with its key");
        }
    }
    _loaded = true;
}

void SecureStore::persist() {
    // Returns without touching _unsaved, so memory-only stores never report unsaved changes.
    if (_memoryOnly) return;
    // Only a map read from the file (or a first one) is ever written over it.
    if (!_loaded) throw std::logic_error("The secure store was written before it was loaded");
    Json j = Json::object();
    for (auto it = _values.cbegin(); it != _values.cend(); ++it)
        j[json::toStd(it.key())] = json::toStd(it.value());
    QByteArray plain = json::dump(j);
    QByteArray out(kMagic, kMagicLen);
    QByteArray nonce(crypto_secretbox_NONCEBYTES, Qt::Uninitialized);
    // A new random nonce for every write, since secretbox needs a nonce that is never reused with
    // the same key.
    randombytes_buf(nonce.data(), static_cast<size_t>(nonce.size()));
    out += nonce;
    QByteArray cipher(plain.size() + static_cast<qsizetype>(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(cipher.data()),
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()),
                          reinterpret_cast<const unsigned char*>(nonce.constData()),
                          reinterpret_cast<const unsigned char*>(_key.constData()));
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    out += cipher;
    // Cleared by a successful write. A failed one sets it, and the module-secret calls below then
    // persist again even when nothing changed.
    _unsaved = !Paths::replaceFile(storePath(), out, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (_unsaved) throw std::runtime_error("Cannot write the secure store");
}

QCoro::Task<std::optional<QString>> SecureStore::read(QString key) {
    co_await ensureLoaded();
    auto it = _values.constFind(key);
    if (it == _values.cend()) co_return std::nullopt;
    co_return it.value();
}

QCoro::Task<void> SecureStore::write(QString key, std::optional<QString> value) {
    co_await ensureLoaded();
    if (value) {
        _values.insert(key, *value);
    } else {
        _values.remove(key);
    }
    // If this throws, the map already holds the change that the file lacks, and _unsaved is set.
    persist();
}

QCoro::Task<void> SecureStore::remove(QString key) {
    QCoro::Task<void> writing = write(std::move(key), std::nullopt);
    co_await std::move(writing);
}

QCoro::Task<QMap<QString, QString>> SecureStore::readAll() {
    co_await ensureLoaded();
    // A copy: `co_return` of a member would be moved out by the task's promise and leave the store
    // empty, so that its next write would persist an empty map.
    QMap<QString, QString> copy = _values;
    co_return copy;
}

namespace {
QString moduleSecretsKey(const QString& mid) { return QStringLiteral("module_secrets:") + mid; }

// Text that is not a JSON object yields an empty map, and values that are not strings are dropped.
QMap<QString, QString> moduleSecretsFrom(const QString& text) {
    QMap<QString, QString> out;
    const Json j = json::parse(text);
    if (!j.is_object()) return out;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it->is_string()) out.insert(json::toQString(it.key()), json::toQString(it->get<std::string>()));
    return out;
}

// The module's kept secrets (as the store's value `stored` holds them) with `fields` added, or nothing
// when they hold every field as it is already.
std::optional<QString> withModuleSecrets(const QString& stored, const QMap<QString, QString>& fields) {
    // Stored keys that are not in fields are kept. With stored {"a":"1"} and fields
    // {"a":"1","b":"2"}, only b changes, and the result holds both a and b.
    QMap<QString, QString> kept = moduleSecretsFrom(stored);
    bool changed = false;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        auto at = kept.find(it.key());
        if (at != kept.end() && at.value() == it.value()) continue;
        kept.insert(it.key(), it.value());
        changed = true;
    }
    // When every field already matches, returning nothing spares the caller a rewrite.
    if (!changed) return std::nullopt;
    Json j = Json::object();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) j[json::toStd(it.key())] = json::toStd(it.value());
    return json::dumpText(j);
}
}  // namespace

QCoro::Task<bool> SecureStore::keepModuleSecrets(QString mid, QMap<QString, QString> fields) {
    co_await ensureLoaded();
    // False tells the caller the secrets were not kept on disk.
    if (_memoryOnly) co_return false;
    const QString key = moduleSecretsKey(mid);
    std::optional<QString> kept = withModuleSecrets(_values.value(key), fields);
    if (kept) {
        co_await write(key, std::move(kept));
    } else if (_unsaved) {
        // Memory holds them already, but the save that should have kept them failed: the file may not.
        persist();
    }
    co_return true;
}

QCoro::Task<bool> SecureStore::keepSecretsOfModules(QMap<QString, QMap<QString, QString>> byModule) {
    co_await ensureLoaded();
    if (_memoryOnly) co_return false;
    // Kept for the rollback below if persist throws.
    const QMap<QString, QString> before = _values;  // shared until the first change
    bool changed = false;
    for (auto it = byModule.cbegin(); it != byModule.cend(); ++it) {
        const QString key = moduleSecretsKey(it.key());
        std::optional<QString> kept = withModuleSecrets(_values.value(key), it.value());
        if (!kept) continue;
        _values.insert(key, *kept);
        changed = true;
    }
    // A save that failed earlier may have left out of the file what memory holds.
    if (!changed && !_unsaved) co_return true;
    try {
        persist();
    } catch (...) {
        // Nothing of them counts as kept: a later call must write them again.
        _values = before;
        throw;
    }
    co_return true;
}

QCoro::Task<QMap<QString, QString>> SecureStore::moduleSecrets(QString mid) {
    const std::optional<QString> text = co_await read(moduleSecretsKey(mid));
    co_return text ? moduleSecretsFrom(*text) : QMap<QString, QString>();
}

QCoro::Task<void> SecureStore::forgetModuleSecrets(QString mid) {
    const QString key = moduleSecretsKey(mid);
    co_await ensureLoaded();
    // Writes only when the key exists, so forgetting an absent module never rewrites the file.
    if (_values.contains(key)) co_await write(key, std::nullopt);
}

QCoro::Task<void> SecureStore::forgetAllModuleSecrets(QSet<QString> keep) {
    co_await ensureLoaded();
    // With an empty id this is just "module_secrets:", the prefix of every module's key.
    const QString prefix = moduleSecretsKey(QString());
    bool changed = false;
    for (auto it = _values.begin(); it != _values.end();) {
        // With keep {a}, "module_secrets:a" stays and "module_secrets:b" is erased; keys without
        // the prefix are never touched.
        if (it.key().startsWith(prefix) && !keep.contains(it.key().mid(prefix.size()))) {
            it = _values.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // A save that failed earlier may have left in the file what memory let go.
    if (changed || _unsaved) persist();
}

SecureStore& getSecureStorage() {
    if (!g_store)
        g_store = std::make_unique<SecureStore>(g_keyringEnabled ? SecureKeyring::system() : nullptr);
    return *g_store;
}

// The next getSecureStorage builds a new store, which loads its key and file again.
void resetSecureStorageForTests() { g_store.reset(); }
