#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <chrono>
#include <optional>
#include <vector>

#include "commands/CommandResult.h"
#include "models/LConfigM.h"
#include "utils/JsonFwd.h"

class ModuleVM;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class SensorCM1;

// What the module editors share: the module command send, the local settings read, closing a page
// and a few small layout pieces.
namespace ModuleEditorKit {

// A module command over the command path: the local road while the module's local socket is
// connected, the cloud while cloud access is enabled, named by the module id; with the module's
// name for the local password prompt when `passwordLabel`. The result carries the reply and what the
// command path told of its failure, so an editor never tells the same failure a second time. A reply
// that comes after the account session it was sent in has ended is none, with nothing to tell.
QCoro::Task<CommandResult> send(const ModuleVM& module, Json packet, bool passwordLabel);

// The module's local settings from its verified local address, within `limit` when given (a password
// prompt included). Fails with the reason: no verified address, a refused password, an HTTP error,
// the limit.
QCoro::Task<LConfigM> readLocalSettings(QString mid, QString label,
                                        std::optional<std::chrono::milliseconds> limit);

// Posts a request of the local settings ("lconfig.set") to the module's verified local address; the
// reason it failed (no verified address, an HTTP error, the module's error answer), empty when it
// did not.
QCoro::Task<QString> postLocalSettings(QString mid, QString label, Json request);

// {"method": "sensors.upsert"} with the sensor's wire form, each value the editor left as it was in
// its stored form (`stored`, the item as the store or the module gave it).
Json sensorUpsert(const SensorCM1& sensor, const std::optional<Json>& stored);

// A button that takes a whole width, its icon and label kept together in the middle in either
// direction (the label is also the button's accessible name).
QPushButton* wideButton(const QString& label, bool filled, const QString& glyph);

// Pops the page when it is on top of its navigator.
void closePage(QWidget* page);

// A label of the given pixel size and weight; plain text.
QLabel* text(const QString& text, int pixelSize, bool bold, QWidget* parent = nullptr);
// A muted, small, wrapping label.
QLabel* muted(const QString& text, QWidget* parent = nullptr);
// The red message under a field; hidden while empty.
QLabel* fieldError(const QString& objectName, QWidget* parent = nullptr);
void setFieldError(QLabel* label, QLineEdit* field, const std::optional<QString>& message);

}  // namespace ModuleEditorKit

// Children side by side (equal widths, `spacing` apart) from an available width of `threshold`
// pixels, stacked below it.
class ResponsiveRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResponsiveRow)

public:
    ResponsiveRow(std::vector<QWidget*> children, int threshold, int spacing, QWidget* parent = nullptr);
    bool isRow() const { return _row; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void arrange(bool row);

    std::vector<QWidget*> _children;
    int _threshold;
    int _spacing;
    bool _row = false;
    QBoxLayout* _layout;
};

// Fields in rows of equal widths; the number of columns follows the available width.
class NumberGrid final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberGrid)

public:
    explicit NumberGrid(std::vector<QWidget*> fields, QWidget* parent = nullptr);
    int columns() const { return _columns; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void arrange(int columns);

    std::vector<QWidget*> _fields;
    int _columns = 0;
};
