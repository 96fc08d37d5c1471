#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

// Installs the compiled catalogue of one area's texts in one language (":/i18n/<area>_<lang>.qm",
// embedded by the language layer) for the lifetime of the object.
class ScopedCatalogue final {
public:
    ScopedCatalogue(const QString& area, const QString& lang) {
        _ok = _tr.load(QStringLiteral(":/i18n/%1_%2.qm").arg(area, lang));
        if (_ok) QCoreApplication::installTranslator(&_tr);
    }
    ~ScopedCatalogue() { QCoreApplication::removeTranslator(&_tr); }
    ScopedCatalogue(const ScopedCatalogue&) = delete;
    ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;
    bool ok() const { return _ok; }

private:
    QTranslator _tr;
    bool _ok = false;
};
