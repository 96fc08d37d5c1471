#include "platform/SecureStore.h"

#include <sodium.h>

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QCoroSignal>

#include <chrono>

#include <memory>
#include <stdexcept>

#ifdef TAVIK_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

#include "platform/Paths.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

constexpr char kMagic[] = "TVKS1";
constexpr int kMagicLen = 5;
constexpr char kKeyringService[] = "TAVIK";
constexpr char kKeyringKey[] = "secure-store-key";
bool g_keyringEnabled = qEnvironmentVariable("TAVIK_SECURE_KEYRING") != QLatin1String("0");
std::unique_ptr<SecureStore> g_store;

void ensureSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}

QByteArray randomKey() {
    QByteArray k(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(k.data(), static_cast<size_t>(k.size()));
    return k;
}

bool writeKeyFile(const QByteArray& key) {
    QSaveFile f(SecureStore::keyFilePath());
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(key.toBase64());
    return f.commit();
}

QByteArray readKeyFile() {
    QFile f(SecureStore::keyFilePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray key = QByteArray::fromBase64(f.readAll().trimmed());
    return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
}

void moveAside(const QString& path, const char* why) {
    const QString aside = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    QFile::rename(path, aside);
    LogA::e(QStringLiteral("[SecureStore] %1; the store starts empty").arg(QLatin1String(why)));
}

#ifdef TAVIK_HAVE_KEYCHAIN
// Runs one keyring job, giving up after a few seconds when no keyring answers.
QCoro::Task<bool> runKeyringJob(QKeychain::Job* job) {
    job->setAutoDelete(false);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, std::chrono::seconds(5));
    if (!finished) LogA::w("[SecureStore] keyring did not answer; using the key file");
    const bool ok = finished && job->error() == QKeychain::NoError;
    job->deleteLater();
    co_return ok;
}
#endif

}  // namespace

SecureStore::SecureStore() = default;
SecureStore::~SecureStore() {
    if (!_key.isEmpty()) sodium_memzero(_key.data(), static_cast<size_t>(_key.size()));
}

void SecureStore::setKeyringEnabled(bool on) { g_keyringEnabled = on; }
QString SecureStore::storePath() { return Paths::join(Paths::appSupportDir(), QStringLiteral("secure_store.bin")); }
QString SecureStore::keyFilePath() { return Paths::join(Paths::appSupportDir(), QStringLiteral("secure_store.key")); }

QCoro::Task<QByteArray> SecureStore::obtainKey() {
    QByteArray key = readKeyFile();
    if (!key.isEmpty()) co_return key;
#ifdef TAVIK_HAVE_KEYCHAIN
    if (g_keyringEnabled) {
        auto* readJob = new QKeychain::ReadPasswordJob(QString::fromLatin1(kKeyringService));
        readJob->setKey(QString::fromLatin1(kKeyringKey));
        const bool found = co_await runKeyringJob(readJob);
        if (found) {
            key = QByteArray::fromBase64(readJob->binaryData().isEmpty() ? readJob->textData().toLatin1()
                                                                         : readJob->binaryData());
            if (key.size() == crypto_secretbox_KEYBYTES) co_return key;
        }
        if (!QFile::exists(storePath())) {
            key = randomKey();
            auto* writeJob = new QKeychain::WritePasswordJob(QString::fromLatin1(kKeyringService));
            writeJob->setKey(QString::fromLatin1(kKeyringKey));
            writeJob->setTextData(QString::fromLatin1(key.toBase64()));
            if (co_await runKeyringJob(writeJob)) co_return key;
        }
    }
#endif
    key = randomKey();
    if (!writeKeyFile(key)) throw std::runtime_error("Cannot write the secure store key file");
    co_return key;
}

QCoro::Task<void> SecureStore::ensureLoaded() {
    if (_loaded) co_return;
    ensureSodium();
    _key = co_await obtainKey();
    if (_loaded) co_return;  // another caller finished loading meanwhile
    _values.clear();
    QFile f(storePath());
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("Cannot read the secure store");
        const QByteArray bytes = f.readAll();
        f.close();
        const int header = kMagicLen + crypto_secretbox_NONCEBYTES;
        bool ok = bytes.size() >= header + static_cast<int>(crypto_secretbox_MACBYTES) &&
                  bytes.startsWith(QByteArray(kMagic, kMagicLen));
        QByteArray plain;
        if (ok) {
            const auto* nonce = reinterpret_cast<const unsigned char*>(bytes.constData() + kMagicLen);
            const auto* cipher = reinterpret_cast<const unsigned char*>(bytes.constData() + header);
            const auto cipherLen = static_cast<unsigned long long>(bytes.size() - header);
            plain.resize(static_cast<qsizetype>(cipherLen - crypto_secretbox_MACBYTES));
            ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher, cipherLen, nonce,
                                            reinterpret_cast<const unsigned char*>(_key.constData())) == 0;
        }
        Json j = ok ? json::parse(plain) : Json(Json::value_t::discarded);
        if (!plain.isEmpty()) sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it->is_string()) _values.insert(json::toQString(it.key()), json::toQString(it->get<std::string>()));
        } else {
            moveAside(storePath(), ok ? "secure store content is not readable" : "secure store could not be opened with its key");
        }
    }
    _loaded = true;
}

void SecureStore::persist() {
    Json j = Json::object();
    for (auto it = _values.cbegin(); it != _values.cend(); ++it) j[json::toStd(it.key())] = json::toStd(it.value());
    QByteArray plain = json::dump(j);
    QByteArray out(kMagic, kMagicLen);
    QByteArray nonce(crypto_secretbox_NONCEBYTES, Qt::Uninitialized);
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
    QSaveFile f(storePath());
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("Cannot write the secure store");
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(out);
    if (!f.commit()) throw std::runtime_error("Cannot write the secure store");
}

QCoro::Task<std::optional<QString>> SecureStore::read(const QString& key) {
    co_await ensureLoaded();
    auto it = _values.constFind(key);
    if (it == _values.cend()) co_return std::nullopt;
    co_return it.value();
}

QCoro::Task<void> SecureStore::write(const QString& key, std::optional<QString> value) {
    co_await ensureLoaded();
    if (value) {
        _values.insert(key, *value);
    } else {
        _values.remove(key);
    }
    persist();
}

QCoro::Task<void> SecureStore::remove(const QString& key) { co_await write(key, std::nullopt); }

QCoro::Task<QMap<QString, QString>> SecureStore::readAll() {
    co_await ensureLoaded();
    co_return _values;
}

SecureStore& getSecureStorage() {
    if (!g_store) g_store = std::make_unique<SecureStore>();
    return *g_store;
}

void resetSecureStorageForTests() { g_store.reset(); }
