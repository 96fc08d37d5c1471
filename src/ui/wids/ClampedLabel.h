#pragma once

#include <QWidget>

// Text wrapped to at most `maxLines` lines; the last shown line ends with an ellipsis when the text
// is longer.
class ClampedLabel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClampedLabel)

public:
    explicit ClampedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    void setText(const QString& text);
    bool isElided() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Lines;
    Lines layoutLines(int width) const;

    QString _text;
    int _maxLines;
};
