#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>

class QObject;

// The current language as the views see it. Each subclass stands for one of the four languages;
// the texts themselves come from the installed translations, so every text of the program follows
// the language that is applied.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // "en", "de", "fa" or "ar".
    virtual QString localeName() const = 0;

    QLocale locale() const { return QLocale(localeName()); }
    Qt::LayoutDirection direction() const;
    bool isRtl() const { return direction() == Qt::RightToLeft; }

    QString id() const;
    QString name() const;
    QString status() const;
    QString call() const;
    QString controllerTypeNA() const;
    QString controllerTypePID() const;
    QString controllerTypeBangBang() const;

    // The language object of a view's place in the interface (one language for the whole window).
    static const AppLocalizations& of(const QObject* view);
    // The object of a supported code; any other code gives English.
    static const AppLocalizations& forCode(const QString& code);
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("en"); }
};
class AppLocalizationsDe final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("de"); }
};
class AppLocalizationsFa final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("fa"); }
};
class AppLocalizationsAr final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("ar"); }
};

// The language object of the page on screen, for code without a view at hand.
const AppLocalizations& l10n();
