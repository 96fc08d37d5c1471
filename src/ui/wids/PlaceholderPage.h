#pragma once

#include <QWidget>

class CScaffold;

// The page of a screen that is not built yet: the title bar with the given title and a short note.
class PlaceholderPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderPage)

public:
    explicit PlaceholderPage(const QString& title, QWidget* parent = nullptr);

    QString title() const { return _title; }

private:
    QString _title;
};
