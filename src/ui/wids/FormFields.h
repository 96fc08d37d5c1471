#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// A field whose value a form collects under its name.
class FormFieldBase : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormFieldBase)

public:
    explicit FormFieldBase(const QString& fieldName, QWidget* parent = nullptr)
        : QWidget(parent), _fieldName(fieldName) {}
    const QString& fieldName() const { return _fieldName; }
    virtual QVariant value() const = 0;

private:
    QString _fieldName;
};

// The values of every named field below a widget, by field name.
QVariantMap collectFormValues(const QWidget* form);

// The kind of text a field expects (the field accepts any characters; callers check the value).
enum class KeyboardType { text, number, decimal, signedDecimal, phone };

struct InputDecoration {
    QString labelText;
    QString hintText;
};

// Puts a small semi-bold muted label above a field; without a label it is the field alone.
class AppLabeledField final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppLabeledField)

public:
    explicit AppLabeledField(QWidget* field, const QString& label = {}, QWidget* parent = nullptr);
    QLabel* label() const { return _label; }
    QWidget* field() const { return _field; }

private:
    QWidget* _field;
    QLabel* _label = nullptr;
};

// A one-line named text field; its label is drawn above it (AppLabeledField), never inside.
class WCustomTextFormField final : public FormFieldBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WCustomTextFormField)

public:
    struct Args {
        QString initialValue;
        QString labelText;
        std::optional<Qt::LayoutDirection> textDirection;
        KeyboardType keyboardType = KeyboardType::text;
        std::function<void(const QString&)> onChanged;
        std::function<QVariant(const QString&)> valueTransformer;
        std::optional<InputDecoration> decoration;
        bool obscureText = false;
    };

    WCustomTextFormField(const QString& fieldName, Args args, QWidget* parent = nullptr);

    QVariant value() const override;
    QLineEdit* lineEdit() const { return _edit; }
    // The label shown above the field (empty when none), and its widget (nullptr when none).
    QString shownLabel() const;
    QLabel* labelWidget() const;
    const InputDecoration& decoration() const { return _decoration; }

    // The message under the field (hidden without one); typing clears it.
    void setError(const std::optional<QString>& message);
    QString errorText() const;

    // The typed number as NumberReader reads it (any digits, "." or the language's separator; a
    // sign only for signedDecimal). Empty text gives `empty`; text that does not read shows
    // `message` under the field and gives std::nullopt as the outer value.
    std::optional<std::optional<int64_t>> readInteger(const QString& message);
    std::optional<std::optional<double>> readDecimal(const QString& message);

private:
    template <class T, class Read>
    std::optional<std::optional<T>> readNumber(const QString& message, Read read);

    QLineEdit* _edit;
    AppLabeledField* _labeled;
    QLabel* _error;
    InputDecoration _decoration;
    KeyboardType _keyboard;
    std::function<QVariant(const QString&)> _transformer;
};

// The Material switch.
class SwitchButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SwitchButton)

public:
    explicit SwitchButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {52, 32}; }

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A list row with a title and a switch at the end; taps on the rest of the row do nothing.
class Wtile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Wtile)

public:
    Wtile(const QString& title, SwitchButton* trailing, const QMargins& insets, QWidget* parent = nullptr);
    QLabel* title() const { return _title; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QLabel* _title;
};

// A named boolean form field shown as a row with a switch. The switch works while the enclosing
// form is enabled.
class WToggle final : public FormFieldBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WToggle)

public:
    struct Args {
        std::optional<bool> initialValue;
        QString title;
        QMargins contentInsets{16, 0, 12, 0};
        std::function<void(bool)> onChanged;
        std::function<QVariant(bool)> valueTransformer;
    };

    WToggle(const QString& fieldName, Args args, QWidget* parent = nullptr);

    QVariant value() const override;
    bool checked() const;
    SwitchButton* switchButton() const { return _switch; }

private:
    SwitchButton* _switch;
    std::function<QVariant(bool)> _transformer;
};
