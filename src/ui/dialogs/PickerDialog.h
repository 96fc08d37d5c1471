#pragma once

#include <QColor>
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/OverlayDialog.h"

class QLineEdit;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// How one row of the picker looks.
struct PickerRowSpec {
    QString label;
    std::optional<QString> subtitle;
    std::optional<QString> icon;        // Material icon name
    std::function<QWidget*()> leading;  // shown instead of the icon when given
    std::optional<QColor> color;        // accent of the row; primary when absent
};

// One option of dPicker: what is returned when it is picked, and how its row looks.
template <class T>
struct PickerOption {
    T value;
    QString label;
    std::optional<QString> subtitle;
    std::optional<QString> icon;
    std::function<QWidget*()> leading;
    std::optional<QColor> color;
};

// Picks one of a list of rows; the search field appears when asked for and there are more than 5.
class PickerDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickerDialog)

public:
    static constexpr int kSearchFrom = 6;

    PickerDialog(QWidget* host, std::vector<PickerRowSpec> rows, const QString& title, bool searchable);

    // The index of the picked row, or none when closed otherwise.
    static QCoro::Task<std::optional<int>> pick(std::vector<PickerRowSpec> rows, QString title,
                                                bool searchable);

    // Whether a row passes a query (the query is trimmed and lower-cased here).
    static bool matches(const QString& query, const QString& label, const std::optional<QString>& subtitle);

    QLineEdit* searchField() const { return _search; }
    // Rows shown for the current search text, by index into the options.
    std::vector<int> visibleRows() const;
    QWidget* rowWidget(int index) const { return _rowWidgets.at(index); }
    QLabel* emptyLabel() const { return _empty; }
    std::shared_ptr<std::optional<int>> result() const { return _result; }

protected:
    QWidget* initialFocus() const override;

private:
    void applyFilter();

    std::shared_ptr<std::optional<int>> _result = std::make_shared<std::optional<int>>();
    std::vector<PickerRowSpec> _rows;
    std::vector<QWidget*> _rowWidgets;
    std::vector<QWidget*> _dividers;
    QLineEdit* _search = nullptr;
    QLabel* _empty = nullptr;
};

// Returns the value of the option the user taps, or none when the picker is closed otherwise.
template <class T>
QCoro::Task<std::optional<T>> dPicker(std::vector<PickerOption<T>> options, QString title,
                                      bool searchable = false) {
    std::vector<PickerRowSpec> rows;
    rows.reserve(options.size());
    for (const auto& o : options) rows.push_back({o.label, o.subtitle, o.icon, o.leading, o.color});
    const std::optional<int> index =
        co_await PickerDialog::pick(std::move(rows), std::move(title), searchable);
    if (!index) co_return std::nullopt;
    co_return options.at(*index).value;
}
