#pragma once

#include <QLinearGradient>
#include <QWidget>
#include <optional>

// A reservoir's fill level as a vertical bar that fills from the bottom of a 64 x 140 px box, with
// the rounded percentage over it ("—" without one).
class WaterLevelGauge final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaterLevelGauge)

public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 140;
    static constexpr double kRadius = 14;

    // `fill`: colour stops from top (0) to bottom (1) of the bar.
    WaterLevelGauge(std::optional<double> percent, QGradientStops fill, QWidget* parent = nullptr);

    std::optional<double> shownPercent() const { return _shown; }
    double barHeight() const;
    QString text() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::optional<double> _shown;
    QGradientStops _fill;
};
