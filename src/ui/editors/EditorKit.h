#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "utils/CIcon.h"

class CEButton;
class CScaffold;
class QComboBox;
class QLabel;

// The row "Icon" of an item editor: the current icon at 32 px; a click (Space, Enter) opens the icon
// dialog with the offered icons and takes its choice (a choice of no icon clears it). A cancelled
// dialog changes nothing.
class IconPickRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconPickRow)

public:
    IconPickRow(const QString& title, std::optional<int64_t> icon, const CIcon& fallback,
                std::vector<const CIcon*> offered, QWidget* parent = nullptr);

    std::optional<int64_t> icon() const { return _icon; }
    // Shows another icon (the editor reloaded its item); no iconChanged.
    void setIcon(std::optional<int64_t> icon);
    // Opens the icon dialog; completes when it is closed.
    void pick();

Q_SIGNALS:
    void iconChanged(std::optional<int64_t> icon);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showIcon();

    std::optional<int64_t> _icon;
    const CIcon& _fallback;
    std::vector<const CIcon*> _offered;
    QWidget* _iconHolder;
};

// A labelled drop-down with a line for its validation message below it.
class ChoiceField final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceField)

public:
    ChoiceField(const QString& objectName, const QString& label, QWidget* parent = nullptr);

    QComboBox* box() const { return _box; }
    QLabel* label() const { return _label; }
    QLabel* errorLabel() const { return _error; }
    // Adds an entry; the text is shown as plain text.
    void add(const QString& text, int value);
    // Selects the entry with this value, or none.
    void select(std::optional<int> value);
    std::optional<int> value() const;
    // Shows `message` when nothing is chosen; true when something is.
    bool validate(const QString& message);

private:
    QLabel* _label;
    QComboBox* _box;
    QLabel* _error;
};

// The frame of an item editor: the title bar, the scrolled sections and the full-width "Save" button
// below them; the page's loading veil covers it while a save runs. `top`, when given, stands between
// the title bar and the scrolled part.
CScaffold* buildEditorFrame(QWidget* page, const QString& title, std::vector<QWidget*> sections,
                            CEButton* save, QWidget* top = nullptr);
