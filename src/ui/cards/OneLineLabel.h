#pragma once

#include <QLabel>

// A text on one line, shown as plain text (never as markup) and cut with an ellipsis when it does
// not fit. Line breaks of a module's text become blanks. It starts at the start side of the layout
// whatever the text's own direction (a Latin name in a Persian layout stands on the right).
class OneLineLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OneLineLabel)

public:
    explicit OneLineLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return _full; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void elide();

    QString _full;
};
